#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <juce_core/juce_core.h>

#include "app/timing/timing_line.h"

namespace lr8::app {

// Once a second (tests may give it another period), on its own thread, takes
// the timing figures of the second just past (collect resets them) and appends
// a line to the log when the second is worth one. collect returns nothing
// while there is no engine or runtime host. Before that, whatever takeNotice
// returns (a sentence to be said once, such as a refused priority) goes to the
// log and to standard error. The thread takes no lock the audio or model side
// holds.
class TimingMonitor {
public:
    using Collect = std::function<std::optional<TimingFigures>()>;
    using TakeNotice = std::function<std::string()>;
    static constexpr std::chrono::milliseconds kPeriod{1000};

    TimingMonitor(juce::File logFile, Collect collect, TakeNotice takeNotice = {},
                  std::chrono::milliseconds period = kPeriod);
    ~TimingMonitor();
    TimingMonitor(const TimingMonitor&) = delete;
    TimingMonitor& operator=(const TimingMonitor&) = delete;

    void start();
    // Ends the thread within a moment; no line is written after it returns.
    void stop();

    // One collection and possible line, as the thread does every second.
    void writeTimingLine();

private:
    void loop();
    void append(const std::string& line);

    juce::File log;
    Collect collect;
    TakeNotice takeNotice;
    std::chrono::milliseconds period;
    std::thread thread;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stopping = false;
};

}  // namespace lr8::app
