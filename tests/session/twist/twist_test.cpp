/*
 * Exercises the twist on the LEAD slot, from its settings and presets to the notes the sequencer
 * plays. The fixture writes a line into an ORIGINAL pattern and switches to CAPTURED, where the
 * tests then read settings, notes and undo state. Setting an amount or applying a preset changes
 * those notes at once, while the clearing of fresh marks and the progress of playback wait for the
 * test to advance the timer queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chaos/twist/twist_pass.h"
#include "chaos/twist/twist_presets.h"
#include "model/note_edits.h"
#include "support/headless_lyrane.h"
#include "support/played_events.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

using test::kLead;
// A step is a quarter of a 500 ms beat, 125 ms, and 16 x 125 = 2000.
constexpr double kPassMs = 2000;  // sixteen steps at 120 BPM

// The LEAD slot active with `count` notes on ORIGINAL P1 (a diatonic line,
// one note a step, closer when more than sixteen), shown in CAPTURED.
struct Twisting : HeadlessLyrane {
    explicit Twisting(int count = 12, double length = 16) {
        app->setActiveSlot(kLead);
        model::Pattern& p = *app->slots[kLead].original[0];
        p.part.usesNotes = true;
        p.length = length;
        const double scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 71, 67, 64};
        // Up to sixteen notes sit one step apart; 40 notes get 16 / 40 = 0.4 step each and still
        // fit in sixteen steps. The pattern length plays no part, so a shorter one leaves the last
        // notes outside it.
        const double spacing = 16.0 / std::max(count, 16);
        for (int k = 0; k < count; ++k) {
            p.part.notes.push_back(std::make_shared<model::Note>(model::Note{k * spacing, spacing, scale[k % 12], 0.8}));
        }
        app->workOnCaptured();
    }
    model::Pattern& captured() { return *app->slots[kLead].sets->captured[0]; }
    // Copies by value, so a list taken before a twist stays as it was for comparing afterwards.
    std::vector<model::Note> notes() { return model::noteValues(captured().part.notes); }
};

std::vector<double> sortedPitches(const std::vector<model::Note>& notes) {
    std::vector<double> out;
    for (const model::Note& n : notes) out.push_back(n.p);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Twist, FirstStateIsNeutral) {
    Twisting t;
    const model::ChaosState& state = t.app->twistStateOf(t.captured());
    EXPECT_EQ(state.set.amount, 0);
    EXPECT_EQ(state.set.groups, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(state.set.algo, (std::array<std::string, 3>{"auto", "auto", "auto"}));
    EXPECT_EQ(state.seed, 1);
    EXPECT_EQ(state.base.size(), 12u);
    EXPECT_EQ(state.committed.size(), 12u);
    t.app->resetTwist();  // nothing to go back to
    EXPECT_TRUE(t.captured().xfOrDefault().undo.empty());
}

TEST(Twist, SettersClampAndSwitch) {
    struct Case {
        double value, amount;
    };
    // Amounts are rounded to whole numbers, halves up, and held within 0 to 100. Each case gets a
    // new session so that no earlier amount carries over.
    for (const Case& c : {Case{49.5, 50}, Case{49.49, 49}, Case{-3, 0}, Case{250, 100}}) {
        Twisting t;
        t.app->setTwistAmount(c.value);
        EXPECT_EQ(t.captured().chaos->set.amount, c.amount) << c.value;
    }
    Twisting t;
    t.app->toggleTwistFamily(1);
    // Family 1 has just been switched off; choosing auto leaves it off, whereas naming an
    // algorithm switches it on again.
    t.app->setTwistAlgo(1, "auto");
    EXPECT_FALSE(t.captured().chaos->set.groups[1]);
    t.app->setTwistAlgo(1, "colour");
    EXPECT_TRUE(t.captured().chaos->set.groups[1]);
    EXPECT_EQ(t.captured().chaos->set.algo[1], "colour");
    t.app->toggleTwistFamily(3);  // no such family
    t.app->toggleTwistKeep(-1);
    EXPECT_EQ(t.captured().chaos->set.keep, (std::array<bool, 4>{}));
}

TEST(Twist, SurpriseMeChoosesAtMostTwoFamilies) {
    Twisting t;
    t.app->setTwistAmount(70);
    t.app->surpriseMe();
    EXPECT_EQ(t.captured().chaos->set.amount, 70);
    int twoFamilies = 0;
    for (int k = 0; k < 40; ++k) {
        t.app->surpriseMe();
        const model::ChaosSettings& set = t.captured().chaos->set;
        const int on = set.groups[0] + set.groups[1] + set.groups[2];
        EXPECT_TRUE(on >= 1 && on <= 2);
        twoFamilies += on == 2;
        EXPECT_EQ(set.algo, (std::array<std::string, 3>{"auto", "auto", "auto"}));
    }
    // Forty draws must give between 3 and 24 with two families, wide enough for chance yet proof
    // that both one and two occur.
    EXPECT_GT(twoFamilies, 2);
    EXPECT_LT(twoFamilies, 25);
    Twisting fresh;
    fresh.app->surpriseMe();
    EXPECT_EQ(fresh.captured().chaos->set.amount, 50);
}

TEST(Twist, PassWorksOnTheLoopWindowAndMarksFreshNotes) {
    Twisting t(16, 12);  // notes on steps 12..15 lie outside the LOOP
    const std::vector<model::Note> before = t.notes();
    t.app->setTwistAmount(100);
    ASSERT_TRUE(t.captured().chaos->live);
    for (const model::Note& n : before) {
        if (n.s < 12) continue;
        const std::vector<model::Note> after = t.notes();
        EXPECT_NE(std::find_if(after.begin(), after.end(), [&](const model::Note& a) { return a.s == n.s && a.p == n.p; }),
                  after.end());
    }
    EXPECT_EQ(slotSetName(t.app->slots[kLead], "src"), "cap");
    const auto fresh = [&t] {
        int count = 0;
        for (const model::NotePtr& n : t.captured().part.notes) count += n->_fresh;
        return count;
    };
    EXPECT_GT(fresh(), 0);
    t.queue.advance(500);
    t.app->twistAgain();
    const int freshAfterSecond = fresh();
    // The marks outlast 500 ms but not 750, so a clearing still due from the first pass would have
    // struck by now; the unchanged count shows that the second pass put it off.
    t.queue.advance(500);  // 1000 ms after the first pass, 500 after the last
    EXPECT_EQ(fresh(), freshAfterSecond);
    t.queue.advance(250);
    EXPECT_EQ(fresh(), 0);
}

TEST(Twist, PresetMessagesAndCuts) {
    const auto index = [](const std::string& name) {
        const auto& presets = chaos::twistPresets();
        // An unknown name yields the list's size, which no preset has as its index, so the
        // expectations that follow fail rather than test another preset.
        return int(std::find_if(presets.begin(), presets.end(), [&](const auto& p) { return p.name == name; }) -
                   presets.begin());
    };
    {
        Twisting t(40);
        t.app->applyTwistPreset(index("Machine Gun"));
        // Even two pieces a note would turn 40 into 80, past the limit of 64, so nothing is cut,
        // yet the preset is still recorded as chosen.
        EXPECT_EQ(t.app->twistMessage, "Machine Gun: too many notes to cut them (a pattern holds 64).");
        EXPECT_LE(t.captured().part.notes.size(), 40u);
        EXPECT_EQ(t.app->twistPresetIndex, 17);
    }
    {
        Twisting t(2);
        t.app->applyTwistPreset(index("Stutter"));
        EXPECT_EQ(t.app->twistMessage,
                  "Stutter: too few notes for its moves (TWIST IT needs at least 3) -- only the notes are cut.");
        EXPECT_EQ(t.captured().part.notes.size(), 4u);
    }
    {
        Twisting t(12);
        t.app->applyTwistPreset(index("Total Chaos"));
        // The twist keeps twelve notes here; six pieces would make 72.
        EXPECT_EQ(t.captured().part.notes.size(), 60u);
        EXPECT_EQ(t.app->twistMessage, "Total Chaos: every note cut in 5, not 6 -- a pattern holds 64 notes.");
    }
    Twisting t;
    const std::size_t before = chaos::twistPresets().size();
    t.app->applyTwistPreset(21);
    t.app->applyTwistPreset(-1);
    EXPECT_EQ(t.app->twistPresetIndex, -1);
    EXPECT_EQ(before, 21u);
}

TEST(Twist, PresetsStackAndUndoOneAtATime) {
    Twisting t;
    const std::vector<model::Note> line = t.notes();
    t.app->applyTwistPreset(12);  // "Upside Down"
    const std::vector<model::Note> first = t.notes();
    // Both presets must really change the notes, or the undo checks below would pass without
    // undoing anything.
    ASSERT_FALSE(chaos::sameNotes(first, line));
    EXPECT_FALSE(t.captured().chaos->live);  // a preset keeps its result
    t.app->applyTwistPreset(13);  // "Backwards"
    ASSERT_FALSE(chaos::sameNotes(t.notes(), first));
    t.app->undoTwist();
    EXPECT_TRUE(chaos::sameNotes(t.notes(), first));
    t.app->undoTwist();
    EXPECT_TRUE(chaos::sameNotes(t.notes(), line));
}

// What the LEAD slot played in one pass from engine time `from`.
std::vector<double> playedPitches(const test::PlayedEvents& played, double from) {
    std::vector<double> out;
    for (const Lyrane::PlayedEvent& e : played.events) {
        // The window is open at its end, so a note exactly on the next pass's start counts for
        // that pass alone.
        if (e.type == Lyrane::PlayedEvent::NoteOn && e.slot == kLead && e.time >= from && e.time < from + kPassMs / 1000) {
            out.push_back(e.note);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Twist, EndToEndThroughTheClock) {
    Twisting t;
    test::PlayedEvents played;
    t.app->playedSink = played.sink();
    t.app->selectPattern(1, false);  // plays and shows ORIGINAL
    t.queue.advance(10000);
    t.app->startPlayback();
    // The clock stands at 10 s when playback begins, and passes are counted from 0.03 s after
    // that.
    const double start = 10.03;
    t.queue.advance(kPassMs);
    const std::vector<double> original = playedPitches(played, start);
    ASSERT_EQ(original.size(), 12u);

    t.app->openTwistPanel();
    t.app->editTwistSettings([](model::ChaosState& state) {
        state.seed = 4321;
        state.set.amount = 100;
    });
    ASSERT_TRUE(t.captured().chaos->live);
    const std::vector<double> twisted = sortedPitches(t.notes());
    ASSERT_NE(twisted, original);
    // The clock goes from 12 to 16 s and the window checked opens at 14.03 s; the pass from 12.03
    // s, the first after the change, is left unchecked.
    t.queue.advance(2 * kPassMs);
    EXPECT_EQ(playedPitches(played, start + 2 * kPassMs / 1000), twisted);

    t.app->keepTwist();
    EXPECT_FALSE(t.captured().chaos->live);
    t.queue.advance(kPassMs);
    EXPECT_EQ(playedPitches(played, start + 3 * kPassMs / 1000), twisted);

    t.app->undoTwist();
    t.queue.advance(2 * kPassMs);
    // One undo takes back the whole kept twist; the window opens at 20.03 s, again leaving out the
    // first pass after the change.
    EXPECT_EQ(playedPitches(played, start + 5 * kPassMs / 1000), original);
}

}  // namespace
}  // namespace lr8::app
