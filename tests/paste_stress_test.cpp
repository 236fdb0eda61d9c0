// A paste of 100,000 keys at once, into the key decoder and through a pipe
// into the terminal console: every key arrives, in order, while the program
// draws between keys. Neither holds more of the paste than the key being
// cut or one read, so the work per key stays the same however long the
// paste, and so does the console's memory. How fast a paste goes is a
// figure of the microbenchmarks.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/tty/terminal_console.h"
#include "console/tty/terminal_session.h"
#include "console/tty/write_all.h"
#include "tests/support/key_text.h"

namespace console::tty {
namespace {

constexpr std::size_t pastedKeys = 100'000;

struct PastedKey {
    std::string_view bytes;
    KeyText key;
};

using rere::testing::describeKey;
using rere::testing::pc;

// Keys of every shape the decoder cuts out of a stream: single bytes,
// CSI and SS3 sequences with and without parameters, and two-byte UTF-8.
// clang-format off
const std::vector<PastedKey> keyKinds = {
    {"a",           KeyText{'a'}},
    {"Z",           KeyText{'Z'}},
    {"7",           KeyText{'7'}},
    {" ",           KeyText{' '}},
    {"\r",          KeyText{'\r'}},
    {"\x1b[A",      pc("Up")},
    {"\x1bOP",      pc("F1")},
    {"\x1b[1;5D",   pc("Ctrl+Left")},
    {"\x1b[15~",    pc("F5")},
    {"\x1b[24;3~",  pc("Alt+F12")},
    {"\x1b[5~",     pc("PgUp")},
    {"\xc3\xa9",    KeyText{'\x82'}},  // é, as code page 437 has it
};
// clang-format on

struct Paste {
    std::string bytes;
    std::vector<std::size_t> kinds;
    // Where each key's bytes end in `bytes`.
    std::vector<std::size_t> ends;
};

// A fixed pseudo-random order, so that reads cut through every kind of
// sequence at every offset.
Paste makePaste() {
    Paste paste;
    paste.kinds.reserve(pastedKeys);
    paste.ends.reserve(pastedKeys);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < pastedKeys; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::size_t kind = (state >> 16) % keyKinds.size();
        paste.kinds.push_back(kind);
        paste.bytes.append(keyKinds[kind].bytes);
        paste.ends.push_back(paste.bytes.size());
    }
    return paste;
}

const KeyText& expectedKey(const Paste& paste, std::size_t index) {
    return keyKinds[paste.kinds[index]].key;
}

// Fed in reads of any size, the decoder gives each key the moment its last
// byte is in, and holds nothing back between keys: what it keeps is at most
// the start of the one key a read cut, never a growing tail of the paste
// that every read would go over again.
TEST(PasteIntoTheDecoder, EachKeyComesOutWithItsLastByteAndNothingWaitsBetweenKeys) {
    const Paste paste = makePaste();
    const vt::KeyDecoder::Clock::time_point now{};
    for (const std::size_t readSize : {1, 5, 4096}) {
        SCOPED_TRACE("reads of " + std::to_string(readSize) + " bytes");
        vt::KeyDecoder decoder(vt::TerminalFamily::xterm);
        std::size_t fed = 0;
        std::size_t taken = 0;
        std::size_t complete = 0;
        while (fed < paste.bytes.size()) {
            const std::string_view read = std::string_view(paste.bytes).substr(fed, readSize);
            decoder.feed(read, now);
            fed += read.size();
            while (complete < pastedKeys && paste.ends[complete] <= fed) ++complete;
            for (KeyText key = decoder.takeKey(); !key.empty(); key = decoder.takeKey()) {
                ASSERT_LT(taken, complete) << "a key before its last byte, after byte " << fed;
                ASSERT_EQ(describeKey(key), describeKey(expectedKey(paste, taken)))
                    << "key " << taken;
                ++taken;
            }
            ASSERT_EQ(taken, complete) << "keys held back after byte " << fed;
            const std::size_t lastKeyEnd = complete == 0 ? 0 : paste.ends[complete - 1];
            ASSERT_EQ(decoder.deadline().has_value(), fed > lastKeyEnd)
                << "bytes held back after byte " << fed;
        }
    }
}

// The number of bytes waiting in a pipe.
std::size_t unread(int fd) {
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
}

// The peak resident memory of this process so far, in KiB.
long peakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    long peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    }
    std::fclose(status);
    return peak;
}

class PasteStress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(input_.data()), 0);
        output_ = ::open("/dev/null", O_WRONLY);
        ASSERT_GE(output_, 0);
    }
    void TearDown() override {
        for (int fd : input_) {
            if (fd >= 0) ::close(fd);
        }
        if (output_ >= 0) ::close(output_);
    }

    // The whole paste waits in the pipe before the console reads any of it,
    // so that what the console has taken is known at every key. The write
    // end is closed, so that a lost key ends the wait with InputClosed
    // instead of blocking forever.
    void pasteAtOnce(const std::string& bytes) {
        const int size = ::fcntl(input_[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()));
        ASSERT_GE(size, static_cast<int>(bytes.size())) << "the pipe cannot hold the paste";
        ASSERT_TRUE(writeAll(input_[1], bytes));
        ::close(input_[1]);
        input_[1] = -1;
    }

    std::array<int, 2> input_{-1, -1};
    int output_ = -1;
};

// The console reads a few KiB at a time and only once the keys it has are
// taken: what it holds ahead of the program is at most a read, not what
// the terminal has sent.
constexpr std::size_t mostHeldAhead = 16 * 1024;

TEST_F(PasteStress, EveryKeyArrivesInOrderWhileTheProgramDraws) {
    const Paste paste = makePaste();
    ASSERT_NO_FATAL_FAILURE(pasteAtOnce(paste.bytes));
    // One session for the whole test: it owns process-wide signal handlers.
    TerminalSession session(-1, output_);
    TerminalConsole console(session, {.inputFd = input_[0]});
    const long peakBefore = peakResidentKiB();

    std::size_t received = 0;
    std::size_t firstWrong = pastedKeys;
    KeyText wrongKey;
    std::size_t heldAhead = 0;
    try {
        for (; received < pastedKeys; ++received) {
            const KeyText key = waitForKey(console);
            if (firstWrong == pastedKeys && key != expectedKey(paste, received)) {
                firstWrong = received;
                wrongKey = key;
            }
            const std::size_t taken = paste.bytes.size() - unread(input_[0]);
            heldAhead = std::max(heldAhead, taken - paste.ends[received]);
            // A cell per key, so that every wait sends a frame.
            const int cell = static_cast<int>(received % (screenRows * screenColumns));
            console.setColor(static_cast<CellColor>(received % 16),
                             static_cast<CellColor>(received % 8));
            console.locate(cell / screenColumns + 1, cell % screenColumns + 1);
            console.printText(key.substr(key.size() - 1), false);
        }
    } catch (const InputClosed&) {}
    const long peakAfter = peakResidentKiB();

    EXPECT_EQ(received, pastedKeys) << "the input ended before every key had arrived";
    EXPECT_EQ(firstWrong, pastedKeys)
        << "key " << firstWrong << " came out as " << describeKey(wrongKey) << ", not as "
        << describeKey(expectedKey(paste, firstWrong));
    EXPECT_LE(heldAhead, mostHeldAhead) << "bytes read ahead of the key the program took";
    ASSERT_GT(peakBefore, 0);
    EXPECT_LT(peakAfter - peakBefore, 16 * 1024)
        << "peak memory grew by " << peakAfter - peakBefore << " KiB";
}

// The ESC time-out is for a terminal that has gone quiet, not for a program
// that was busy: bytes already waiting when it comes back to read continue
// what came before them.
TEST_F(PasteStress, BytesThatWaitedWhileTheProgramWasBusyAreNotLate) {
    TerminalSession session(-1, output_);
    TerminalConsole terminal(session, {.inputFd = input_[0]});
    writeAll(input_[1], "ab\x1b");
    ASSERT_EQ(waitForKey(terminal), KeyText{'a'});
    // The rest of F5 comes at once, while the program works on "a" for
    // longer than the time-out.
    writeAll(input_[1], "[15~");
    std::this_thread::sleep_for(vt::KeyDecoder::escapeTimeout + std::chrono::milliseconds(20));
    ::close(input_[1]);
    input_[1] = -1;

    std::vector<std::string> rest;
    try {
        for (;;) rest.push_back(describeKey(waitForKey(terminal)));
    } catch (const InputClosed&) {}
    EXPECT_EQ(rest, (std::vector<std::string>{describeKey(KeyText{'b'}), describeKey(pc("F5"))}));
}

}  // namespace
}  // namespace console::tty
