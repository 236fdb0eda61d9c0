#include "console/windows/console_session.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "console/windows/write_all.h"

namespace console::windows {
namespace {

struct SessionState {
    // Read and written by the program only.
    bool inUse = false;
    bool lockMade = false;
    std::terminate_handler previousTerminate = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

    // Under the lock.
    CRITICAL_SECTION lock{};
    bool active = false;
    HANDLE output = nullptr;
    DWORD foundInputMode = 0;
    bool haveInputMode = false;
    CONSOLE_CURSOR_INFO foundCursor{25, TRUE};
    bool haveCursor = false;
    std::optional<COORD> endCursor;
    HANDLE bytesOutput = nullptr;
    std::string endBytes;

    // Set up before the handler is installed; the handler reads them, and
    // for Ctrl+C only signals.
    HANDLE input = nullptr;
    HANDLE ctrlCEvent = nullptr;
    std::atomic<int> ctrlCPending{0};
};

SessionState state;

// ENABLE_EXTENDED_FLAGS keeps Quick Edit and Insert as found: without it,
// setting the mode would turn them off.
DWORD keyByKeyMode(DWORD found) {
    const DWORD off = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                      ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    return (found & ~off) | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
}

// Under the lock.
void putConsoleBack() {
    if (state.haveInputMode) SetConsoleMode(state.input, state.foundInputMode);
    if (state.haveCursor) SetConsoleCursorInfo(state.output, &state.foundCursor);
}

// A way out that the program does not see: the cursor where the program's
// own end would leave it, then the console as found. The lock is never
// given back, so that no frame follows.
void leaveAbruptly() {
    EnterCriticalSection(&state.lock);
    if (!state.active) return;
    if (state.endCursor) SetConsoleCursorPosition(state.output, *state.endCursor);
    if (state.bytesOutput) writeAll(state.bytesOutput, state.endBytes);
    putConsoleBack();
    state.active = false;
}

[[noreturn]] void onTerminate() {
    leaveAbruptly();
    if (state.previousTerminate) state.previousTerminate();
    std::abort();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    leaveAbruptly();
    return state.previousFilter ? state.previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

ConsoleSession::ConsoleSession(HANDLE input, HANDLE output) {
    if (state.inUse) throw std::logic_error("a console session is already running");
    state.inUse = true;
    if (!state.lockMade) {
        // Never deleted: a handler thread may still be on its way to it.
        InitializeCriticalSection(&state.lock);
        state.lockMade = true;
    }
    Hold hold;
    state.input = input;
    state.output = output;
    state.endCursor.reset();
    state.bytesOutput = nullptr;
    state.endBytes.clear();
    state.haveInputMode = input && GetConsoleMode(input, &state.foundInputMode);
    state.haveCursor = output && GetConsoleCursorInfo(output, &state.foundCursor);
    state.ctrlCEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state.ctrlCPending = 0;
    state.active = true;

    SetConsoleCtrlHandler(onControlEvent, TRUE);
    state.previousTerminate = std::set_terminate(onTerminate);
    state.previousFilter = SetUnhandledExceptionFilter(onUnhandledException);
    // Keys typed before the start stay in the input buffer.
    if (state.haveInputMode) SetConsoleMode(input, keyByKeyMode(state.foundInputMode));
}

ConsoleSession::~ConsoleSession() {
    restore();
    if (state.ctrlCEvent) CloseHandle(state.ctrlCEvent);
    state.ctrlCEvent = nullptr;
    state.inUse = false;
}

ConsoleSession::Hold::Hold() { EnterCriticalSection(&state.lock); }
ConsoleSession::Hold::~Hold() { LeaveCriticalSection(&state.lock); }

CONSOLE_CURSOR_INFO ConsoleSession::foundCursor() const { return state.foundCursor; }

void ConsoleSession::setEndCursor(COORD cursor) {
    Hold hold;
    state.endCursor = cursor;
}

void ConsoleSession::setEndBytes(HANDLE output, std::string bytes) {
    Hold hold;
    state.bytesOutput = output;
    state.endBytes = std::move(bytes);
}

HANDLE ConsoleSession::ctrlCEvent() const { return state.ctrlCEvent; }

// Reset before the count is taken: a Ctrl+C in between is counted now and
// signals nothing more, one after it sets the event again.
int ConsoleSession::takeCtrlC() {
    ResetEvent(state.ctrlCEvent);
    return state.ctrlCPending.exchange(0);
}

// The console first, then the handlers: a Ctrl+C that comes meanwhile
// still finds the handler, where the system's would end the process.
void ConsoleSession::restore() {
    {
        Hold hold;
        if (!state.active) return;
        putConsoleBack();
        state.active = false;
    }
    SetConsoleCtrlHandler(onControlEvent, FALSE);
    std::set_terminate(state.previousTerminate);
    SetUnhandledExceptionFilter(state.previousFilter);
}

// With keys from the console, Ctrl+C is one of them and Ctrl+Break none.
// With keys from a pipe or file, the console's Ctrl+C and Ctrl+Break are
// no keys of rere's: they end it, as they end any program, the console put
// back first (as a Unix terminal's SIGINT does when input is no terminal).
BOOL WINAPI ConsoleSession::onControlEvent(DWORD event) {
    const bool keysFromTheConsole = state.input != nullptr;
    switch (event) {
    case CTRL_C_EVENT:
        if (!keysFromTheConsole) break;
        ++state.ctrlCPending;
        SetEvent(state.ctrlCEvent);
        return TRUE;
    case CTRL_BREAK_EVENT:
        if (!keysFromTheConsole) break;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    leaveAbruptly();
    return FALSE;
}

}  // namespace console::windows
