// runOnConsole on Windows: the checks before anything is touched, the
// session, the keys' source and the frames' sink, and the end; or the
// screen as plain text.
#include <optional>
#include <string_view>

#include "console/failure.h"
#include "console/screen_text.h"
#include "console/text_console.h"
#include "console/vt/terminal_environment.h"
#include "console/vt/terminal_frame_sink.h"
#include "console/vt/terminal_key_source.h"
#include "console/windowed_console.h"
#include "console/windows/console_keys.h"
#include "console/windows/console_screen.h"
#include "console/windows/console_session.h"
#include "console/windows/handle_streams.h"
#include "console/windows/standard_handles.h"
#include "console/windows/system_errors.h"
#include "console/windows/text_output.h"

namespace console {
namespace {

// Bytes go to whatever reads the pipe, often a terminal that talks to
// programs through pipes: as on Unix, TERM and COLORTERM tell how to talk
// to it. UTF-8 is what such terminals take.
vt::TerminalStyle terminalStyle() {
    const std::string_view colorTerm = vt::environmentVariable("COLORTERM");
    return {.utf8 = true, .trueColor = vt::takesTrueColor(colorTerm)};
}

// Where the keys come from: the console's key events, or a pipe's or
// file's bytes as a terminal sends them.
struct Keys {
    std::optional<windows::ConsoleKeys> console;
    std::optional<windows::HandleInput> bytes;
    std::optional<vt::TerminalKeySource> decoded;

    KeySource& from(const windows::StandardHandles& handles, windows::ConsoleSession& session,
                    std::string_view term) {
        if (handles.inputIsConsole) return console.emplace(session, handles.input);
        return decoded.emplace(bytes.emplace(handles.input), vt::terminalFamily(term));
    }
};

// Where the frames go: the console's cells, or a terminal's bytes into a
// pipe or file.
struct Frames {
    std::optional<windows::ConsoleScreen> console;
    std::optional<windows::HandleOutput> bytes;
    std::optional<vt::TerminalFrameSink> encoded;

    FrameSink& to(const windows::StandardHandles& handles, windows::ConsoleSession& session) {
        if (handles.outputIsConsole) return console.emplace(session, handles.output);
        return encoded.emplace(bytes.emplace(session, handles.output), terminalStyle());
    }
};

// From the checks to the end; the status the program ended with, or a
// Failure thrown, with the console as it was found.
int runOnWindowsConsole(void (*program)(TextConsole&), const RunOptions& options) {
    const windows::StandardHandles handles = windows::standardHandles();
    const std::string_view term = vt::environmentVariable("TERM");
    if (!handles.outputIsConsole && vt::cannotPlaceTheCursor(term)) {
        throw Failure{FailureKind::cannotPlaceTheCursor};
    }
    const ScreenSize size = windows::consoleWindowSize(handles);
    if (!fits(size, options.area.minimumWindow)) {
        throw Failure{FailureKind::consoleWindowTooSmall, 0, size};
    }

    windows::ConsoleSession session(handles.inputIsConsole ? handles.input : nullptr,
                                    handles.outputIsConsole ? handles.output : nullptr);
    Keys keys;
    Frames frames;
    WindowedConsole console(keys.from(handles, session, term), frames.to(handles, session),
                            options.area);
    if (frames.console) console.startAt(frames.console->startPosition());
    const int status = runToTheEnd(program, console, options.typedAhead);
    session.restore();
    // A screen that did not reach the output, the last frame's included, is
    // no success.
    if (const std::optional<Failure> failure = console.failure()) throw Failure(*failure);
    return status;
}

// The screen as text needs no console, and not even standard input. The
// bytes go as the byte screen sends them: UTF-8.
int printAsPlainText(void (*program)(TextConsole&), const RunOptions& options) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        throw Failure{FailureKind::outputClosed};
    }
    if (!windows::writeText(output, textAfterKeys(program, options.typedAhead, true))) {
        throw windows::failureOfLastCall(FailureKind::cannotWrite);
    }
    return 0;
}

}  // namespace

int runOnConsole(void (*program)(TextConsole&), const RunOptions& options) {
    try {
        if (options.asPlainText) return printAsPlainText(program, options);
        return runOnWindowsConsole(program, options);
    } catch (const Failure& failure) {
        return reportFailure(failure, options);
    }
}

}  // namespace console
