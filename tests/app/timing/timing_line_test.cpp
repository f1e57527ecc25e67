/*
 * Checks the log that tells, second by second, how the audio side kept up. TimingFigures holds one
 * second's measurements; worthATimingLine decides whether they deserve a line and formatTimingLine
 * writes it, both tested here on figures filled in by hand. TimingMonitor joins them: each
 * writeTimingLine asks a callback for figures, which may be absent, asks an optional second
 * callback for a notice, and appends what is worth saying. Tests that call writeTimingLine
 * themselves call stop before they count lines, as that is when the lines reach the log. The last
 * two tests run the monitor's own thread through start and stop.
 */
#include "app/timing/timing_line.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "app/timing/timing_monitor.h"

namespace lr8::app {
namespace {

// Only the time of day is filled in, which is all a line shows of it: at(9, 5, 3) prints as
// "09:05:03", padded with zeros.
std::tm at(int h, int m, int s) {
    std::tm t{};
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

// A block of 480 frames at 48000 Hz lasts 10 ms, the "/ 10.00 ms" that lines show as the
// callback's limit. Playing alone makes these figures worth a line, so tests use them where each
// second must write one.
TimingFigures playingAt48k() {
    TimingFigures f;
    f.playing = true;
    f.sampleRate = 48000.0;
    f.lastBlock = 480;
    return f;
}

TEST(TimingLine, ShowsEveryFigureInItsPlace) {
    struct Case {
        TimingFigures figures;
        std::string line;
    };
    // Figures that need rounding: 8.126 becomes 8.13 with two decimals, 33.36 becomes 33.4 with
    // one, and the load, a fraction, is shown as a percentage, 0.125 as 12.5%.
    TimingFigures busy = playingAt48k();
    busy.maxCallbackMs = 8.126;
    busy.overruns = 2;
    busy.load = 0.125;
    busy.notes = 12;
    busy.leastLeadMs = 33.36;
    busy.sequencerGapMs = 3.04;
    // Exactly halfway between two one-decimal values, and exact in binary, so the tie goes to the
    // even digit: 0.2, not 0.3.
    busy.lockWaitMs = 0.25;
    busy.guiHoldMs = 51.0;
    TimingFigures waited = playingAt48k();
    waited.longHelperWaits = 3;
    waited.longestHelperWaitMs = 4.26;
    // Copied from the figures with helper waits, so that the line has three optional parts and
    // pins their order: waits, late jobs, dropped events. In the rows without them these parts are
    // left out altogether.
    TimingFigures dropped = waited;
    dropped.lateHelperJobs = 2;
    dropped.droppedEvents = 3;
    // The device stalled 2.5 s between two callbacks, then again at the look.
    TimingFigures stalled;
    stalled.sampleRate = 48000.0;
    stalled.lastBlock = 480;
    // An ended stall and one still running are separate parts of the line and can stand together,
    // the ended one first.
    stalled.deviceStalls = 1;
    stalled.longestDeviceStallMs = 2512.34;
    stalled.deviceStalledForMs = 730.06;
    // The device's thread held 1.8 s inside a callback so far.
    TimingFigures held;
    held.sampleRate = 48000.0;
    held.lastBlock = 480;
    held.callbackHeldForMs = 1804.96;
    TimingFigures stoppedNoBlock;
    // The rate is cut to a whole number, 44100.7 to 44100, and with no block the limit shows as
    // 0.00 ms. The tiny load, 1e-8 or 1e-06%, shows that the percentage is not held to fixed
    // decimals.
    stoppedNoBlock.sampleRate = 44100.7;
    stoppedNoBlock.overruns = 1;
    stoppedNoBlock.load = 1e-8;
    const Case cases[] = {
        {playingAt48k(),
         "09:05:03 PLAY  sr 48000 block 480  callback max 0.00 / 10.00 ms, overruns 0  load 0%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms\r\n"},
        {busy,
         "09:05:03 PLAY  sr 48000 block 480  callback max 8.13 / 10.00 ms, overruns 2  load 12.5%  notes 12 least lead "
         "33.4 ms  | sequencer gap 3.0 ms, lock wait 0.2 ms, GUI holds lock 51.0 ms\r\n"},
        {waited,
         "09:05:03 PLAY  sr 48000 block 480  callback max 0.00 / 10.00 ms, overruns 0  load 0%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms  | waits on helpers 3 over 1 ms, "
         "longest 4.3 ms\r\n"},
        {dropped,
         "09:05:03 PLAY  sr 48000 block 480  callback max 0.00 / 10.00 ms, overruns 0  load 0%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms  | waits on helpers 3 over 1 ms, "
         "longest 4.3 ms  | helper jobs left late 2  | events dropped 3\r\n"},
        {stalled,
         "09:05:03 stop  sr 48000 block 480  callback max 0.00 / 10.00 ms, overruns 0  load 0%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms  | device stalls 1, longest 2512.3 ms"
         "  | device stalled, no callback for 730.1 ms\r\n"},
        {held,
         "09:05:03 stop  sr 48000 block 480  callback max 0.00 / 10.00 ms, overruns 0  load 0%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms"
         "  | device stalled, callback held for 1805.0 ms\r\n"},
        {stoppedNoBlock,
         "09:05:03 stop  sr 44100 block 0  callback max 0.00 / 0.00 ms, overruns 1  load 1e-06%  notes 0 least lead -"
         "  | sequencer gap 0.0 ms, lock wait 0.0 ms, GUI holds lock 0.0 ms\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTimingLine(c.figures, at(9, 5, 3)), c.line);
}

// A locale whose decimal separator is a comma, as many users have.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(TimingLine, WritesPointsWhateverTheGlobalLocale) {
    // The global locale belongs to the whole process, so the old one is kept and put back before
    // any check runs; left in place, the comma would reach later tests. The locale owns the facet
    // given with new and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    TimingFigures f = playingAt48k();
    f.load = 0.125;
    const std::string line = formatTimingLine(f, at(0, 0, 0));
    std::locale::global(previous);
    // Both a figure with fixed decimals and the load are looked at; a comma taken from the locale
    // would give "10,00" or "12,5%".
    EXPECT_NE(line.find("/ 10.00 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("load 12.5%"), std::string::npos) << line;
}

TEST(TimingLine, OnlyNotableSecondsAreWorthALine) {
    struct Case {
        const char* what;
        TimingFigures figures;
        bool worth;
    };
    // The base of every case but "playing". Its load, callback time and lock wait are high yet
    // earn no line, so where a copy is worth one, the single field changed in it is the reason.
    TimingFigures idle;
    idle.sampleRate = 48000.0;
    idle.load = 0.5;
    idle.maxCallbackMs = 9.0;
    idle.lockWaitMs = 400.0;  // the timer thread waiting alone is no reason
    TimingFigures overrun = idle;
    overrun.overruns = 1;
    TimingFigures gap = idle;
    // The limit itself counts: 50.0 ms is worth a line, 49.9 ms is not.
    gap.sequencerGapMs = 50.0;
    TimingFigures nearlyGap = idle;
    nearlyGap.sequencerGapMs = 49.9;
    TimingFigures gui = idle;
    gui.guiHoldMs = 50.0;
    TimingFigures waited = idle;
    waited.longHelperWaits = 1;
    TimingFigures shortWait = idle;
    // The length of a wait decides nothing by itself: with longHelperWaits still 0, no line is
    // due.
    shortWait.longestHelperWaitMs = 0.9;
    TimingFigures late = idle;
    late.lateHelperJobs = 1;
    TimingFigures dropped = idle;
    dropped.droppedEvents = 1;
    TimingFigures stallEnded = idle;
    stallEnded.deviceStalls = 1;
    TimingFigures stalledNow = idle;
    stalledNow.deviceStalledForMs = 51.0;
    TimingFigures heldNow = idle;
    heldNow.callbackHeldForMs = 51.0;
    const Case cases[] = {{"idle", idle, false},
                          {"playing", playingAt48k(), true},
                          {"overrun", overrun, true},
                          {"gap", gap, true},
                          {"short gap", nearlyGap, false},
                          {"gui hold", gui, true},
                          {"long wait on a helper", waited, true},
                          {"short wait", shortWait, false},
                          {"a job left to a late helper", late, true},
                          {"an event dropped", dropped, true},
                          {"a device stall ended", stallEnded, true},
                          {"the device stalled at the look", stalledNow, true},
                          {"a callback held at the look", heldNow, true}};
    for (const Case& c : cases) EXPECT_EQ(worthATimingLine(c.figures), c.worth) << c.what;
}

TEST(TimingMonitor, AppendsOneCrLfLinePerNotableSecondAndNothingWhenIdle) {
    const juce::File log = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("timing.log");
    (void)log.getParentDirectory().createDirectory();
    log.deleteFile();
    int calls = 0;
    // The monitor is never started, so the callback runs exactly once for each writeTimingLine
    // below and the count picks the answer: nothing, idle, then playing twice. Four calls thus
    // make two lines.
    TimingMonitor monitor(log, [&]() -> std::optional<TimingFigures> {
        ++calls;
        if (calls == 1) return std::nullopt;     // no engine yet
        if (calls == 2) return TimingFigures{};  // idle
        return playingAt48k();
    });
    monitor.writeTimingLine();
    monitor.writeTimingLine();
    EXPECT_FALSE(log.exists());
    monitor.writeTimingLine();
    monitor.writeTimingLine();
    monitor.stop();  // the lines reach the log
    const juce::String text = log.loadFileAsString();
    // The last line break is trimmed first, since fromLines would count an empty line after it.
    // The check on the line's ending therefore uses the untrimmed text.
    const juce::StringArray lines = juce::StringArray::fromLines(text.trimEnd());
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(text.endsWith(" ms\r\n"));
    EXPECT_TRUE(lines[0].contains(" PLAY  sr 48000 block 480 "));
}

TEST(TimingMonitor, SaysANoticeOnceOnItsOwnLineBeforeTheSecondsFigures) {
    const juce::File log = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("timing_notice.log");
    (void)log.getParentDirectory().createDirectory();
    log.deleteFile();
    std::vector<std::string> notices = {"the device's thread stays ordinary", ""};
    // The figures are idle every time, so whatever reaches the log comes from the notices. The
    // second callback hands out one entry per call and an empty string once the list is used up;
    // an empty notice writes nothing.
    TimingMonitor monitor(
        log, [] { return std::optional<TimingFigures>(TimingFigures{}); },
        [&notices] {
            std::string next = notices.empty() ? std::string() : notices.front();
            if (!notices.empty()) notices.erase(notices.begin());
            return next;
        });
    for (int second = 0; second < 3; ++second) monitor.writeTimingLine();
    monitor.stop();  // the lines reach the log
    const juce::StringArray lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    ASSERT_EQ(lines.size(), 1) << "an idle second writes no figures";
    EXPECT_TRUE(lines[0].endsWith(" the device's thread stays ordinary")) << lines[0];
    // The first colon of an "HH:MM:SS" stamp is at index 2.
    EXPECT_EQ(lines[0].indexOfChar(':'), 2) << "stamped with the local time";
}

// A thread started late on a busy machine writes its first line late; once its
// stop has returned, nothing more is written.
TEST(TimingMonitor, ItsThreadWritesEverySecondAndNothingAfterItsStop) {
    const juce::File log = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("timing_thread.log");
    (void)log.getParentDirectory().createDirectory();
    log.deleteFile();
    // Reads the file afresh at each call and gives 0 while it does not exist, as an empty text has
    // no lines.
    const auto lines = [&log] { return juce::StringArray::fromLines(log.loadFileAsString().trimEnd()).size(); };
    TimingMonitor monitor(log, [] { return std::optional<TimingFigures>(playingAt48k()); });
    monitor.start();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lines() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(lines(), 1) << "no line within 30 s";
    monitor.stop();
    const int written = lines();
    // Longer than one period, and the figures are worth a line every time, so a thread still
    // running would have added one by now.
    std::this_thread::sleep_for(TimingMonitor::kPeriod + std::chrono::milliseconds(200));
    EXPECT_EQ(lines(), written) << "a line was written after the stop";
}

// Its stop wakes the thread rather than waiting out the period. With a period of
// a minute, a stop that waited would take most of it, and no busy machine takes
// half of it to wake a thread.
TEST(TimingMonitor, ItsStopWakesTheThreadRatherThanWaitingOutThePeriod) {
    // With no figures and no notices there is nothing to write, so the time measured is that of
    // the stop alone.
    TimingMonitor monitor(
        juce::File(), [] { return std::optional<TimingFigures>(); }, {}, std::chrono::minutes(1));
    monitor.start();
    // A thread not yet waiting when the stop comes would pass without its wake-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto t0 = std::chrono::steady_clock::now();
    monitor.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
}

}  // namespace
}  // namespace lr8::app
