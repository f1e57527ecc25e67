/*
 * Plays the preview phrases (arp, chord, melody) on a headless app whose timers run from a
 * simulated queue, and checks which notes reach the engine and when. Starting a phrase sets
 * previewMode and books timers; advancing the queue fires them, and the events land as text lines
 * in io.log. The tests read pitches back out of those lines, so the log is cleared before the
 * action to observe.
 */
#include <gtest/gtest.h>

#include <vector>

#include "json/number_text.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using Lines = std::vector<std::string>;

struct Timed {
    double ms;
    std::string what;  // "on 48", "off 48", "end"
    // Times are compared exactly, which works because run() adds whole milliseconds and those sums
    // carry no rounding.
    bool operator==(const Timed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Timed& t) { return out << t.ms << " " << t.what; }

struct PreviewLyrane : HeadlessLyrane {
    PreviewLyrane() {
        app->ensureEngine();
        // Drops whatever starting the engine logged, so that io.log[0] is the first event a test
        // causes.
        io.log.clear();
    }

    // Runs the queue in steps of `stepMs` and notes when each note starts and
    // stops and when the phrase ends.
    std::vector<Timed> run(double untilMs, double stepMs = 1) {
        std::vector<Timed> seen;
        std::size_t read = io.log.size();
        bool playing = !app->previewMode.empty();
        while (queue.now < untilMs) {
            queue.advance(stepMs);
            for (; read < io.log.size(); ++read) {
                const std::string& line = io.log[read];
                const auto parts = split(line);
                if (parts[0] != "sendEvent") continue;
                // An event line reads slot, type, pitch, velocity, time after its name, so type 0
                // at parts[2] is a start and parts[3] is the pitch. The stamp is the queue's time
                // after the step, late by up to stepMs.
                seen.push_back({queue.now, (parts[2] == "0" ? "on " : "off ") + parts[3]});
            }
            // Only the change from playing to stopped is noted, and after the step's notes, so a
            // release in the same step precedes the end.
            if (playing && app->previewMode.empty()) seen.push_back({queue.now, "end"});
            playing = !app->previewMode.empty();
        }
        return seen;
    }

    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> words;
        std::size_t at = 0;
        while (at <= line.size()) {
            const std::size_t space = line.find(' ', at);
            // On the last word space is npos and the count is huge; substr cuts it at the end of
            // the line.
            words.push_back(line.substr(at, space - at));
            if (space == std::string::npos) break;
            at = space + 1;
        }
        return words;
    }
};

TEST(PreviewPlayer, SimpleArpAt120BpmPlaysSixteenthsAndEndsAt1005Ms) {
    PreviewLyrane h;  // slot 1 is BASS: base 36 + one octave
    h.app->togglePreviewPlayer("arp");
    EXPECT_EQ(h.app->previewMode, "arp");
    // Notes start 250 ms apart and sound for 90 % of that, 225 ms; the end comes 5 ms after the
    // fourth note's span, 4 * 250 + 5 = 1005.
    const std::vector<Timed> expected = {{0, "on 48"},    {225, "off 48"}, {250, "on 55"},  {475, "off 55"},
                                         {500, "on 60"},  {725, "off 60"}, {750, "on 55"},  {975, "off 55"},
                                         {1005, "end"}};
    // The first step of run() books time 1, so the notes due at 0 show there.
    std::vector<Timed> seen = h.run(1100);
    ASSERT_FALSE(seen.empty());
    seen[0].ms = 0;
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(h.app->previewNotes.empty());
    EXPECT_EQ(h.io.log[0], "sendEvent 0 0 48 " + json::numberToString(100 / 127.0) + " 0");
}

TEST(PreviewPlayer, MusicalArpAt220BpmKeepsShortNotesAndTheChordOrder) {
    PreviewLyrane h;
    h.app->setParam("knobTempo", 220);
    h.app->startPreviewPlayer("arp", true);
    const double step = 60.0 / 220 * 0.25 * 1000;  // about 68.2 ms
    // A note lasts 0.9 of a step, about 61.4 ms: 0.01 ms before that it still sounds, and 0.02 ms
    // later it is gone.
    h.queue.advance(step * 0.9 - 0.01);
    EXPECT_EQ(h.app->previewNotes, std::vector<int>{48});
    h.queue.advance(0.02);
    EXPECT_TRUE(h.app->previewNotes.empty());
    h.queue.advance(40 * step);
    std::vector<int> starts;
    for (const std::string& line : h.io.calls("sendEvent 0 0")) starts.push_back(std::stoi(PreviewLyrane::split(line)[3]) - 48);
    ASSERT_EQ(starts.size(), 32u);
    EXPECT_EQ(std::vector<int>(starts.begin() + 8, starts.begin() + 16), (std::vector<int>{-4, 0, 3, 8, 3, 0, -4, 0}));
    EXPECT_TRUE(h.app->previewMode.empty());
}

TEST(PreviewPlayer, BaseNoteFollowsTheRoleExceptForChords) {
    struct Case {
        int slot;
        const char* mode;
        int first;
    };
    const Case cases[] = {{2, "melody", 72}, {0, "melody", 48}, {1, "melody", 60}, {3, "melody", 60},
                          {0, "chord", 60},  {2, "chord", 60}};
    for (const Case& c : cases) {
        PreviewLyrane h;
        h.app->setActiveSlot(c.slot);
        h.io.log.clear();
        h.app->startPreviewPlayer(c.mode, false);
        // Notes go out from timers even at the very start; advancing by 0 fires those due now
        // without moving time.
        h.queue.advance(0);
        ASSERT_FALSE(h.io.log.empty());
        EXPECT_EQ(std::stoi(PreviewLyrane::split(h.io.log[0])[3]), c.first) << c.mode << " on slot " << c.slot;
    }
}

TEST(PreviewPlayer, TogglingStopsOrSwitchesAndReleasesSoundingNotes) {
    PreviewLyrane h;
    h.app->togglePreviewPlayer("chord");
    h.queue.advance(10);
    EXPECT_EQ(h.app->previewNotes, (std::vector<int>{60, 63, 67}));  // a chord starts in interval order
    h.io.log.clear();
    h.app->togglePreviewPlayer("arp");  // another mode: stop, then start from the beginning
    h.queue.advance(0);
    EXPECT_EQ(h.io.calls("sendEvent 0 1"), (Lines{"sendEvent 0 1 60 0 0", "sendEvent 0 1 63 0 0", "sendEvent 0 1 67 0 0"}));
    EXPECT_EQ(h.app->previewMode, "arp");
    h.app->togglePreviewPlayer("arp");  // the same mode: stop
    EXPECT_TRUE(h.app->previewMode.empty());
    EXPECT_TRUE(h.app->previewTimers.empty());
    EXPECT_TRUE(h.app->previewNotes.empty());
    h.io.log.clear();
    // Longer than the 1005 ms a simple arp lasts, so a timer left behind would have fired.
    h.queue.advance(2000);
    EXPECT_TRUE(h.io.calls("sendEvent").empty());  // no timer of the stopped phrase is left

    h.app->startPreviewPlayer("drone", false);  // unknown mode: nothing
    EXPECT_TRUE(h.app->previewMode.empty());
    EXPECT_TRUE(h.app->previewTimers.empty());
}

TEST(PreviewPlayer, OctaveStaysInRangeAndRestartsAPlayingPhrase) {
    PreviewLyrane h;
    h.app->setPreviewOctave(9);
    EXPECT_EQ(h.app->previewOctave, 3);
    h.app->setPreviewOctave(-7);
    EXPECT_EQ(h.app->previewOctave, -2);
    h.app->setPreviewOctave(1);
    h.app->startPreviewPlayer("melody", false);
    // At 300 ms the note sounding is 51, three semitones above the first note 48, and the restart
    // has to release it before playing 36.
    h.queue.advance(300);
    h.io.log.clear();
    h.app->setPreviewOctave(0);  // OCT - while MELODY plays: from the start, an octave lower
    h.queue.advance(0);
    EXPECT_EQ(h.app->previewMode, "melody");
    EXPECT_EQ(h.io.log, (Lines{"sendEvent 0 1 51 0 0", "sendEvent 0 0 36 " + json::numberToString(100 / 127.0) + " 0"}));
    h.app->previewMusical = true;  // switching SIMPLE / MUSICAL leaves the phrase playing
    EXPECT_EQ(h.app->previewMode, "melody");
}

}  // namespace
}  // namespace lr8::app
