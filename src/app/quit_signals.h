#pragma once

#include <csignal>

#include <array>
#include <functional>

namespace lr8::app {

// Turns SIGINT (Ctrl+C in the terminal), SIGTERM (a logout, a kill) and
// SIGHUP (the terminal closed, an ssh connection dropped) into a quit of the
// program's own, so the final save runs. A signal that was ignored when the
// program started (nohup, a shell's `trap '' HUP`, a background job's SIGINT)
// stays ignored, as whoever started it asked. The signal handler only writes
// the signal's number into a pipe whose other end the message loop watches,
// so nothing wakes the program until a signal comes. Message thread only; one
// at a time.
class QuitSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

    // `onQuit` receives the signal's number.
    explicit QuitSignals(std::function<void(int signal)> onQuit);
    // Puts back what each signal did before.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Called first in main(), before the framework starts: the framework
    // puts a handler of its own on SIGINT, over an ignore that whoever
    // started the program asked for. What was ignored then stays ignored.
    static void noteIgnoredAtStart();

    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    std::function<void(int)> onQuit;
    int readFd = -1;
    std::array<struct sigaction, kSignals.size()> before{};  // by kSignals' order
};

}  // namespace lr8::app
