#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/timing/timing_monitor.h"
#include "support/temp_folder.h"

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

// The lines in the log so far, each ending in "\r\n".
int linesIn(const juce::File& log) {
    const std::string text = log.loadFileAsString().toStdString();
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

// The monitor's thread makes a line every millisecond while the test's own
// thread, as the one that owns the monitor, makes lines of its own and
// restarts it 20 times, and the collection the lines are made of is fed by
// a thread of its own (run under ThreadSanitizer by make test-tsan). Every
// line made before a stop reaches the log once and whole: none is lost with
// the writer thread the stop ends, none is written twice.
TEST(TimingLogThreads, LinesAppendedFromSeveralThreadsWhileTheOwnerStopsItStress) {
    constexpr int kRestarts = 20;
    constexpr int kOwnLinesPerRun = 25;
    const test::TempFolder temp;
    const juce::File log(juce::String(temp.path().string()) + "/timing.log");
    std::atomic<int> overruns{0};
    std::atomic<int> made{0};
    std::atomic<int> notices{0};
    std::atomic<bool> playing{true};
    std::thread device([&] {
        while (playing) {
            ++overruns;
            std::this_thread::yield();
        }
    });
    TimingMonitor monitor(
        log,
        [&]() -> std::optional<TimingFigures> {
            TimingFigures figures;
            figures.sampleRate = 48000;
            figures.overruns = 1 + overruns.exchange(0) % 1000;  // worth a line, every time
            ++made;
            return figures;
        },
        [&]() -> std::string {
            if (made.load() % 200 != 7) return {};
            ++notices;
            return "a refused priority, said once";
        },
        1ms);

    for (int run = 1; run <= kRestarts; ++run) {
        monitor.start();
        for (int line = 0; line < kOwnLinesPerRun; ++line) monitor.writeTimingLine();
        monitor.stop();
        // The stop waits a moment for the last lines; a host that stalls the
        // writer longer leaves it behind, still writing them.
        const int expected = made.load() + notices.load();
        int lines = 0;
        for (int look = 0; look < 1000 && (lines = linesIn(log)) < expected; ++look) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(lines, expected) << "run " << run << ": lines made before the stop lost, or one written twice";
        EXPECT_GE(made.load(), run * kOwnLinesPerRun);
    }
    playing = false;
    device.join();
    const juce::String text = log.loadFileAsString();
    EXPECT_TRUE(text.endsWith("\r\n")) << "a line cut short";
}

}  // namespace
}  // namespace lr8::app
