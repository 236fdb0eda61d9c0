// runOnConsole on Windows: the checks before anything is touched, the
// session, the keys' source and the frames' destination, and the end; or
// the screen as plain text.
#include <cstdio>
#include <memory>
#include <string_view>

#include "console/screen_text.h"
#include "console/text_console.h"
#include "console/vt/terminal_environment.h"
#include "console/windows/byte_keys.h"
#include "console/windows/byte_screen.h"
#include "console/windows/console_keys.h"
#include "console/windows/console_screen.h"
#include "console/windows/console_session.h"
#include "console/windows/standard_handles.h"
#include "console/windows/text_output.h"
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

// The screen as text needs no console, and not even standard input. The
// bytes go as the byte screen sends them: UTF-8.
int printAsPlainText(void (*program)(TextConsole&), const RunOptions& options) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        std::fputs("rere: standard output is closed\n", stderr);
        return 1;
    }
    if (!windows::writeText(output, textAfterKeys(program, options.typedAhead, true))) {
        std::fputs("rere: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int runOnConsole(void (*program)(TextConsole&), const RunOptions& options) {
    if (options.asPlainText) return printAsPlainText(program, options);
    const ScreenSize needed = options.needed;
    const std::optional<windows::StandardHandles> handles = windows::standardHandles();
    if (!handles) return 1;
    const std::string_view term = vt::environmentVariable("TERM");
    if (!handles->outputIsConsole && vt::cannotPlaceTheCursor(term)) {
        std::fprintf(stderr, "rere: this terminal (TERM=%.*s) cannot place the cursor\n",
                     static_cast<int>(term.size()), term.data());
        return 1;
    }

    const ScreenSize size = windows::consoleWindowSize(*handles);
    if (!fits(size, needed)) {
        std::fprintf(stderr,
                     "rere: the console window is %dx%d; the help screen needs at least %dx%d\n",
                     size.columns, size.rows, needed.columns, needed.rows);
        return 1;
    }

    windows::ConsoleSession session(handles->inputIsConsole ? handles->input : nullptr,
                                    handles->outputIsConsole ? handles->output : nullptr);
    std::unique_ptr<windows::KeyInput> keys;
    if (handles->inputIsConsole) {
        keys = std::make_unique<windows::ConsoleKeys>(session, handles->input);
    } else {
        keys = std::make_unique<windows::ByteKeys>(handles->input, vt::terminalFamily(term));
    }
    std::unique_ptr<windows::FrameOutput> frames;
    if (handles->outputIsConsole) {
        frames = std::make_unique<windows::ConsoleScreen>(session, handles->output);
    } else {
        frames = std::make_unique<windows::ByteScreen>(session, handles->output, terminalStyle(),
                                                       needed.rows);
    }
    windows::WindowsConsole console(*keys, *frames, needed);
    const int status = runToTheEnd(program, console, options.typedAhead);
    session.restore();
    // A screen that did not reach the output, the last frame's included, is
    // no success.
    if (console.outputFailed()) {
        std::fputs("rere: cannot write to standard output\n", stderr);
        return 1;
    }
    return status;
}

}  // namespace console
