// over_found_screen [--hold FILE] ROW COLUMN PROGRAM [ARGUMENT...]: shows
// the found screen in the console's window with the cursor at ROW, COLUMN,
// then runs PROGRAM on the same console and ends with its exit status.
//
// wine's console starts blank and cannot see what the terminal showed
// before, so the end-to-end tests put the found screen there through the
// console itself, as an earlier program on a real console would have.
//
// With --hold, FILE gets the line "pid N", this program's process id, once
// the found screen shows, and "status N", PROGRAM's exit status, once that
// has ended; the console then stays as PROGRAM left it until this program
// is ended itself, so that a reader attached to the console
// (console_reader) sees what the end left.
#include <fstream>
#include <string>
#include <string_view>

#include "tests/windows/console_pane.h"

namespace {

// Ctrl+C reaches every program on the console; it is the one run here that
// decides what it means.
BOOL WINAPI leaveControlEventsToTheProgram(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Arguments are paths and plain words: quotes around each are enough.
std::wstring commandLine(int argc, char** argv) {
    std::wstring line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += L' ';
        line += L'"' + wide(argv[i]) + L'"';
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hold = argc > 2 && std::string_view(argv[1]) == "--hold";
    const char* holdFile = hold ? argv[2] : nullptr;
    if (hold) {
        argc -= 2;
        argv += 2;
    }
    if (argc < 4) return 2;
    {
        rere::testing::ConsolePane pane;
        pane.showFoundScreen(std::stoi(argv[1]), std::stoi(argv[2]));
    }
    SetConsoleCtrlHandler(leaveControlEventsToTheProgram, TRUE);
    if (hold) std::ofstream(holdFile) << "pid " << GetCurrentProcessId() << std::endl;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = commandLine(argc - 3, argv + 3);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    if (hold) {
        std::ofstream(holdFile, std::ios::app) << "status " << status << std::endl;
        Sleep(INFINITE);
    }
    return static_cast<int>(status);
}
