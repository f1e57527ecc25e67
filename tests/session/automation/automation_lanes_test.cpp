/*
 * Exercises automation lanes, which hold one optional value per step of a pattern, normalised to
 * 0..1 over the parameter's range. Knob moves go in through setParam and are written at the
 * playing step while playback and recording are on, or while the knob is armed. Playback takes the
 * values out again, sets the parameters and emits AutomationValue events. The Lanes fixture drives
 * this on a fake clock, and the tests read the patterns, the played events and the hook log. Most
 * tests need a lane added first, since without one a move is generally not recorded and nothing is
 * played back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "model/storage/pattern_json.h"
#include "session/automation/lane_value.h"
#include "support/clock_ticks.h"
#include "support/headless_lyrane.h"
#include "support/played_events.h"

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;
using test::kNaN;

// A headless object on the fake clock at queue time 10 s, engine live, with
// the played events collected.
struct Lanes : test::HeadlessLyrane {
    Lanes() {
        queue.advance(10000);
        app->ensureEngine();
        app->playedSink = played.sink();
    }
    // Slots count from 0 but pattern numbers from 1, so pattern(0, 1) is the first pattern of the
    // first slot. Nothing checks the range.
    model::Pattern& pattern(int slot, int n) { return *app->slots[slot].original[static_cast<std::size_t>(n - 1)]; }
    // Null when the pattern holds no values for the id, which the tests use as the sign that
    // nothing was recorded.
    const model::AutomationPoints* points(int slot, int n, const std::string& id) {
        return pattern(slot, n).findAutomationLane(id);
    }
    double value(const std::string& id) { return app->findParam(id)->value; }
    // Six ticks make a step: after 1 tick the position is on step 1, after 7 on step 2, and 24
    // ticks play four steps.
    void ticks(double n) { test::runTicks(*app, queue, n); }
    void playAndRecord() {
        app->startPlayback();
        app->setRecording(true);
    }
    std::vector<Event> automationEvents() const {
        std::vector<Event> found;
        for (const Event& e : played.events) {
            if (e.type == Event::AutomationValue) found.push_back(e);
        }
        return found;
    }
    test::PlayedEvents played;
};

TEST(AutomationRegistry, ListsTheKnobsInOrderAndKeepsTheirOwnChangeFunctions) {
    Lanes l;
    Lyrane& a = *l.app;
    EXPECT_EQ(a.automatableIds,
              (std::vector<std::string>{"knobPitchBend", "knobModWheel", "knobDrumEchoDiv", "knobDrumEchoFb",
                                        "knobDrumEchoTone", "knobDrumEchoWow", "knobDrumEchoWet", "knobDrumEchoOn",
                                        "knobPadToneX", "knobPadToneY", "knobPadSpaceX", "knobPadSpaceY",
                                        "knobPadMotionX", "knobPadMotionY", "knobPadShapeX", "knobPadShapeY"}));
    const AutomatableParam& wheel = a.automatableParams.at("knobModWheel");
    EXPECT_EQ(wheel.fullName, "PERF MOD WHEEL");
    EXPECT_EQ(wheel.param, a.findParam("knobModWheel"));
    EXPECT_EQ(a.automatableParams.at("knobPadShapeY").fullName, "SHAPE SOFT / SHARP");

    a.registerAutomatable("noSuchKnob", "X", "Y");  // a parameter that does not exist is left out
    // Registering a known id again must not list it twice, so the count stays at 16.
    a.registerAutomatable("knobPitchBend", "BEND", "PERF");
    EXPECT_EQ(a.automatableIds.size(), 16u);
    EXPECT_EQ(a.automatableParams.count("noSuchKnob"), 0u);

    // The wrapped change function still does the parameter's own work first.
    a.setParam("knobModWheel", 0.5);
    EXPECT_EQ(a.modWheel, 50);
    EXPECT_EQ(l.stored("modWheel"), "0.5");
}

TEST(AutomationLanes, NewLanesTakeAHueAwayFromTheOthers) {
    struct Case {
        std::vector<double> hues;
        double draw;
        double hue;
    };
    // In the third case 10 is too near 0 and moves to 57, which is taken, and then to 104. In the
    // fourth, 20 is only 30 degrees from 350 across the wrap. In the last, 24 moves of 47 lead to
    // 10 + 1128 = 1138, which is 58 after three full circles.
    const Case cases[] = {
        {{}, 10, 10},
        {{0}, 10, 57},  // within 40 degrees of 0: moved on by 47
        {{0, 57}, 10, 104},
        {{350}, 20, 67},                                      // the circle wraps
        {{0, 40, 80, 120, 160, 200, 240, 280, 320}, 10, 58},  // no room: 24 moves, then taken as it is
    };
    for (const Case& c : cases) {
        Lanes l;
        // Pushed in directly rather than through addLane, so that the hues are exactly those of
        // the case.
        for (double hue : c.hues) l.app->lanes.push_back({"other", "step", 0, hue, ""});
        // Scaled by 360 and cut to a whole degree this gives the drawn number back; the added half
        // keeps rounding errors away from the edge.
        l.app->random = [draw = c.draw] { return (draw + 0.5) / 360; };
        ASSERT_TRUE(l.app->addLane("knobModWheel"));
        const LaneInfo& lane = l.app->lanes.back();
        EXPECT_EQ(lane.hue, c.hue) << c.hues.size();
        EXPECT_EQ(lane.color, "hsl(" + std::to_string(static_cast<int>(c.hue)) + ", 72%, 62%)");
        EXPECT_EQ(lane.mode, "step");
    }
    Lanes l;
    EXPECT_TRUE(l.app->addLane("knobPadToneX"));
    EXPECT_FALSE(l.app->addLane("knobPadToneX"));
    EXPECT_FALSE(l.app->addLane("knobTempo"));  // a parameter, but not automatable
    EXPECT_FALSE(l.app->addLane("noSuchKnob"));
    EXPECT_EQ(l.app->lanes.size(), 1u);
    // The three refused calls tell the page nothing.
    EXPECT_EQ(l.hooks.calls("lanesChanged").size(), 1u);
}

TEST(AutomationLanes, LaneValueAtHoldsOrInterpolatesRoundTheLoop) {
    struct Case {
        std::map<int, double> set;
        const char* mode;
        int index;
        std::optional<double> value;
    };
    const std::map<int, double> two = {{0, 0.2}, {4, 0.6}};
    // At index 2 the line is halfway from 0.2 to 0.6, hence 0.4. At index 6 it has gone 2 of the
    // 12 steps from index 4 round to index 0, which gives about 0.533. A lone point counts for the
    // whole loop, even before its own index. No points, or an index outside 0..15, gives no value.
    const Case cases[] = {
        {two, "smooth", 2, 0.4},
        {two, "smooth", 6, 0.6 + (0.2 - 0.6) * 2 / 12},  // the line wraps from index 4 to index 0
        {two, "smooth", 4, 0.6},
        {two, "step", 3, 0.2},
        {two, "step", 4, 0.6},
        {two, "step", 15, 0.6},
        {two, "step", 0, 0.2},
        {two, "", 2, 0.2},  // any mode but "smooth" holds
        {{{7, 0.3}}, "smooth", 0, 0.3},
        {{{7, 0.3}}, "step", 15, 0.3},
        {{}, "step", 3, std::nullopt},
        {two, "smooth", 16, std::nullopt},
        {two, "step", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        model::AutomationPoints points{};
        for (const auto& [i, v] : c.set) points[static_cast<std::size_t>(i)] = {v, true};
        const std::optional<double> got = laneValueAt(points, c.mode, c.index);
        // Stops the test on a mismatch, so that c.value is never read below while empty.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.mode << " " << c.index;
        if (got) {
            EXPECT_NEAR(*got, *c.value, 1e-12) << c.mode << " " << c.index;
        }
    }
}

TEST(AutomationLanes, KnobMovesWithRecAndPlayAreWrittenAtThePlayingStep) {
    Lanes l;
    l.app->addLane("knobPitchBend");
    l.playAndRecord();
    l.ticks(7);  // step 2
    // Drops the messages of the setup, so that only those of the two moves are compared.
    l.hooks.log.clear();
    l.app->setParam("knobPitchBend", 0.5);
    l.app->setParam("knobPitchBend", -0.5);
    const model::AutomationPoints* points = l.points(0, 1, "knobPitchBend");
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE((*points)[1].set);
    // Both moves fall on step 2, index 1, and the later one wins: (-0.5 + 1) / 2 = 0.25.
    EXPECT_EQ((*points)[1].value, 0.25);  // normalised to the range -1..1
    EXPECT_FALSE((*points)[0].set);
    // The number at the end is 1 for the write that fills the empty step and 0 for the one that
    // replaces its value.
    EXPECT_EQ(l.hooks.calls("laneValuesChanged"),
              (std::vector<std::string>{"laneValuesChanged knobPitchBend 1", "laneValuesChanged knobPitchBend 0"}));
    EXPECT_EQ(l.app->lanes[0].lastMove, std::floor(l.queue.base + l.queue.now));

    // A NaN is kept as NaN; a parameter with no range is never recorded.
    l.app->setParam("knobPitchBend", kNaN);
    EXPECT_TRUE((*points)[1].set);
    EXPECT_TRUE(std::isnan((*points)[1].value));
    // Lower and upper limit are both 0.5, so normalising a value would mean dividing by a range of
    // zero.
    l.app->addParam("knobFlat", 0.5, 0.5, 0.5, 0, {}, {});
    l.app->registerAutomatable("knobFlat", "FLAT", "TEST");
    ASSERT_TRUE(l.app->addLane("knobFlat"));
    l.app->setParam("knobFlat", 0.7);
    EXPECT_EQ(l.points(0, 1, "knobFlat"), nullptr);
}

TEST(AutomationLanes, ADrumKitSettingTheEchoIsNoKnobMove) {
    Lanes l;
    l.app->addLane("knobDrumEchoWet");
    l.playAndRecord();
    l.ticks(1);
    l.app->applyDrumKit(0);
    EXPECT_EQ(l.value("knobDrumEchoWet"), 0.2);
    EXPECT_EQ(l.points(0, 1, "knobDrumEchoWet"), nullptr);
    // The same knob moved by setParam is recorded, which shows that recording was on when the
    // kit's change was left out.
    l.app->setParam("knobDrumEchoWet", 0.5);
    EXPECT_NE(l.points(0, 1, "knobDrumEchoWet"), nullptr);
}

TEST(AutomationLanes, WithRecOnTheKnobWinsForAQuarterSecondAfterAMove) {
    struct Case {
        bool rec;
        double afterMs;
        double bend;
    };
    // The lane holds -1 at every step; the knob is moved to 0.5.
    const Case cases[] = {{true, 240, 0.5}, {true, 400, -1}, {false, 240, -1}};
    for (const Case& c : cases) {
        Lanes l;
        l.app->addLane("knobPitchBend");
        // Lane values are normalised, so 0 stands for the lower end of the range, -1. The pattern
        // is given by number from 1, the step by index from 0.
        for (int s = 0; s < 16; ++s) l.app->setLaneStep("knobPitchBend", 1, s, 0);
        l.app->startPlayback();
        l.app->setRecording(c.rec);
        l.ticks(1);
        l.app->setParam("knobPitchBend", 0.5);
        // 240 ms lies inside the hold of 250 ms and 400 ms beyond it. The case without REC shows
        // that the lane does play within 240 ms, so in the first case it is the hold that keeps
        // 0.5.
        l.queue.advance(c.afterMs);
        EXPECT_EQ(l.value("knobPitchBend"), c.bend) << c.rec << " " << c.afterMs;
    }
}

TEST(AutomationLanes, OnlyACharacterPadAxisGetsItsLaneFromALiveMove) {
    struct Case {
        bool play;
        bool rec;
        std::vector<std::string> lanes;
    };
    const Case cases[] = {{true, true, {"knobPadToneX"}}, {true, false, {}}, {false, true, {}}};
    for (const Case& c : cases) {
        Lanes l;
        if (c.play) l.app->startPlayback();
        l.app->setRecording(c.rec);
        l.ticks(1);
        l.app->setParam("knobPadToneX", 0.5);
        // Moved under the same conditions as the pad axis, but it neither gets a lane nor leaves
        // values in the pattern.
        l.app->setParam("knobModWheel", 0.3);
        std::vector<std::string> ids;
        for (const LaneInfo& lane : l.app->lanes) ids.push_back(lane.id);
        EXPECT_EQ(ids, c.lanes) << c.play << c.rec;
        EXPECT_EQ(l.points(0, 1, "knobModWheel"), nullptr);
        if (c.lanes.empty()) continue;
        const model::AutomationPoints* points = l.points(0, 1, "knobPadToneX");
        ASSERT_NE(points, nullptr);
        // (0.5 + 1) / 2 = 0.75, written at index 0 because one tick leaves the position on step 1.
        EXPECT_EQ((*points)[0].value, 0.75);
    }
}

TEST(AutomationLanes, AnArmedKnobIsRecordedAtEveryStepAndNotPlayedBack) {
    Lanes l;
    l.app->addLane("knobPitchBend");
    // This single point holds round the loop, so if the lane were played it would pull the bend to
    // 1 on the first steps.
    l.app->setLaneStep("knobPitchBend", 1, 15, 1);
    l.app->startPlayback();  // REC stays off
    l.app->setParam("knobPitchBend", 0.2);
    l.app->setParamArmed("knobPitchBend", true);
    l.ticks(4 * 6);
    const model::AutomationPoints& points = *l.points(0, 1, "knobPitchBend");
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(points[static_cast<std::size_t>(s)].set) << s;
        // (0.2 + 1) / 2 = 0.6, the normalised form of the knob's resting value.
        EXPECT_NEAR(points[static_cast<std::size_t>(s)].value, 0.6, 1e-12) << s;
    }
    EXPECT_FALSE(points[4].set);
    EXPECT_EQ(l.value("knobPitchBend"), 0.2);
    EXPECT_TRUE(l.automationEvents().empty());

    l.app->setParamArmed("knobPitchBend", false);
    l.ticks(6);
    // Once disarmed, the lane plays again at the one step that passes.
    EXPECT_EQ(l.automationEvents().size(), 1u);
    EXPECT_FALSE(points[4].set);  // disarmed: no longer written
}

// With SYNC off the panel shows the edited pattern's lanes; a held knob
// writing into the playing one tells the page of each new value there (the
// sets grid's FORM states read it), and of nothing when it writes what is
// there already, so a pass while the knob stays put works nothing out again.
TEST(AutomationLanes, AWriteWhereTheLanesAreNotShownTellsOfNewValuesOnly) {
    Lanes l;
    l.app->addLane("knobModWheel");
    l.app->toggleFollowPlayback();
    l.app->startPlayback();
    l.ticks(1);
    l.app->chooseOriginalPattern(2, true);  // cued: pattern 1 plays on
    // Arming writes the knob's current value into the playing pattern at once, which is why the
    // points exist below without another tick.
    l.app->setParamArmed("knobModWheel", true);
    ASSERT_EQ(l.app->play->cursor.pattern, 1);
    ASSERT_EQ(l.app->lanePatternNumber(), 2);
    ASSERT_NE(l.points(0, 1, "knobModWheel"), nullptr);

    l.hooks.log.clear();
    l.app->recordArmedParams();  // the same value on the same step
    EXPECT_TRUE(l.hooks.log.empty());
    l.app->setParam("knobModWheel", 0.7);
    EXPECT_EQ(l.hooks.calls("changed"), std::vector<std::string>{"changed"});
    EXPECT_TRUE(l.hooks.calls("laneValuesChanged").empty()) << "the panel shows another pattern";
    // The wheel's range is 0..1, so the stored value equals the knob's.
    EXPECT_EQ((*l.points(0, 1, "knobModWheel"))[0].value, 0.7);
}

TEST(AutomationLanes, LanesPlayOnTheTickWithItsTimeAndStoreNoSetting) {
    Lanes l;
    l.app->addLane("knobModWheel");
    // One point is enough: it holds for all the steps that follow.
    l.app->setLaneStep("knobModWheel", 1, 0, 0.25);
    l.app->startPlayback();
    l.ticks(4 * 6);
    std::vector<double> stepTimes;
    for (const Event& e : l.played.events) {
        if (e.type == Event::Step) stepTimes.push_back(e.time);
    }
    // The lanes play when the position moves, so not on the run's first tick.
    const std::vector<Event> lanes = l.automationEvents();
    ASSERT_EQ(stepTimes.size(), 4u);
    ASSERT_EQ(lanes.size(), 3u);
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        // Four steps but three lane events, so lane event k belongs to step k + 1 and must carry
        // exactly its time.
        EXPECT_EQ(lanes[k].time, stepTimes[k + 1]);
        EXPECT_EQ(lanes[k].slot, 0);
        EXPECT_EQ(lanes[k].velocity, 0.25);
        EXPECT_EQ(lanes[k].paramId, "knobModWheel");
    }
    EXPECT_EQ(l.value("knobModWheel"), 0.25);
    EXPECT_EQ(l.app->modWheel, 25);
    // A wheel moved through setParam does store this setting.
    EXPECT_FALSE(l.stored("modWheel"));  // playback is not the user's setting
    EXPECT_EQ(l.hooks.calls("paramChanged knobModWheel").size(), 3u);
}

TEST(AutomationLanes, ALaneStillPlaysAndRecordsAfterItsParameterIsAddedAgain) {
    Lanes l;
    l.app->addLane("knobPitchBend");
    l.app->setLaneStep("knobPitchBend", 1, 0, 0.75);
    std::vector<double> changes;
    // Replaces the parameter and its change function under the same id. The lane has to reach the
    // new one, which the list of changes shows.
    l.app->addParam("knobPitchBend", -1, 1, 0, 0, {}, [&](double v) { changes.push_back(v); });
    l.app->playLanes(1, 1);
    // 0.75 on the range -1..1 is 0.75 * 2 - 1 = 0.5.
    EXPECT_EQ(l.value("knobPitchBend"), 0.5);
    EXPECT_EQ(changes, std::vector<double>{0.5});
    EXPECT_EQ(l.automationEvents().size(), 1u);

    l.playAndRecord();
    l.ticks(7);
    l.app->setParam("knobPitchBend", 0);
    const model::AutomationPoint& recorded = (*l.points(0, 1, "knobPitchBend"))[1];
    EXPECT_TRUE(recorded.set);
    // The knob at 0 is the middle of its range, stored as 0.5 at index 1, where the lane had no
    // point before.
    EXPECT_EQ(recorded.value, 0.5);
}

TEST(AutomationLanes, RemovingALaneKeepsItsValuesOutsideThePatternsInView) {
    Lanes l;
    l.app->addLane("knobModWheel");
    l.app->setLaneStep("knobModWheel", 1, 0, 0.5);
    // Written straight into the second slot's pattern, which is not the active one when the lane
    // is removed.
    l.pattern(1, 1).automationLane("knobModWheel")[0] = {0.8, true};
    l.app->removeLane("knobModWheel");
    EXPECT_TRUE(l.app->lanes.empty());
    EXPECT_EQ(l.points(0, 1, "knobModWheel"), nullptr);
    ASSERT_NE(l.points(1, 1, "knobModWheel"), nullptr);

    l.app->setActiveSlot(1);
    l.app->playLanes(1, 1);  // no lane: nothing plays
    EXPECT_EQ(l.value("knobModWheel"), 0);
    // Adding the lane again is enough to make the values left in this slot's pattern play.
    l.app->addLane("knobModWheel");
    l.app->playLanes(1, 1);
    EXPECT_EQ(l.value("knobModWheel"), 0.8);
}

TEST(AutomationLanes, PatternsAndStepsOutsideTheirRangeChangeNothing) {
    Lanes l;
    l.app->addLane("knobModWheel");
    // Turns the first slot's patterns into one text, so that a stray write to one of them shows up
    // as a difference.
    auto patterns = [&] {
        std::string text;
        for (const auto& p : l.app->slots[0].original) text += json::stringifyJson(model::patternToJson(*p, true), 0);
        return text;
    };
    const std::string before = patterns();
    // Pattern numbers arrive as doubles, so a fraction and NaN have to be refused just like 0 and
    // 17.
    for (double n : {0.0, 17.0, 1.5, kNaN}) {
        l.app->setLaneStep("knobModWheel", n, 0, 1);
        l.app->clearLaneInPattern("knobModWheel", n);
    }
    for (int s : {-1, 16}) l.app->setLaneStep("knobModWheel", 1, s, 1);
    l.app->setLaneStep("knobPitchBend", 1, 0, 1);  // no lane
    EXPECT_EQ(patterns(), before);
    EXPECT_TRUE(l.hooks.calls("laneValuesChanged").empty());

    // Gives the lane something to play: a call below that got through would move the wheel from 0
    // to 1.
    l.app->setLaneStep("knobModWheel", 1, 0, 1);
    // playLanes counts steps from 1 to 16, unlike setLaneStep, whose index runs from 0 to 15.
    for (auto [n, s] : {std::pair{0.0, 1.0}, {17.0, 1.0}, {1.0, 0.0}, {1.0, 17.0}, {1.0, kNaN}}) {
        l.app->playLanes(n, s);
        l.app->playPadLanes(n);
    }
    EXPECT_EQ(l.value("knobModWheel"), 0);
    // With a valid number the clearing goes through and removes the lane's values from the pattern
    // altogether.
    l.app->clearLaneInPattern("knobModWheel", 1);
    EXPECT_EQ(l.points(0, 1, "knobModWheel"), nullptr);
}

TEST(AutomationLanes, PadLanesMoveThePadsOfTheOtherSlotsThatAreOn) {
    Lanes l;
    l.app->addLane("knobPadToneX");
    // Only index 3 is set, but the value holds round the loop and so already applies at step 2.
    for (int slot : {1, 2}) l.pattern(slot, 1).automationLane("knobPadToneX")[3] = {1, true};
    l.app->setSlotOff(2, true);
    l.app->startPlayback();
    // Seven ticks take the position from step 1 to step 2; lanes play only when it moves.
    l.ticks(7);
    EXPECT_EQ(l.app->slots[1].sound.pads[0].x, 1);
    EXPECT_EQ(l.app->slots[2].sound.pads[0].x, 0);  // switched off
    EXPECT_EQ(l.app->slots[0].sound.pads[0].x, 0);  // the active slot plays its own lane
}

}  // namespace
}  // namespace lr8::app
