/*
 * Turns a Failure into one line of text and an exit status. The text is put together in message,
 * which writes nothing itself, from the program's name, a fixed reason, the window sizes where
 * they matter and the system's error text; reportFailure sends it to standard error. The reasons
 * for a window that is too small are only beginnings of a sentence, which message has to finish.
 */
#include "console/failure.h"

#include <cstdio>
#include <cstring>

namespace console {
namespace {

// Every reason but a window's size is a fixed text.
std::string_view reason(FailureKind kind) {
    // There is no default case, so compilers that check switches over enums can warn when a new
    // kind has no text here.
    switch (kind) {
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
    // This text and the next end in a space because the window's size follows directly.
    case FailureKind::terminalTooSmall:
        return "the terminal is ";
    case FailureKind::consoleWindowTooSmall:
        return "the console window is ";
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
    // Reached only by a value that has no case above.
    return "failed";
}

// Columns come first: 80 columns and 25 rows give "80x25".
void appendSize(std::string& line, ScreenSize size) {
    line += std::to_string(size.columns);
    line += 'x';
    line += std::to_string(size.rows);
}

}  // namespace

std::string message(const Failure& failure, const RunOptions& options) {
    std::string line(options.name);
    line += ": ";
    line += reason(failure.kind);
    // These must be the same kinds whose reason ends open. A 70x20 window with a minimum of 80x25
    // reads "the terminal is 70x20; ", then the drawing, then " needs at least 80x25".
    if (failure.kind == FailureKind::terminalTooSmall ||
        failure.kind == FailureKind::consoleWindowTooSmall) {
        appendSize(line, failure.size);
        line += "; ";
        line += options.drawing;
        line += " needs at least ";
        appendSize(line, options.area.minimumWindow);
    }
    // Zero is skipped because strerror would still return a text for it, and the line would name a
    // cause that no call reported.
    if (failure.error != 0) {
        line += ": ";
        line += std::strerror(failure.error);
    }
    line += '\n';
    return line;
}

// fputs adds no line end of its own, so the one that message appends is what finishes the line.
int reportFailure(const Failure& failure, const RunOptions& options) {
    std::fputs(message(failure, options).c_str(), stderr);
    return 1;
}

}  // namespace console
