// The process-wide side of running on a Windows console: the input mode
// and the cursor that the session found, put back on every way out, and
// the ways out that bypass the program's own end: a control event that
// closes the console window or ends the user's session, an uncaught C++
// exception, a crash, and Ctrl+C or Ctrl+Break while the keys come from a
// pipe or file. With keys from the console, Ctrl+C is a key: one that a
// console delivers only as a control event becomes the key all the same.
//
// The input mode becomes that of a program that reads keys one by one: no
// line editing, no echo, no Ctrl+C processing, mouse and terminal-sequence
// input off, window size events on. The output mode and the code pages are
// left alone: cells go out as UTF-16 with their attributes, which neither
// affects.
//
// Control handlers run on a thread of their own that the system starts, and
// reach nothing but process-wide state, so there is one session per process;
// a second one while one exists throws std::logic_error. Whatever changes the
// console holds the session's lock (Hold), so that a handler never puts the
// console back in the middle of a frame; once it has, it keeps the lock, and
// nothing of the program's reaches the console before the process ends.
#pragma once

#include <string>

#include "console/windows/windows_api.h"

namespace console::windows {

class ConsoleSession {
public:
    // `input` is a console input handle, or null when input is not a
    // console; `output` a console screen buffer, or null likewise.
    ConsoleSession(HANDLE input, HANDLE output);
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // The cursor as found: its size is the one to keep while it is hidden.
    CONSOLE_CURSOR_INFO foundCursor() const;

    // Where a way out that bypasses the program leaves the cursor, in the
    // screen buffer's coordinates.
    void setEndCursor(COORD cursor);
    // For output that is not a console: what such a way out writes to
    // `output`, the end of the frames.
    void setEndBytes(HANDLE output, std::string bytes);

    // Set by a Ctrl+C that came as a control event, until takeCtrlC()
    // resets it and returns how many came.
    HANDLE ctrlCEvent() const;
    int takeCtrlC();

    // The input mode and the cursor's size and visibility back as found,
    // then the handlers removed. Writes no cell and moves no cursor: the
    // console's last frame has done that. Safe to call twice.
    void restore();

    // What the control handler does with `event`: true when the event is
    // taken, false when the next handler (in the end the system's, which
    // ends the process) gets it. Public for the tests.
    static BOOL WINAPI onControlEvent(DWORD event);
};

}  // namespace console::windows
