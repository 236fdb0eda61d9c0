// The two hot paths of the terminal backend, apart from all I/O: turning
// the bytes a terminal sends into keys, and turning drawn cells into the
// bytes of a frame; and a long paste through the terminal console, reads,
// frames and all.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "console/memory_console.h"
#include "console/tty/terminal_console.h"
#include "console/tty/terminal_session.h"
#include "console/tty/write_all.h"
#include "console/vt/frame_encoder.h"
#include "console/vt/key_decoder.h"
#include "rere/screens/help_box.h"
#include "rere/screens/show_topic.h"

namespace {

using console::vt::KeyDecoder;

// What a user's typing looks like on the wire: letters, cursor and function
// keys from the xterm family (CSI and SS3, with and without modifiers), and
// characters that arrive as UTF-8; 352 keys in 977 bytes at 32 rounds.
std::string typedInput(int rounds = 32) {
    constexpr const char* keys[] = {
        "a",        "K",      " ",      "\x1b[A",   "\x1b[5~",      "\x1b[1;5D",
        "\x1b[15~", "\x1bOP", "\x1bOA", "\xc3\xa9", "\xe2\x96\x88",
    };
    std::string input;
    for (int round = 0; round < rounds; ++round) {
        for (const char* key : keys) input += key;
    }
    return input;
}

// No key here waits for the ESC time-out, so one time point serves them all.
const KeyDecoder::Clock::time_point fixedTime{};

void decodeWholeReads(benchmark::State& state) {
    const std::string input = typedInput();
    KeyDecoder decoder(console::vt::TerminalFamily::xterm);
    std::int64_t keys = 0;
    for (auto _ : state) {
        decoder.feed(input, fixedTime);
        while (!decoder.takeKey().empty()) ++keys;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    state.SetItemsProcessed(keys);
}
BENCHMARK(decodeWholeReads);

// A slow link delivers a sequence a byte at a time.
void decodeByteByByte(benchmark::State& state) {
    const std::string input = typedInput();
    KeyDecoder decoder(console::vt::TerminalFamily::xterm);
    std::int64_t keys = 0;
    for (auto _ : state) {
        for (char byte : input) {
            decoder.feed({&byte, 1}, fixedTime);
            while (!decoder.takeKey().empty()) ++keys;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    state.SetItemsProcessed(keys);
}
BENCHMARK(decodeByteByByte);

// A paste of 100,100 keys, about 278 KB, as long as the paste stress test's.
constexpr int pasteRounds = 9'100;
// As much as the terminal console takes in one read.
constexpr std::size_t consoleRead = 4096;

// The paste in reads as the console makes them: the time per key should
// be that of a short input, however long the paste.
void decodePaste(benchmark::State& state) {
    const std::string input = typedInput(pasteRounds);
    KeyDecoder decoder(console::vt::TerminalFamily::xterm);
    std::int64_t keys = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += consoleRead) {
            decoder.feed(std::string_view(input).substr(at, consoleRead), fixedTime);
            while (!decoder.takeKey().empty()) ++keys;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    state.SetItemsProcessed(keys);
}
BENCHMARK(decodePaste)->Unit(benchmark::kMillisecond);

// The paste waiting whole in a pipe, through the terminal console: a cell
// drawn for each key, in colours that change with every key, and what
// changed sent to /dev/null as a frame each time the console waits for
// more input, as the paste stress test does.
void pasteThroughTheConsole(benchmark::State& state) {
    const std::string input = typedInput(pasteRounds);
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // One session for the run: it owns process-wide signal handlers.
    console::tty::TerminalSession session(-1, output);
    std::int64_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::array<int, 2> pipe{-1, -1};
        if (::pipe2(pipe.data(), O_CLOEXEC) != 0 ||
            ::fcntl(pipe[1], F_SETPIPE_SZ, static_cast<int>(input.size())) < 0 ||
            !console::tty::writeAll(pipe[1], input)) {
            state.SkipWithError("no pipe that holds the paste");
            break;
        }
        ::close(pipe[1]);
        state.ResumeTiming();

        console::tty::TerminalConsole terminal(session, {.inputFd = pipe[0]});
        try {
            for (;;) {
                const console::KeyText key = console::waitForKey(terminal);
                const auto cell =
                    static_cast<int>(keys % (console::screenRows * console::screenColumns));
                terminal.setColor(static_cast<console::CellColor>(keys % 16),
                                  static_cast<console::CellColor>(keys % 8));
                terminal.locate(cell / console::screenColumns + 1,
                                cell % console::screenColumns + 1);
                terminal.printText(std::string_view(key).substr(key.size() - 1), false);
                ++keys;
            }
        } catch (const console::InputClosed&) {}
        ::close(pipe[0]);
    }
    ::close(output);
    state.SetItemsProcessed(keys);
}
BENCHMARK(pasteThroughTheConsole)->Unit(benchmark::kMillisecond);

console::vt::TerminalStyle styleFor(const benchmark::State& state) {
    return {.utf8 = true, .trueColor = state.range(0) != 0};
}

const char* styleName(const benchmark::State& state) {
    return state.range(0) != 0 ? "24-bit colour" : "16 colours";
}

void drawStartScreen(console::MemoryConsole& drawing) {
    rere::drawFooterPrompt(drawing);
    rere::drawHelpBox(drawing);
}

void report(benchmark::State& state, const std::string& frame, const console::CellSet& cells) {
    state.SetLabel(styleName(state));
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.counters["cells"] = static_cast<double>(cells.count());
}

// The first frame: the prompt, frame and menu, to a terminal whose cursor
// and colours are not known yet.
void encodeStartScreen(benchmark::State& state) {
    console::MemoryConsole drawing;
    drawStartScreen(drawing);
    const console::CellSet cells = drawing.screen().touched();
    console::vt::FrameEncoder encoder(styleFor(state));
    std::string frame;
    for (auto _ : state) {
        encoder.forget();
        frame.clear();
        encoder.encode(drawing.screen(), cells, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    report(state, frame, cells);
}
BENCHMARK(encodeStartScreen)->Arg(0)->Arg(1);

// A key's answer: page C drawn over the menu, sent by an encoder that has
// sent the start screen already.
void encodePageRedraw(benchmark::State& state) {
    console::MemoryConsole drawing;
    drawStartScreen(drawing);
    console::vt::FrameEncoder encoder(styleFor(state));
    std::string frame;
    encoder.encode(drawing.screen(), drawing.screen().touched(), frame);
    // The start screen goes out as its frame, and page C is the next.
    drawing.waitForInput();
    rere::showTopic(drawing, 'C');
    const console::CellSet cells = drawing.screen().touched();
    for (auto _ : state) {
        frame.clear();
        encoder.encode(drawing.screen(), cells, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    report(state, frame, cells);
}
BENCHMARK(encodePageRedraw)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
