#include "app/timing/timing_monitor.h"

#include <ctime>
#include <iostream>

namespace lr8::app {

TimingMonitor::TimingMonitor(juce::File logFile, Collect collectFigures, TakeNotice notices,
                             std::chrono::milliseconds periodBetweenLines)
    : log(std::move(logFile)),
      collect(std::move(collectFigures)),
      takeNotice(std::move(notices)),
      period(periodBetweenLines) {}

TimingMonitor::~TimingMonitor() { stop(); }

void TimingMonitor::start() {
    stop();
    stopping = false;
    thread = std::thread([this] { loop(); });
}

void TimingMonitor::stop() {
    {
        const std::lock_guard<std::mutex> lock(wakeMutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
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
        std::cerr << notice << std::endl;
        append(formatNoticeLine(notice, local));
    }
    const std::optional<TimingFigures> figures = collect();
    if (figures && worthATimingLine(*figures)) append(formatTimingLine(*figures, local));
}

void TimingMonitor::append(const std::string& line) {
    // Opened, appended to and closed per line; a failed write is ignored.
    juce::FileOutputStream out(log);
    if (out.openedOk()) out.write(line.data(), line.size());
}

}  // namespace lr8::app
