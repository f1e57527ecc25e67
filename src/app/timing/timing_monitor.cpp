#include "app/timing/timing_monitor.h"

#include <ctime>
#include <utility>

#include "session/runtime/standard_error.h"

namespace lr8::app {

// The lines on their way to the log, and the log; each round of the log's
// writer appends all that wait.
struct TimingMonitor::Lines {
    juce::File log;
    std::mutex mutex;
    std::string waiting;  // guarded by mutex

    std::optional<std::string> appendWaiting() {
        std::string text;
        {
            const std::lock_guard<std::mutex> guard(mutex);
            text.swap(waiting);
        }
        if (text.empty()) return std::nullopt;
        // Opened, appended to and closed per round; a failed write is ignored.
        juce::FileOutputStream out(log);
        if (out.openedOk()) out.write(text.data(), text.size());
        return std::nullopt;
    }
};

TimingMonitor::TimingMonitor(juce::File logFile, Collect collectFigures, TakeNotice notices,
                             std::chrono::milliseconds periodBetweenLines)
    : lines(std::make_shared<Lines>()),
      writer(std::make_unique<HandOverThread>()),
      collect(std::move(collectFigures)),
      takeNotice(std::move(notices)),
      period(periodBetweenLines) {
    lines->log = std::move(logFile);
}

TimingMonitor::~TimingMonitor() { stop(); }

void TimingMonitor::start() {
    stop();
    stopping = false;
    writer = std::make_unique<HandOverThread>();
    thread = std::thread([this] { loop(); });
}

void TimingMonitor::stop() {
    {
        const std::lock_guard<std::mutex> lock(wakeMutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    writer->stop(kLastLinesWait);
}

void TimingMonitor::loop() {
    std::unique_lock<std::mutex> lock(wakeMutex);
    while (!stopping) {
        wake.wait_for(lock, period, [this] { return stopping; });
        if (stopping) break;
        lock.unlock();
        writeTimingLine();
        lock.lock();
    }
}

void TimingMonitor::writeTimingLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string notice = takeNotice ? takeNotice() : std::string();
    if (!notice.empty()) {
        // Standard error may be a pipe nobody reads: the line waits in its queue.
        tellStandardError(notice);
        append(formatNoticeLine(notice, local));
    }
    const std::optional<TimingFigures> figures = collect();
    if (figures && worthATimingLine(*figures)) append(formatTimingLine(*figures, local));
}

void TimingMonitor::append(const std::string& line) {
    {
        const std::lock_guard<std::mutex> guard(lines->mutex);
        lines->waiting += line;
    }
    writer->handOver([waiting = lines] { return waiting->appendWaiting(); });
}

}  // namespace lr8::app
