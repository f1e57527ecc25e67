#pragma once

#include <functional>

namespace lr8::app {

// Turns SIGINT (Ctrl+C in the terminal) and SIGTERM into the same quit
// request as closing the window, so the final save runs. The signal handler
// only writes a byte into a pipe whose other end the message loop watches,
// so nothing wakes the program until a signal comes. Message thread only;
// one at a time.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    std::function<void()> onQuit;
    int readFd = -1;
};

}  // namespace lr8::app
