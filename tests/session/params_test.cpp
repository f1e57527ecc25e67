/*
 * Covers pitch names and the parameters behind the knobs. Param clamps a value and calls its
 * change function; the application keeps parameters by id, and a change can go on to the engine,
 * the interface and the stored settings. The tests set values by id or through direct setters,
 * then read the recorded engine calls, hook calls and stored texts. Logs are cleared after
 * start-up so that they hold only what the test caused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/headless_lyrane.h"
#include "session/note_name.h"
#include "session/param.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using test::kNaN;

TEST(NoteName, NamesPitchesAcrossOctavesAndBelowZero) {
    // The octave is the pitch divided by 12, rounded down, minus 1. For -1 that gives -1 - 1 = -2,
    // hence B-2; rounding toward zero would give B-1.
    const std::pair<int, const char*> cases[] = {
        {60, "C4"}, {61, "C#4"}, {69, "A4"}, {0, "C-1"}, {11, "B-1"}, {-1, "B-2"}, {-12, "C-2"}, {127, "G9"},
    };
    for (const auto& [pitch, name] : cases) EXPECT_EQ(noteName(pitch), name) << pitch;
}

TEST(Param, SetClampsToTheRangeAndCallsTheChangeFunctionUnlessSilent) {
    std::vector<double> changes;
    Param param{"p", -1, 1, 0.5, 0, 0, {}, [&](double v) { changes.push_back(v); }};
    struct Case {
        double x;
        double value;
    };
    const Case cases[] = {{0.25, 0.25}, {2, 1}, {-7, -1}, {-0.0, -0.0}};
    for (const Case& c : cases) {
        param.set(c.x);
        EXPECT_EQ(param.value, c.value);
        // -0.0 equals 0.0 under ==, so only the sign bit shows that the clamp kept the negative
        // zero. For the same reason the list below can expect 0 for it.
        EXPECT_EQ(std::signbit(param.value), std::signbit(c.value));
    }
    EXPECT_EQ(changes, (std::vector<double>{0.25, 1, -1, 0}));
    param.set(0.75, true);
    EXPECT_EQ(param.value, 0.75);
    EXPECT_EQ(changes.size(), 4u);
    param.set(kNaN);  // NaN propagates through the clamp, as the helpers define it
    EXPECT_TRUE(std::isnan(param.value));
}

TEST(Param, AddingAnIdTwiceUpdatesTheExistingParameterInPlace) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    const std::size_t before = a.paramOrder.size();
    int firstCalls = 0;
    int secondCalls = 0;
    Param* first = a.addParam("knobX", 0, 10, 20, 1, {}, [&](double) { ++firstCalls; });
    EXPECT_EQ(first->value, 10);     // clamped
    EXPECT_EQ(first->defaultValue, 20);  // kept as given
    EXPECT_EQ(firstCalls, 0);        // adding never calls the change function
    // Replaces the range, step, value and change function but keeps the object and its single
    // place in paramOrder.
    Param* second = a.addParam("knobX", -5, 5, -2, 0.5, {}, [&](double) { ++secondCalls; });
    EXPECT_EQ(second, first);  // pointers held elsewhere stay valid
    EXPECT_EQ(a.paramOrder.size(), before + 1);
    EXPECT_EQ(first->min, -5);
    EXPECT_EQ(first->step, 0.5);
    EXPECT_EQ(first->value, -2);
    // 9 is clamped to the new maximum of 5, and only the second function is called.
    a.setParam("knobX", 9);
    EXPECT_EQ(first->value, 5);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST(Param, SetParamRunsTheChangeFunctionEvenWithoutAChangeAndNotifies) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.ensureEngine();
    h.io.log.clear();
    h.hooks.log.clear();
    // 2 is clamped to 1, which makes a pitch bend of 100. The second call changes nothing, yet it
    // is sent and notified again.
    a.setParam("knobPitchBend", 2);
    a.setParam("knobPitchBend", 2);
    // An unknown id is ignored: neither log gains an entry for it.
    a.setParam("noSuchKnob", 1);
    EXPECT_EQ(a.findParam("knobPitchBend")->value, 1);
    EXPECT_EQ(a.pitchBend, 100);
    EXPECT_EQ(h.io.log, (std::vector<std::string>{"sendEvent 0 5 0 1 0", "sendEvent 0 5 0 1 0"}));
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"paramChanged knobPitchBend", "paramChanged knobPitchBend"}));

    h.io.log.clear();
    h.hooks.log.clear();
    a.resetPitchBend();
    EXPECT_EQ(a.pitchBend, 0);
    EXPECT_EQ(h.io.log, (std::vector<std::string>{"sendEvent 0 5 0 0 0"}));
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"paramChanged knobPitchBend"}));
}

TEST(Param, KnobLabels) {
    HeadlessLyrane h;
    struct Case {
        const char* id;
        double value;
        const char* label;
    };
    // format() gets these values directly, without the clamp, so 6 and NaN reach it and must give
    // "?". Halves round up, as 12.5 gives 13% and 119.5 gives 120 BPM, and a switch reads "on"
    // only above 0.5.
    const Case cases[] = {
        {"knobDrumEchoDiv", 0, "1/4"},   {"knobDrumEchoDiv", 2.5, "1/8T"}, {"knobDrumEchoDiv", 5, "1/16T"},
        {"knobDrumEchoDiv", 6, "?"},     {"knobDrumEchoDiv", kNaN, "?"},  {"knobDrumEchoFb", 0.305, "31%"},
        {"knobDrumEchoOn", 0.5, "off"},  {"knobDrumEchoOn", 0.51, "on"},  {"knobPitchBend", -0.5, "-100 ct"},
        {"knobModWheel", 0.125, "13%"},  {"knobTempo", 119.5, "120 BPM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.app->findParam(c.id)->format(c.value), c.label) << c.id << " " << c.value;
    }
}

TEST(Param, DrumEchoKnobsStoreTheirValueAndSendWetOnlyWhileTheEchoIsOn) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.ensureEngine();
    h.io.log.clear();
    // The echo is still off, so the engine gets a wet level of 0 while 0.6 is stored. Switching
    // the echo on sends the kept 0.6, and switching it off sends 0 again.
    a.setParam("knobDrumEchoWet", 0.6);
    EXPECT_EQ(h.stored("drumEchoWet"), "0.6");
    a.setParam("knobDrumEchoOn", 1);
    a.setParam("knobDrumEchoFb", 0.4);
    a.setParam("knobDrumEchoOn", 0);
    EXPECT_EQ(h.io.log,
              (std::vector<std::string>{"setEcho 4 0", "setEcho 4 0.6", "setEcho 1 0.4", "setEcho 4 0"}));
    EXPECT_EQ(h.stored("drumEchoOn"), "0");
}

TEST(Param, LiveControlsReachTheActiveSlotAndStoreUnlessSilentOrAutomated) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.setSustainPedal(true, false);  // before the engine is live: stored, not sent
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_EQ(h.stored("sustainPedal"), "1");
    a.ensureEngine();
    a.activeSlot = 2;
    h.io.log.clear();
    a.setSustainPedal(false, true);
    // The stored text keeps 1.5 as given, although the event sent carries 1.
    a.setModWheel(1.5, false);
    // 80 is stored as it is but reaches the engine as 0.8.
    a.setInstrumentMaster(80);
    h.io.time = 0;
    EXPECT_EQ(h.io.log, (std::vector<std::string>{"sendEvent 2 7 0 0 0", "sendEvent 2 6 0 1 0",
                                                  "automate 2 0 2 0.8 0 0.01"}));
    EXPECT_EQ(h.stored("sustainPedal"), "1");  // silent: not stored
    EXPECT_EQ(h.stored("modWheel"), "1.5");
    EXPECT_EQ(h.stored("instrumentMaster"), "80");

    // While automation is being applied, a knob changes the live value but not the stored one, so
    // playback cannot overwrite the user's settings.
    a.applyingAutomation = true;
    a.setParam("knobTempo", 90);
    a.setParam("knobModWheel", 0.3);
    a.applyingAutomation = false;
    EXPECT_EQ(a.bpm, 90);
    EXPECT_EQ(a.modWheel, 30);
    EXPECT_FALSE(h.stored("seqTempo"));
    EXPECT_EQ(h.stored("modWheel"), "1.5");
    a.setParam("knobTempo", 140);
    EXPECT_EQ(h.stored("seqTempo"), "140");
    // One call for each of the two tempo changes: the automated 90 reaches the echo just as the
    // 140 set afterwards does.
    EXPECT_EQ(h.io.calls("setEcho"), (std::vector<std::string>{"setEcho 5 0", "setEcho 5 0"}));
}

}  // namespace
}  // namespace lr8::app
