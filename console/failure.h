// Why a run could not start, or could not go on, on any platform: a small
// named set that runOnConsole alone turns into one line on standard error
// and status 1. Code below it throws a Failure, or keeps one to throw once
// the console is back as it was found.
#pragma once

#include <string>

#include "console/text_console.h"

namespace console {

enum class FailureKind {
    // Found before the console is touched.
    inputClosed,
    outputClosed,
    inputAndOutputClosed,
    inputNotReadable,
    inputIsADirectory,
    outputNotWritable,
    cannotPlaceTheCursor,
    orphanedInBackground,
    terminalTooSmall,
    consoleWindowTooSmall,
    // Setting the console up; whatever was done is undone first.
    cannotMakeWakePipe,
    cannotOpenOutputDescriptors,
    cannotGetModes,
    cannotSetModes,
    // While running or at the end, after which the console is put back.
    cannotRead,
    terminalHungUp,
    cannotWrite,
};

struct Failure {
    FailureKind kind;
    // The errno of the call that failed, where one did (on Windows, what
    // its error code means in errno's terms); 0 where none did.
    int error = 0;
    // Too small: the window's size.
    ScreenSize size{};
};

// The line that says why: the program's name first, what it draws for a
// window too small to hold it, the cause where a call failed, a line end
// last.
std::string message(const Failure& failure, const RunOptions& options);

// Writes the failure's line to standard error and returns the status a run
// that failed ends with, 1.
int reportFailure(const Failure& failure, const RunOptions& options);

}  // namespace console
