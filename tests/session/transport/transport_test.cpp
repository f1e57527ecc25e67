#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/headless_lyrane.h"
#include "support/played_events.h"

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;
constexpr double kTick120 = 1.0 / 48;  // seconds per tick at 120 BPM
constexpr double kStep120 = 6 * kTick120;

// A headless object whose engine clock is the queue's, with the played events
// collected, started at engine time 10 s.
struct Sequencer : test::HeadlessLyrane {
    Sequencer() {
        app->playedSink = played.sink();
        queue.advance(10000);
    }
    model::Pattern& pattern(int slot, int n) { return *app->slots[slot].original[static_cast<std::size_t>(n - 1)]; }
    void addNote(int slot, int n, double s, double l, double p, double v = 1, double r = 0) {
        auto note = std::make_shared<model::Note>();
        note->s = s;
        note->l = l;
        note->p = p;
        note->v = v;
        note->r = r;
        pattern(slot, n).part.usesNotes = true;
        pattern(slot, n).part.notes.push_back(note);
    }
    std::vector<Event> of(int type) const {
        std::vector<Event> found;
        for (const Event& e : played.events) {
            if (e.type == type) found.push_back(e);
        }
        return found;
    }
    test::PlayedEvents played;
};

TEST(Transport, StartBooksTheTicksOfTheNextTenthOfASecond) {
    Sequencer s;
    s.app->startPlayback();
    EXPECT_EQ(s.app->tickTimers.size(), 5u);
    EXPECT_DOUBLE_EQ(s.app->nextTickTime, 10.0 + 5 * kTick120);
    EXPECT_TRUE(s.app->engineLive);
    EXPECT_EQ(s.hooks.calls("playingChanged"), std::vector<std::string>{"playingChanged 1"});

    s.queue.advance(1000);
    const std::vector<Event> steps = s.of(Event::Step);
    ASSERT_GE(steps.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(steps[k].time, 10.0 + k * kStep120 + 0.03, 1e-9) << k;
        EXPECT_EQ(steps[k].count, static_cast<double>(k));
    }
    // 1 s of 24 ticks per beat at 120 BPM, plus the ticks booked ahead that fell due.
    EXPECT_NEAR(s.app->tickCount, 48, 1);
}

TEST(Transport, StalledBookingPlaysEveryMissedTickWithItsOwnTime) {
    test::HeadlessLyrane h;
    test::PlayedEvents played;
    h.io.clock = nullptr;  // the engine's clock runs on while the timers stall
    h.io.time = 10;
    h.app->playedSink = played.sink();
    h.app->startPlayback();
    // The timer thread stalls for 1 s: the engine and the queue both move on.
    h.io.time = 11;
    h.queue.advance(1000);
    // Ticks 10 + i/48 below 11.1: i = 0..52, none lost, none doubled, and the
    // ticks booked before the stall still play before the missed ones.
    EXPECT_EQ(h.app->tickCount, 53);
    std::vector<double> stepTimes;
    for (const auto& e : played.events) {
        if (e.type == Event::Step) stepTimes.push_back(e.time);
    }
    ASSERT_EQ(stepTimes.size(), 9u);  // 53 ticks = 8 whole steps and the start of the ninth
    for (std::size_t k = 0; k < stepTimes.size(); ++k) EXPECT_NEAR(stepTimes[k], 10.03 + k * kStep120, 1e-9);
}

TEST(Transport, StepCountAndPassFollowTheLoopWindow) {
    Sequencer s;
    s.pattern(0, 1).length = 4;
    s.app->startPlayback();
    s.queue.advance(8 * kStep120 * 1000);
    std::vector<std::string> lines;
    for (const Event& e : s.of(Event::Step)) {
        lines.push_back("p" + std::to_string(int(e.pattern)) + " c" + std::to_string(int(e.count)) + " x" +
                        std::to_string(int(e.pass)));
    }
    lines.resize(8);
    EXPECT_EQ(lines, (std::vector<std::string>{"p1 c0 x0", "p1 c1 x0", "p1 c2 x0", "p1 c3 x1", "p1 c4 x1", "p1 c5 x1",
                                               "p1 c6 x1", "p1 c7 x2"}));
    EXPECT_EQ(s.app->play->cursor.step, 4);  // after steps 1, 2, 3, 4, 1, 2, 3, 4
}

TEST(Transport, CueFollowsTheEditedPatternOrTheNextChain) {
    struct Case {
        bool next;
        double loopLo, loopHi;
        double playing;
        double edited;
        std::optional<double> cue;
    };
    const Case cases[] = {
        {true, 3, 5, 5, 1, 3}, {true, 3, 5, 9, 1, 3}, {true, 3, 5, 4, 1, 5},
        {false, 1, 16, 2, 7, 7}, {false, 1, 16, 2, 2, std::nullopt},
        {true, 0, 40, 16, 1, std::nullopt},  // a LOOP start that names no pattern cues nothing
    };
    for (const Case& c : cases) {
        Sequencer s;
        s.app->nextChain = c.next;
        s.app->loopLo = c.loopLo;
        s.app->loopHi = c.loopHi;
        s.app->editingSeq = c.playing;
        s.app->startPlayback();
        s.app->editingSeq = c.edited;
        s.queue.advance(1);  // the first tick
        EXPECT_EQ(s.app->play->cursor.cue, c.cue) << c.next << " " << c.playing << " " << c.edited;
    }
}

TEST(Transport, EditedPatternPlaysFromItsFirstStepAtThePassEnd) {
    Sequencer s;
    for (int n : {2, 7}) s.pattern(0, n).length = 2;
    s.app->editingSeq = 2;
    s.app->startPlayback();
    s.app->editingSeq = 7;
    s.queue.advance(4 * kStep120 * 1000);
    std::vector<std::string> lines;
    for (const Event& e : s.of(Event::Step)) {
        lines.push_back("p" + std::to_string(int(e.pattern)) + " c" + std::to_string(int(e.count)));
    }
    lines.resize(4);
    EXPECT_EQ(lines, (std::vector<std::string>{"p2 c0", "p2 c1", "p7 c0", "p7 c1"}));

    // NEXT on, LOOP 7..8: pattern 7, then 8, then back to 7.
    s.app->toggleNextChain();
    s.app->setLoopRange(7, 8);
    s.pattern(0, 8).length = 2;
    s.played.events.clear();
    s.queue.advance(6 * kStep120 * 1000);
    lines.clear();
    for (const Event& e : s.of(Event::Step)) lines.push_back("p" + std::to_string(int(e.pattern)));
    lines.resize(6);
    // Pattern 7 had ended a pass: it plays one more, then the chain moves on.
    EXPECT_EQ(lines, (std::vector<std::string>{"p7", "p7", "p8", "p8", "p7", "p7"}));
}

TEST(Transport, NoteTimesForWholeFractionalAndDividedNotes) {
    struct Case {
        const char* what;
        double s, l, v, r;
        std::vector<std::pair<const char*, double>> expected;  // event and time after the first step's T
    };
    const double T = 0;
    const Case cases[] = {
        {"whole step", 0, 1, 1, 0, {{"on 127", T}, {"off", T + kStep120}}},
        {"half a step", 3, 0.5, 1, 0, {{"on 127", 3 * kStep120}, {"off", 3 * kStep120 + 0.0585}}},
        {"starts inside a step", 2.5, 1, 1, 0, {{"on 127", 2 * kStep120 + 0.0625}, {"off", 2 * kStep120 + 0.0625 + 0.121}}},
        {"velocity 0.5", 0, 1, 0.5, 0, {{"on 64", T}, {"off", T + kStep120}}},
        {"four strikes", 0, 1, 1, 4,
         {{"on 127", T}, {"off", 0.03125 - 0.0078125}, {"on 127", 0.03125}, {"off", 0.0625 - 0.0078125},
          {"on 127", 0.0625}, {"off", 0.09375 - 0.0078125}, {"on 127", 0.09375}, {"off", kStep120}}},
    };
    for (const Case& c : cases) {
        Sequencer s;
        s.addNote(1, 1, c.s, c.l, 60, c.v, c.r);
        s.app->startPlayback();
        s.queue.advance(6 * kStep120 * 1000);
        const double start = 10.03;
        std::vector<std::pair<std::string, double>> seen;
        for (const Event& e : s.played.events) {
            if (e.type == Event::NoteOn) seen.push_back({"on " + std::to_string(int(e.velocity)), e.time - start});
            if (e.type == Event::NoteOff) seen.push_back({"off", e.time - start});
            if (e.type == Event::NoteOn || e.type == Event::NoteOff) {
                EXPECT_EQ(e.slot, 1) << c.what;
            }
        }
        ASSERT_EQ(seen.size(), c.expected.size()) << c.what;
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].first, c.expected[k].first) << c.what << " #" << k;
            EXPECT_NEAR(seen[k].second, c.expected[k].second, 1e-9) << c.what << " #" << k;
        }
        // What the sink heard also reached the engine, velocity as 0..1.
        EXPECT_EQ(s.io.calls("sendEvent 1 0 60 " + json::numberToString(c.v == 0.5 ? 64 / 127.0 : 1)).size(),
                  static_cast<std::size_t>(c.r > 1 ? c.r : 1))
            << c.what;
    }
}

TEST(Transport, RepeatedPitchIsReleasedBeforeItStartsAgainAndRecordedNotesNeverPlay) {
    Sequencer s;
    s.addNote(0, 1, 0, 2, 60);
    s.addNote(0, 1, 1, 1, 60);
    s.addNote(0, 1, 2, 1, 64);
    s.pattern(0, 1).part.notes.back()->rec = true;
    s.addNote(0, 1, 2, 1, NAN);  // a pitch that is no number is never sent
    s.app->startPlayback();
    s.queue.advance(3 * kStep120 * 1000);
    std::vector<std::string> order;
    for (const Event& e : s.played.events) {
        if (e.type == Event::NoteOn) order.push_back("on " + std::to_string(e.note));
        if (e.type == Event::NoteOff) order.push_back("off " + std::to_string(e.note));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"on 60", "off 60", "on 60", "off 60"}));
}

TEST(Transport, SilencedSlotPlaysNothingNewButReleasesOnTime) {
    Sequencer s;
    s.addNote(2, 1, 0, 2, 60);
    s.addNote(2, 1, 1, 1, 62);
    s.app->startPlayback();
    s.queue.advance(1);
    EXPECT_EQ(s.io.calls("sendEvent 2 0").size(), 1u);
    s.io.log.clear();
    s.app->setSlotMuted(2, true);
    s.queue.advance(3 * kStep120 * 1000);
    EXPECT_TRUE(s.io.calls("sendEvent 2 0").empty());  // nothing new
    const auto offs = s.io.calls("sendEvent 2 1 60");  // the held note still ends on time
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_NEAR(std::stod(offs[0].substr(offs[0].rfind(' '))), 10.03 + 2 * kStep120, 1e-9);
}

TEST(Transport, DrumLaneSoloAndMute) {
    Sequencer s;
    model::Pattern& p = s.pattern(0, 1);
    for (int lane : {0, 1, 7}) {
        p.drums[lane].used = true;
        p.drums[lane].on[0] = true;
        p.drums[lane].velocity[0] = 0.5 + lane * 0.01;
    }
    s.app->laneSolo[0] = s.app->laneSolo[1] = true;
    s.app->laneMute[1] = true;  // a muted soloed lane stays silent
    s.app->startPlayback();
    s.queue.advance(kStep120 * 1000);
    EXPECT_EQ(s.played.lines(Event::DrumHit), std::vector<std::string>{"hit 0 0.5 @10.03"});
    EXPECT_EQ(s.io.calls("triggerDrum"), std::vector<std::string>{"triggerDrum 0 10.03 0.5"});
    EXPECT_EQ(s.hooks.calls("drumStepPlayed").front(), "drumStepPlayed 0");
}

TEST(Transport, StopBackAndRecording) {
    Sequencer s;
    s.addNote(0, 1, 0, 4, 60);
    s.app->recording = true;
    s.app->startPlayback();
    s.queue.advance(200);
    s.hooks.log.clear();
    s.app->stopPlayback();
    EXPECT_FALSE(s.app->recording);
    EXPECT_EQ(s.hooks.log, (std::vector<std::string>{"transportOptionsChanged", "selectedStepChanged",
                                                     "playingChanged 0", "selectionChanged", "selectionChanged",
                                                     "changed", "drumStepPlayed -1", "playheadMoved"}));
    EXPECT_EQ(s.played.events.back().type, Event::NoteOff);  // STOP released the held note at once
    EXPECT_TRUE(s.app->tickTimers.empty());
    EXPECT_EQ(s.app->clockTimer, 0);
    const double ticks = s.app->tickCount;
    s.queue.advance(500);
    EXPECT_EQ(s.app->tickCount, ticks);

    s.app->rewind();  // stopped: stays stopped at pattern 1
    EXPECT_FALSE(s.app->transportRunning());
    EXPECT_EQ(s.app->play->cursor.pattern, 1);
    s.app->editingSeq = 3;
    s.app->startPlayback();
    s.queue.advance(300);
    s.app->rewind();  // running: goes on from pattern 1 at the next tick
    EXPECT_TRUE(s.app->transportRunning());
    s.played.events.clear();
    s.queue.advance(1);
    s.queue.advance(kStep120 * 1000);
    ASSERT_FALSE(s.of(Event::Step).empty());
    EXPECT_EQ(s.of(Event::Step).front().pattern, 1);
    EXPECT_EQ(s.of(Event::Step).front().count, 0);
}

TEST(Transport, SlotsWalkTheirOwnWindowsAtTheMastersPace) {
    Sequencer s;
    s.pattern(1, 1).length = 3;
    s.pattern(2, 1).direction = model::kReverse;
    s.app->startPlayback();
    std::vector<double> slot2, slot3;
    for (int k = 0; k < 5; ++k) {
        s.queue.advance(kStep120 * 1000);
        slot2.push_back(s.app->slotPlayStep(1));
        slot3.push_back(s.app->slotPlayStep(2));
    }
    EXPECT_EQ(slot2, (std::vector<double>{1, 2, 3, 1, 2}));
    EXPECT_EQ(slot3, (std::vector<double>{1, 16, 15, 14, 13}));
    s.app->setActiveSlot(1);
    EXPECT_EQ(s.app->playheadStep(s.pattern(1, 1)), 2);
    EXPECT_EQ(s.app->playCursorAt(5).pattern, 5);
}

// SYNC in the sequencer panel and in the drum panel is one operation: the roll
// and the drum grid follow the playing pattern together or stay together, the
// grid's shown pattern is read after the drum flag moved, and the views hear
// of it once the state is whole.
TEST(Transport, FollowPlaybackMovesTheRollAndTheDrumGridTogether) {
    Sequencer s;
    s.app->editingSeq = 3;
    s.app->startPlayback();
    s.app->play->cursor.pattern = 7;
    struct Case {
        bool follows;
        double drumsShow;
    };
    const Case cases[] = {{false, 3}, {true, 7}, {false, 3}};
    for (const Case& c : cases) {
        s.hooks.log.clear();
        s.app->toggleFollowPlayback();
        EXPECT_EQ(s.app->followPlayback, c.follows);
        EXPECT_EQ(s.app->drumSync, c.follows);
        EXPECT_EQ(s.app->drumPatternShown, c.drumsShow) << "follows " << c.follows;
        EXPECT_EQ(s.app->rollPatternNumber(), c.drumsShow) << "follows " << c.follows;
        EXPECT_EQ(s.hooks.log, (std::vector<std::string>{"notesChanged", "changed"}));
    }
    s.app->drumSync = true;  // a session stored with the flags apart is joined again
    s.app->toggleFollowPlayback();
    EXPECT_TRUE(s.app->followPlayback);
    EXPECT_TRUE(s.app->drumSync);
}

}  // namespace
}  // namespace lr8::app
