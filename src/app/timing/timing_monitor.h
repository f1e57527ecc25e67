#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <juce_core/juce_core.h>

#include "app/timing/timing_line.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::app {

// Once a second (tests may give it another period), on its own thread, takes
// the timing figures of the second just past (collect resets them) and appends
// a line to the log when the second is worth one. collect returns nothing
// while there is no engine or runtime host. Before that, whatever takeNotice
// returns (a sentence to be said once, such as a refused priority) goes to the
// log and to standard error. The thread takes no lock the audio or model side
// holds, and never waits on the disk: its lines are appended to the log by a
// writer thread of their own, so that a log on a disk that does not answer
// holds neither the monitor nor, at its stop, the quit.
class TimingMonitor {
public:
    using Collect = std::function<std::optional<TimingFigures>()>;
    using TakeNotice = std::function<std::string()>;
    static constexpr std::chrono::milliseconds kPeriod{1000};
    // How long a stop waits for the log's last lines: a working disk appends
    // a line in microseconds; a log is not worth more of a quit's bound.
    static constexpr std::chrono::milliseconds kLastLinesWait{250};

    TimingMonitor(juce::File logFile, Collect collect, TakeNotice takeNotice = {},
                  std::chrono::milliseconds period = kPeriod);
    ~TimingMonitor();
    TimingMonitor(const TimingMonitor&) = delete;
    TimingMonitor& operator=(const TimingMonitor&) = delete;

    void start();
    // Ends the thread within a moment and waits for the lines it made to
    // reach the log, no longer than kLastLinesWait; no line is written after
    // it returns unless the log's writer is stuck on the disk, which is then
    // left behind with those lines.
    void stop();

    // One collection and possible line, as the thread does every second; the
    // line reaches the log on the log's writer thread.
    void writeTimingLine();

private:
    struct Lines;
    void loop();
    void append(const std::string& line);

    const std::shared_ptr<Lines> lines;  // shared with the log's writer
    std::unique_ptr<HandOverThread> writer;
    Collect collect;
    TakeNotice takeNotice;
    std::chrono::milliseconds period;
    std::thread thread;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stopping = false;
};

}  // namespace lr8::app
