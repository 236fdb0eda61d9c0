// Why a run on the terminal could not start, or could not go on: a small
// named set that runOnConsole alone turns into one line on standard error
// and status 1. Code below it throws a Failure, or keeps one for it to
// throw once the terminal is back as it was found.
#pragma once

#include <string>

#include "console/text_console.h"

namespace console::tty {

enum class FailureKind {
    // Found before the terminal is touched.
    inputClosed,
    outputClosed,
    inputAndOutputClosed,
    inputNotReadable,
    inputIsADirectory,
    outputNotWritable,
    cannotPlaceTheCursor,
    orphanedInBackground,
    tooSmall,
    // Setting the terminal up; whatever was done is undone first.
    cannotMakeWakePipe,
    cannotOpenOutputDescriptors,
    cannotGetModes,
    cannotSetModes,
    // While running or at the end, after which the terminal is put back.
    cannotRead,
    terminalHungUp,
    cannotWrite,
};

struct Failure {
    FailureKind kind;
    // errno of the call that failed, where one did; 0 where none did.
    int error = 0;
    // tooSmall: the window's size and what the program needs.
    ScreenSize size{};
    ScreenSize needed{};
};

// The line that says why, "rere: " first and a line end last.
std::string message(const Failure& failure);

}  // namespace console::tty
