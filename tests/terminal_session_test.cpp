// The session's process-wide state, seen from inside the process: what it
// saves and what it puts back.
#include "console/tty/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace console::tty {
namespace {

// Compares by field, because a memcmp of the whole struct could also take in padding bytes, whose
// values mean nothing.
bool sameModes(const termios& left, const termios& right) {
    return left.c_iflag == right.c_iflag && left.c_oflag == right.c_oflag &&
           left.c_cflag == right.c_cflag && left.c_lflag == right.c_lflag &&
           std::memcmp(left.c_cc, right.c_cc, sizeof left.c_cc) == 0;
}

termios modesOf(int fd) {
    termios modes{};
    EXPECT_EQ(::tcgetattr(fd, &modes), 0);
    return modes;
}

void (*handlerOf(int signal))(int) {
    // With no new action given, sigaction() only reports the current one, so looking does not
    // disturb what the test measures.
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Never has to run: its address is what the test recognises after the session puts the handler
// back.
void onUser(int) {}

TEST(TerminalSession, ASecondSessionIsRefusedAndTheFirstStillRestoresTheModesFound) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Read before any session exists, as the reference for each later comparison.
    const termios found = modesOf(slave);
    {
        TerminalSession first(slave, slave);
        ASSERT_FALSE(sameModes(modesOf(slave), found)) << "not in raw mode";
        EXPECT_THROW(TerminalSession second(slave, slave), std::logic_error);
        // Comes after the refused second session, to show that the failed construction did not
        // lose the modes the first had saved. The repeated restore() below must change nothing.
        first.restore();
        EXPECT_TRUE(sameModes(modesOf(slave), found));
        first.restore();
        EXPECT_TRUE(sameModes(modesOf(slave), found));
    }
    // Once the first is gone, another may start.
    TerminalSession next(slave, slave);
    next.restore();
    EXPECT_TRUE(sameModes(modesOf(slave), found));
    ::close(slave);
    ::close(master);
}

TEST(TerminalSession, KeepsIgnoredSignalsIgnoredAndPutsBackTheHandlersItFound) {
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGUSR1, onUser);
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    {
        // With no input descriptor and /dev/null as output there is no terminal whose modes could
        // change, which leaves the signal handling to be tested by itself.
        TerminalSession session(-1, output);
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGUSR1), onUser) << "SIGUSR1 would end the process untouched";
        EXPECT_EQ(handlerOf(SIGPIPE), SIG_IGN);
        session.restore();
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_EQ(handlerOf(SIGUSR1), onUser);
        // Relies on SIGPIPE having its default action when the test starts; unlike the other two
        // signals, it is not set up above.
        EXPECT_EQ(handlerOf(SIGPIPE), SIG_DFL);
    }
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGUSR1, SIG_DFL);
    ::close(output);
}

}  // namespace
}  // namespace console::tty
