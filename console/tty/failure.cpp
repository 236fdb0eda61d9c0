/*
 * Builds the text a failed run reports: message() takes the wording for the failure's kind from
 * reason(), puts the program's name before it and, where a system call failed, the system's own
 * explanation after it. Nothing is written here; the caller gets a string.
 */
#include "console/tty/failure.h"

#include <cstring>

namespace console::tty {
namespace {

std::string sizeText(ScreenSize size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// The switch has no default, so a compiler that checks enum switches can point out a new
// FailureKind without wording.
std::string reason(const Failure& failure) {
    switch (failure.kind) {
    case FailureKind::inputClosed:
        return "standard input is closed";
    case FailureKind::outputClosed:
        return "standard output is closed";
    case FailureKind::inputAndOutputClosed:
        return "standard input and output are closed";
    case FailureKind::inputNotReadable:
        return "standard input is not open for reading";
    case FailureKind::inputIsADirectory:
        return "standard input is a directory";
    case FailureKind::outputNotWritable:
        return "standard output is not open for writing";
    case FailureKind::cannotPlaceTheCursor:
        return "this terminal (TERM=dumb) cannot place the cursor";
    case FailureKind::orphanedInBackground:
        return "started in the background of an orphaned process group, which no shell can "
               "bring to the foreground";
    // The one kind that reads the two sizes: 60x20 against 80x25 gives "the terminal is 60x20; the
    // help screen needs at least 80x25".
    case FailureKind::tooSmall:
        return "the terminal is " + sizeText(failure.size) + "; the help screen needs at least " +
               sizeText(failure.needed);
    case FailureKind::cannotMakeWakePipe:
        return "cannot make the pipe that tells of resizes and stops";
    case FailureKind::cannotOpenOutputDescriptors:
        return "cannot open the descriptors that keep output off the terminal while stopped";
    case FailureKind::cannotGetModes:
        return "cannot read the terminal's modes";
    case FailureKind::cannotSetModes:
        return "cannot set the terminal's modes";
    case FailureKind::cannotRead:
        return "cannot read standard input";
    case FailureKind::terminalHungUp:
        return "the terminal hung up";
    case FailureKind::cannotWrite:
        return "cannot write to standard output";
    }
    // Reached only by a value that matches no enumerator.
    return "failed";
}

}  // namespace

std::string message(const Failure& failure) {
    std::string line = "rere: " + reason(failure);
    if (failure.error != 0) {
        // strerror() may reuse its buffer on a later call, so its text is copied into the line at
        // once.
        line += ": ";
        line += std::strerror(failure.error);
    }
    return line + "\n";
}

}  // namespace console::tty
