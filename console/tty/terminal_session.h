// The process-wide side of running on a terminal: raw mode and its undo,
// the signal handlers that put the terminal back on every way out, and a
// wake-up pipe that tells the key wait about a stop and continue, or a
// change of the terminal's size.
//
// Signal handlers can only reach process-wide state, so there is one
// session per process: it is set up by TerminalSession's constructor, in
// the terminal's foreground (see job_control.h), and torn down, safely
// twice, by restore() and its destructor. A second session while one exists
// throws std::logic_error.
//
// Every signal whose default would end the process (all but SIGKILL, which
// nothing can catch, and SIGPIPE, which is ignored) first writes the reset
// without waiting (behind the output the terminal has not taken yet, or in
// its place where it does not fit), puts the modes back and then ends the
// process by that signal. Signals the parent ignored stay ignored. SIGTSTP,
// SIGTTIN and SIGTTOU do the same and stop; SIGCONT in the foreground takes
// raw mode (and keyboard flags the stop popped) back and asks for a repaint;
// continued in the background, it leaves the terminal to the shell until a
// SIGCONT finds the program in the foreground again. Meanwhile the terminal
// is the shell's: an ending signal then writes nothing and sets no mode, and
// neither does the program. std::terminate puts the terminal back.
#pragma once

#include <optional>
#include <string_view>

#include "console/end_position.h"
#include "console/failure.h"
#include "console/tty/session_state.h"
#include "console/tty/signals_held.h"
#include "console/vt/terminal_requests.h"

namespace console::tty {

class TerminalSession {
public:
    // `modesFd` is the terminal whose modes are switched to raw, or -1 when
    // input is not a terminal; `outputFd` receives the reset string. Throws
    // Failure, with nothing left changed, when the wake-up pipe or the
    // output's descriptors cannot be opened, or the modes cannot be read or
    // set.
    TerminalSession(int modesFd, int outputFd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Where every way out leaves the cursor, a signal handler's too. None
    // until the first frame: until then nothing was drawn, and a way out
    // leaves the cursor and the screen alone. Set before the write of the
    // first frame, which hides the cursor.
    void setEndPosition(const EndPosition& end);

    // The program's flags on the keyboard protocol stack. Set `pushed`
    // before the write that pushes them and `absent` after the one that pops
    // them, so that a signal in between can at worst pop once too often,
    // never leave them to the shell. While pushed, a handler's reset pops
    // them, and a stop pops them and pushes them again after it.
    vt::KeyboardProtocol keyboardProtocol() const;
    void setKeyboardProtocol(vt::KeyboardProtocol protocol);

    // True while a stop has left the terminal to the shell: nothing may be
    // written to it and no mode set until a continue in the foreground has
    // taken it again, which asks for a repaint.
    bool handedBack() const;

    // The size of the output terminal's window now.
    ScreenSize windowSize() const;

    // Writes all of `bytes` to the terminal, as writeAll() does; the failure
    // when the output failed. Every byte the program sends goes through here, so
    // that none reaches the terminal once the shell holds it, whatever the
    // moment of the stop. The bytes go to a copy of the output descriptor,
    // which the handler that hands the terminal over points at /dev/null;
    // the kernel looks the descriptor up as each write() starts, so the
    // program's own handedBack check need not come with its write. Only this
    // function points the copy back, between two writes and with every
    // signal held, once the program holds the terminal again. The rest of a
    // write that a stop cut short is dropped too; the repaint that follows
    // the return to the foreground draws it all.
    std::optional<Failure> write(std::string_view bytes);

    // A stop, SIGTSTP or SIGTTIN or SIGTTOU sent from outside, that comes
    // while stops are put off and finds the terminal the program's waits
    // until letStopsThrough(); ending signals are never put off, nor is the
    // stop of a job in the background, which holds nothing. Stops are put off
    // from the start until the first frame is out: the terminal's answers to
    // the start-up queries would otherwise reach the shell's input, and a
    // first frame dropped while the shell holds the terminal would take the
    // start-up scroll with it; letStopsThrough() ends that, at the first
    // wait for a key. prepareEnd() puts them off again for the end: the
    // keyboard flags that a continue pushes again would outlive an end frame
    // cut short. restore() drops a stop still put off: the job ends.
    void letStopsThrough();
    void prepareEnd();

    // The read end of the wake-up pipe: readable after a SIGCONT or a
    // SIGWINCH.
    int wakeFd() const;
    // Drains the pipe; true when every cell must be painted again: the
    // terminal came back from a stop, or its size changed.
    bool takeRepaint();

    // Terminal modes back as they were found (unless the shell holds the
    // terminal) and the handlers removed, with every signal held meanwhile.
    // Writes nothing: the console's last frame has already reset the
    // attributes and shown the cursor.
    void restore();

private:
    // The steps of the set-up, in order, each undone by restore(). Like the
    // steps of restore(), each acts on the process-wide state alone.
    static void openWakePipe(int modesFd, int outputFd);
    static void openOutputDescriptors();
    static void takeForegroundAndModes(std::optional<SignalsHeld>& held);
    static void installHandlers();
    static void enterRawMode();
    static void putEverythingBack();
    static void putModesBack();
    static void removeHandlers();
    static void closeDescriptors();
    [[noreturn]] static void abandon(const Failure& failure);
};

}  // namespace console::tty
