#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace lr8::app {

// Turns SIGINT (Ctrl+C in the terminal) and SIGTERM into the same quit
// request as closing the window, so the final save runs. The signal handler
// only raises a flag; a message-thread timer looks at it a few times a
// second and calls onQuit once.
class QuitSignals : private juce::Timer {
public:
    static constexpr int kPollMs = 50;

    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals() override;

private:
    void timerCallback() override;

    std::function<void()> onQuit;
};

}  // namespace lr8::app
