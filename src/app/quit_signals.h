#pragma once

#include <functional>

namespace lr8::app {

// Turns SIGINT (Ctrl+C in the terminal), SIGTERM (a logout, a kill) and
// SIGHUP (the terminal closed, an ssh connection dropped) into a quit of the
// program's own, so the final save runs. The signal handler only writes the
// signal's number into a pipe whose other end the message loop watches, so
// nothing wakes the program until a signal comes. Message thread only; one
// at a time.
class QuitSignals {
public:
    // `onQuit` receives the signal's number.
    explicit QuitSignals(std::function<void(int signal)> onQuit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    std::function<void(int)> onQuit;
    int readFd = -1;
};

}  // namespace lr8::app
