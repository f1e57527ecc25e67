/*
 * Works the drum section through clicks, drags and button presses, and compares the model's drums,
 * switches and levels before and after. Grid checks read the pattern the grid shows, while the
 * beat checks read the edited pattern of the first slot's ORIGINAL set. Several checks need a
 * known start, such as an empty cell or the echo switched off. Hits can also be listed as numbers
 * or text, so that whole patterns compare with a plain equality.
 */
#include "selftest/steps/drums/drum_steps.h"

#include <algorithm>
#include <cmath>

#include "gui/drums/drum_grid_geometry.h"
#include "gui/page/lyrane_view.h"
#include "model/player/step_player.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"
#include "session/drums/builtin_library.h"

namespace lr8::gui::steps {

namespace {
constexpr int kBd = 0;
constexpr int kLt = 2;
// Steps count from 0, so this is the sixth column and the gesture step below is the fourth.
constexpr int kToggledStep = 5;
constexpr int kGestureStep = 3;
// Both distances follow one scale of 80 pixels for the full velocity range: 40 / 80 takes 0.5 off,
// and 24 / 80 adds 0.3.
constexpr float kSofterDrag = 40.0f;   // down: velocity 1.0 -> 0.5
constexpr float kLouderDrag = 24.0f;   // right: velocity 0.5 -> 0.8
// At 80 pixels for the full range this allows for a drag about 1.6 pixels off.
constexpr double kVelocityTolerance = 0.02;
constexpr int kLevelKnobs = 4;  // LEVEL, TUNE, TONE, DECAY SCALE
constexpr std::size_t kBlendKnob = 10;
const juce::Rectangle<int> kDrumsFmArea{0, 60, 820, 340};
const juce::Rectangle<int> kDelayLampArea{330, 440, 170, 120};
constexpr const char* kEchoWet = "knobDrumEchoWet";

juce::Component* drumGrid(SelfTestRunner& runner) { return findComponentByName(runner.getView(), "drumGrid"); }

// The pattern the drum grid shows: the playing one while SYNC follows the
// transport, else the edited one.
const model::Pattern* shownDrumPattern(app::Lyrane& model) {
    return model::patternAt(model.drumPatterns(), model.drumPatternNumber());
}

app::Lyrane::DrumStep shownDrumStep(SelfTestRunner& runner, int lane, int step) {
    return withModel(runner, [lane, step](app::Lyrane& model) {
        // The pattern number and the step are read in one withModel call, so both belong to the
        // same moment.
        return model.drumStep(static_cast<int>(model.drumPatternNumber()), lane, step);
    });
}

std::string editedDrumText(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model::patternAt(model.slots[0].original, model.editingSeq);
        return pattern != nullptr ? drumText(*pattern) : std::string();
    });
}

bool echoShown(SelfTestRunner& runner, bool on) {
    const bool modelOn = withModel(runner, [](app::Lyrane& model) { return model.isDrumEchoOn(); });
    // The button and the model must both match; one of them alone is not enough.
    return runner.getView().getDrumSection().echoSwitch.getToggleState() == on && modelOn == on;
}

double echoWet(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        const app::Param* wet = model.findParam(kEchoWet);
        // A missing parameter gives NaN, which is not equal even to itself, so the comparison in
        // drumDelayLamp then fails instead of passing on two missing values.
        return wet != nullptr ? wet->value : std::nan("");
    });
}
}  // namespace

std::vector<int> drumHitCodes(const model::Pattern& pattern) {
    std::vector<int> codes;
    for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
        const model::DrumLaneSteps& steps = pattern.drums[static_cast<std::size_t>(lane)];
        // An unused lane is left out even if some of its steps are still marked on.
        if (!steps.used) continue;
        // Lane times 100 plus step keeps codes distinct and in rising order: lane 2, step 3 gives
        // 203.
        for (int s = 0; s < 16; ++s)
            if (steps.on[static_cast<std::size_t>(s)]) codes.push_back(lane * 100 + s);
    }
    return codes;
}

std::string drumText(const model::Pattern& pattern) {
    std::string text;
    // Used lanes follow one another in lane order without a separator, so two used lanes give one
    // text holding both rows.
    for (const model::DrumLaneSteps& steps : pattern.drums) {
        if (!steps.used) continue;
        for (bool on : steps.on) text += on ? 'x' : '.';
    }
    return text;
}

juce::Point<float> drumCellCentre(int gridWidth, int lane, int step) {
    return DrumGridGeometry(gridWidth).cell(lane, step).getCentre();
}

juce::String drumGridToggles(SelfTestRunner& runner) {
    juce::Component* grid = drumGrid(runner);
    if (grid == nullptr) return "no drum grid";
    auto lit = [&runner] {
        return withModel(runner, [](app::Lyrane& model) {
            const model::Pattern* pattern = shownDrumPattern(model);
            return pattern != nullptr && pattern->drums[kBd].used && pattern->drums[kBd].on[kToggledStep];
        });
    };
    // The step has to be dark at the start: a plain click on a lit step leaves it lit, as
    // drumGridGestures checks, and would be reported as unchanged.
    const bool before = lit();
    simulateClick(*grid, drumCellCentre(grid->getWidth(), kBd, kToggledStep));
    return lit() != before ? juce::String() : juce::String("unchanged");
}

juce::String drumsFmOnly(SelfTestRunner& runner) {
    DrumSection& drums = runner.getView().getDrumSection();
    runner.snapshot("drums_fm.png", drums, kDrumsFmArea);
    const bool fm = withModel(runner, [](app::Lyrane& model) {
        return std::all_of(model.drumVoices.begin(), model.drumVoices.end(),
                           [](const mix::DrumVoice& voice) { return voice.engine == mix::DrumEngine::Fm; });
    });
    bool knobs = true;
    for (int i = 0; i < kLevelKnobs; ++i) {
        const PlainKnob& knob = *drums.laneKnobs[static_cast<std::size_t>(i)];
        // The knob must sit directly in the drum section, not in some inner panel, as well as be
        // visible.
        knobs = knobs && knob.getParentComponent() == &drums && knob.isVisible();
    }
    PlainKnob& levelKnob = *drums.laneKnobs[0];
    // The callback is called as the knob itself would call it, and the new level must arrive at
    // the lane selected in the model. Afterwards that lane is left at level 1.0.
    levelKnob.onChange(0.5);
    const bool level = withModel(runner, [](app::Lyrane& model) {
        return std::abs(model.drumLanes[static_cast<std::size_t>(model.selectedDrumLane)].level - 0.5) < 1e-9;
    });
    levelKnob.onChange(1.0);
    if (fm && knobs && level && !drums.voiceKnobs[kBlendKnob]->isVisible()) return {};
    return "fm " + flagText(fm) + " knobs " + flagText(knobs) + " level " + flagText(level);
}

juce::String drumDelayLamp(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    DrumSection& drums = view.getDrumSection();
    const bool offFirst = echoShown(runner, false);
    // Read before the first press and compared exactly after the second, since switching the echo
    // on and off must not alter its wet amount.
    const double wet = echoWet(runner);
    press(drums.echoSwitch);
    const bool on = echoShown(runner, true);
    // Taken between the two presses, while the echo is on.
    snapshotOnPage(runner, "delay_lamp_on.png", drums, kDelayLampArea);
    press(drums.echoSwitch);
    const bool off = echoShown(runner, false);
    const bool kept = echoWet(runner) == wet;
    if (offFirst && on && off && kept) return {};
    return flagText(offFirst) + " " + flagText(on) + " " + flagText(off) + " " + flagText(kept);
}

juce::String drumGridGestures(SelfTestRunner& runner) {
    juce::Component* grid = drumGrid(runner);
    if (grid == nullptr) return "no drum grid";
    const juce::Point<float> cell = drumCellCentre(grid->getWidth(), kLt, kGestureStep);
    auto read = [&runner] { return shownDrumStep(runner, kLt, kGestureStep); };
    // The readings form a chain in which each gesture starts from the state the last one left. The
    // cell starts empty, a click puts a hit at 1.0, a second click keeps it, the drag down gives
    // 0.5 and the drag right 0.8. The last click clears the cell and its velocity returns to 1.0,
    // so the gestures cannot be reordered.
    const auto s0 = read();
    simulateClick(*grid, cell);
    const auto s1 = read();
    simulateClick(*grid, cell);
    const auto s2 = read();
    simulateDrag(*grid, cell, cell.translated(0, kSofterDrag));
    const auto s3 = read();
    simulateDrag(*grid, cell, cell.translated(kLouderDrag, 0));
    const auto s4 = read();
    simulateClick(*grid, cell, false, true);
    const auto s5 = read();
    if (!s0.on && s1.on && s1.velocity == 1.0 && s2.on && std::abs(s3.velocity - 0.5) <= kVelocityTolerance &&
        std::abs(s4.velocity - 0.8) <= kVelocityTolerance && !s5.on && s5.velocity == 1.0)
        return {};
    return "empty " + flagText(!s0.on) + " put " + flagText(s1.on) + " stays " + flagText(s2.on) + " soft " +
           juce::String(s3.velocity) + " louder " + juce::String(s4.velocity) + " gone " + flagText(s5.on);
}

juce::String beatArrows(SelfTestRunner& runner) {
    const int count = static_cast<int>(app::builtinDrumBeats().items.size());
    if (count < 3) return "fewer than 3 beats";
    DrumSection& drums = runner.getView().getDrumSection();
    // One before the first beat, so the first press of next lands on 0. With three beats the index
    // then runs 0, 1, 0, 2 and, after the last press, 0 again.
    drums.beatIndex = -1;
    press(drums.nextBeatButton);
    const std::string t1 = editedDrumText(runner);
    press(drums.nextBeatButton);
    const std::string t2 = editedDrumText(runner);
    press(drums.previousBeatButton);
    const std::string t3 = editedDrumText(runner);
    // Must be read before the next press, which moves the index on to the last beat.
    const bool first = drums.beatIndex == 0;
    press(drums.previousBeatButton);
    const bool wrap = drums.beatIndex == count - 1;
    // Beat 0 applied straight through the model must give the same drums as the button did.
    withModel(runner, [](app::Lyrane& model) { model.applyDrumBeat(0); });
    const bool same = editedDrumText(runner) == t1;
    press(drums.nextBeatButton);
    // The drums already match at this point, so it is the index that shows the step from the last
    // beat round to the first.
    const bool round = drums.beatIndex == 0 && editedDrumText(runner) == t1;
    // Requiring the first two texts to differ keeps buttons that change nothing from passing with
    // three equal texts.
    const bool nextNextPrevious = t1 != t2 && t3 == t1;
    if (nextNextPrevious && first && wrap && same && round) return {};
    return "next/next/prev " + flagText(nextNextPrevious) + " first " + flagText(first) + " wrap " + flagText(wrap) + " same " +
           flagText(same) + " round " + flagText(round);
}

juce::String slotSoloSilencesDrums(SelfTestRunner& runner) {
    constexpr int kSecond = 1;
    auto solo = [&runner](bool on) {
        withModel(runner, [on](app::Lyrane& model) { model.setSlotSolo(kSecond, on); });
        // Each solo change is followed by this call, outside withModel, before the model is read
        // again.
        raiseDirty(runner);
    };
    solo(true);
    const bool on = withModel(runner, [](app::Lyrane& model) {
        // Solo on the second slot must silence the drums without the first slot being soloed too.
        return model.slots[kSecond].solo && !model.slots[0].solo && model.drumsSilenced();
    });
    // Solo is taken off before the verdict, so a failure to switch it on does not by itself leave
    // the slot soloed.
    solo(false);
    const bool off = withModel(runner, [](app::Lyrane& model) {
        return !model.slots[kSecond].solo && !model.drumsSilenced();
    });
    if (on && off) return {};
    return juce::String("solo ") + (on ? "ok" : "not on") + ", off " + (off ? "ok" : "still on");
}

juce::String drumBankShowsPlaying(SelfTestRunner& runner) {
    constexpr int kPicked = 1;
    constexpr int kPlaying = 3;
    const double playing = withModel(runner, [](app::Lyrane& model) {
        model.selectPattern(kPicked, false);
        model.startPlayback();
        // The cursor is moved by hand to pattern 3 and the number read in the same withModel call,
        // so there is no need to wait for playback to get there. Without a play state the cursor
        // is not set.
        if (model.play) model.play->cursor.pattern = kPlaying;
        return model.drumPatternNumber();
    });
    const double stopped = withModel(runner, [](app::Lyrane& model) {
        model.stopPlayback();
        model.selectPattern(kPicked, false);
        return model.drumPatternNumber();
    });
    // While playing, the number must follow the cursor to 3; once stopped, it must fall back to
    // the picked pattern, 1.
    if (playing == kPlaying && stopped == kPicked) return {};
    return "playing P3 (picked P1): lit at " + juce::String(static_cast<int>(playing)) + "; stopped: lit at " +
           juce::String(static_cast<int>(stopped));
}

}  // namespace lr8::gui::steps
