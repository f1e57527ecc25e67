#include "app/quit_signals.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "gui/support/juce_for_tests.h"
#include "gui/support/message_loop.h"

namespace lr8::app {
namespace {

bool isIgnored(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN;
}

bool isDefault(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
}

// Started under nohup (SIGHUP ignored) or as a background job (SIGINT
// ignored): what was ignored stays ignored while the program runs and after;
// the others quit the program, and are given back as they were.
TEST(QuitSignals, ASignalIgnoredAtStartStaysIgnoredAndTheOthersQuit) {
    gui::initialiseJuceForTests();
    for (const int ignoredAtStart : QuitSignals::kSignals) {
        SCOPED_TRACE(QuitSignals::name(ignoredAtStart));
        for (const int signal : QuitSignals::kSignals) std::signal(signal, SIG_DFL);
        std::signal(ignoredAtStart, SIG_IGN);
        {
            int quitOn = 0;
            const QuitSignals quitSignals([&quitOn](int signal) { quitOn = signal; });
            for (const int signal : QuitSignals::kSignals) {
                EXPECT_EQ(isIgnored(signal), signal == ignoredAtStart) << QuitSignals::name(signal);
                if (signal == ignoredAtStart) continue;
                quitOn = 0;
                std::raise(signal);
                EXPECT_TRUE(gui::runMessageLoopUntil([&] { return quitOn == signal; })) << QuitSignals::name(signal);
            }
        }
        for (const int signal : QuitSignals::kSignals)
            EXPECT_EQ(signal == ignoredAtStart ? isIgnored(signal) : isDefault(signal), true)
                << QuitSignals::name(signal);
    }
    for (const int signal : QuitSignals::kSignals) std::signal(signal, SIG_DFL);
}

// The handler may interrupt any thread between a failing call and its read
// of errno; its own write must not change what that thread reads. Here the
// write fails: the message loop does not run, so the pipe fills up.
TEST(QuitSignals, TheHandlerLeavesErrnoAsItFoundIt) {
    gui::initialiseJuceForTests();
    const QuitSignals quitSignals([](int) {});
    constexpr int kMoreThanAPipeHolds = 1 << 17;  // a pipe holds 64 KiB unless the system says less
    for (int i = 0; i < kMoreThanAPipeHolds; ++i) std::raise(SIGTERM);
    for (const int found : {EDOM, 0, EINTR}) {
        errno = found;
        std::raise(SIGTERM);
        EXPECT_EQ(errno, found);
    }
}

}  // namespace
}  // namespace lr8::app
