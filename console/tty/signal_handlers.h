// The handlers a terminal session installs. Each runs inside a signal
// handler (onTerminate inside std::terminate), with every signal held.
#pragma once

namespace console::tty {

// Any signal whose default ends the process: the terminal put back, unless
// the shell holds it, then the process ended by that same signal.
void onEndingSignal(int signal);
// SIGTSTP, SIGTTIN and SIGTTOU: the terminal put back and handed to the
// shell (unless the shell holds it already, as when the kernel stops a job
// that reads in the background), the stop by that signal, and the terminal
// taken again when the shell continues the process in the foreground.
void onStop(int signal);
// SIGCONT: after a stop the handler did not see (SIGSTOP), the terminal
// taken again in the foreground, or left to the shell in the background.
void onContinue(int signal);
// SIGWINCH: the key wait reads the new size and repaints.
void onResize(int signal);
// An uncaught exception: the terminal put back, then the usual abort.
void onTerminate();

}  // namespace console::tty
