/*
 * Looks up the process's standard input and output, throws when either is absent, and records for
 * each whether it is a console. The size lookup goes by those recorded flags instead of asking
 * again. The standard handles are never closed here; the CONOUT$ handle is opened and closed
 * within one call.
 */
#include "console/windows/standard_handles.h"

#include "console/failure.h"

namespace console::windows {
namespace {

bool isMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

// GetConsoleMode succeeds only on a console handle, so its success is the test and the mode is
// dropped.
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A screen buffer whose size cannot be read counts as 80x25, as a
// terminal that reports none does on Unix.
ScreenSize windowSizeOf(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // srWindow's edges are inclusive, hence the + 1 below: Left 0 and Right 119 make 120 columns.
    if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
    return {info.srWindow.Right - info.srWindow.Left + 1,
            info.srWindow.Bottom - info.srWindow.Top + 1};
}

}  // namespace

StandardHandles standardHandles() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool inputMissing = isMissing(input);
    const bool outputMissing = isMissing(output);
    // Both handles are tested before throwing, so that the failure can tell one missing from both.
    if (inputMissing || outputMissing) {
        throw Failure{inputMissing && outputMissing ? FailureKind::inputAndOutputClosed
                      : inputMissing                ? FailureKind::inputClosed
                                                    : FailureKind::outputClosed};
    }
    return StandardHandles{input, output, isConsole(input), isConsole(output)};
}

ScreenSize consoleWindowSize(const StandardHandles& handles) {
    if (handles.outputIsConsole) return windowSizeOf(handles.output);
    if (!handles.inputIsConsole) return {};
    // CONOUT$ is the active screen buffer of the process's console.
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return {};
    const ScreenSize size = windowSizeOf(screen);
    CloseHandle(screen);
    return size;
}

}  // namespace console::windows
