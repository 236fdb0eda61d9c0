// runOnConsole on Windows: the checks before anything is touched, the
// session, the keys' source and the frames' destination, and the end.
#include <memory>
#include <string_view>

#include "console/failure.h"
#include "console/text_console.h"
#include "console/vt/terminal_environment.h"
#include "console/windows/byte_keys.h"
#include "console/windows/byte_screen.h"
#include "console/windows/console_keys.h"
#include "console/windows/console_screen.h"
#include "console/windows/console_session.h"
#include "console/windows/standard_handles.h"
#include "console/windows/windows_console.h"

namespace console {
namespace {

// Bytes go to whatever reads the pipe, often a terminal that talks to
// programs through pipes: as on Unix, TERM and COLORTERM tell how to talk
// to it. UTF-8 is what such terminals take.
vt::TerminalStyle terminalStyle() {
    const std::string_view colorTerm = vt::environmentVariable("COLORTERM");
    return {.utf8 = true, .trueColor = vt::takesTrueColor(colorTerm)};
}

// From the checks to the end; the status the program ended with, or a
// Failure thrown, with the console as it was found.
int runOnWindowsConsole(const ConsoleProgram& program) {
    const windows::StandardHandles handles = windows::standardHandles();
    const std::string_view term = vt::environmentVariable("TERM");
    if (!handles.outputIsConsole && vt::cannotPlaceTheCursor(term)) {
        throw Failure{FailureKind::cannotPlaceTheCursor};
    }
    const ScreenSize size = windows::consoleWindowSize(handles);
    if (!fits(size, program.area.minimumWindow)) {
        throw Failure{FailureKind::consoleWindowTooSmall, 0, size};
    }

    windows::ConsoleSession session(handles.inputIsConsole ? handles.input : nullptr,
                                    handles.outputIsConsole ? handles.output : nullptr);
    std::unique_ptr<windows::KeyInput> keys;
    if (handles.inputIsConsole) {
        keys = std::make_unique<windows::ConsoleKeys>(session, handles.input);
    } else {
        keys = std::make_unique<windows::ByteKeys>(handles.input, vt::terminalFamily(term));
    }
    std::unique_ptr<windows::FrameOutput> frames;
    if (handles.outputIsConsole) {
        frames = std::make_unique<windows::ConsoleScreen>(session, handles.output);
    } else {
        frames = std::make_unique<windows::ByteScreen>(session, handles.output, terminalStyle(),
                                                       program.area.drawn.rows);
    }
    windows::WindowsConsole console(*keys, *frames, program.area.minimumWindow);
    const int status = runToTheEnd(program.run, console);
    session.restore();
    // A screen that did not reach the output, the last frame's included, is
    // no success.
    if (console.outputFailed()) throw Failure{FailureKind::cannotWrite};
    return status;
}

}  // namespace

int runOnConsole(const ConsoleProgram& program) {
    try {
        return runOnWindowsConsole(program);
    } catch (const Failure& failure) {
        return reportFailure(failure, program);
    }
}

}  // namespace console
