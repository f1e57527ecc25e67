/*
 * Edits the sequencer as a user would, with synthetic mouse events on the roll, the velocity lane,
 * the LOOP bar and the sets grid, and then reads the model to see what arrived. It also judges the
 * curves that the curve editor steps shaped, and clears ORIGINAL through its menu. Steps hand
 * state to each other: recording, the open curve editor, the LOOP range and the filled BUILD P9
 * are left by one step and used or reset by a later one. Several steps restore that state before
 * they return their verdict, so that a failure does not spread to the rows after them.
 */
#include "selftest/steps/sequencer/sequencer_editing_steps.h"

#include <algorithm>
#include <cmath>

#include "gui/page/lyrane_view.h"
#include "gui/panels/top_bar/clear_menu.h"
#include "gui/sequencer/seq_section.h"
#include "model/player/step_player.h"
#include "selftest/steps/panels/global_control_steps.h"
#include "selftest/steps/sequencer/sequencer_step_support.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/snapshot.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
constexpr int kFlatShape = 0;  // the curve editor's FLAT, RISE, FALL, ARCH
constexpr int kVelOpenHeight = 57;
constexpr int kVelFoldedHeight = 17;
constexpr int kBuildTarget = 9;
const juce::Point<float> kVelLabel{10, 8};  // a press on "VEL" folds or opens the lane

// The curve steps judge the editor that the steps opening it left on screen.
juce::String waitForCurveEditor() {
    return waitsFor("the ENERGY / GROOVE curve editor opened by the steps before it");
}

bool allAt(const std::array<double, app::Lyrane::kPositions>& curve, double value) {
    return std::all_of(curve.begin(), curve.end(), [value](double point) { return point == value; });
}

// The first note of the current pattern starting in step column `column` (0-based).
double velocityAtColumn(const model::Pattern* pattern, int column) {
    // No velocity is negative, so -1 tells "no note here" apart from a note painted down to 0.
    if (pattern == nullptr) return -1;
    for (const model::NotePtr& note : pattern->part.notes)
        if (static_cast<int>(note->s) == column) return note->v;
    return -1;
}

// The active slot's BUILD pattern at `position` has content.
bool buildUsed(const app::Lyrane& model, int position) {
    // A slot may have no sets at all, which counts as BUILD not used. The position counts from 1,
    // as in P9.
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    return slot.sets.has_value() && app::isPatternUsed(model::patternAt(slot.sets->build, position));
}

// The section's area that holds a child, in the section's coordinates; empty without it.
juce::Rectangle<int> areaIn(const juce::Component& section, const juce::Component* child) {
    // The bounds are relative to the child's own parent, which need not be the section, so they
    // are converted before areas are joined or cut out of a picture.
    if (child == nullptr) return {};
    return section.getLocalArea(child->getParentComponent(), child->getBounds());
}
}  // namespace

juce::String rollClickAddsNotes(SelfTestRunner& runner) {
    RollView* roll = findRoll(runner);
    if (roll == nullptr) return "no roll";
    // Recording stays on when this step ends; velocityLanePaints turns it off again.
    withModel(runner, [](app::Lyrane& model) { model.setRecording(true); });
    const int before = currentNoteCount(runner);
    // The half aims at the middle of a step: 3.5 is inside column 3, the column velocityLanePaints
    // reads later. The two clicks differ in column and pitch, so they must give two separate
    // notes.
    simulateClick(*roll, rollPoint(*roll, 3.5, 60));
    simulateClick(*roll, rollPoint(*roll, 7.5, 84));
    const int after = currentNoteCount(runner);
    return after == before + 2 ? juce::String() : countChange(before, after);
}

juce::String velocityLanePaints(SelfTestRunner& runner) {
    VelView* lane = findVelocityLane(runner);
    if (lane == nullptr) return "no velocity strip";
    // A folded lane only opens on the first press and grows, so each press
    // aims 4 pixels above the bottom the lane has at that moment.
    for (int press = 0; press < 2; ++press) simulateClick(*lane, lanePoint(*lane, 3.5, lane->getHeight() - 4.0f));
    // Column 3 is where the presses at 3.5 landed. The value is kept now because the lane is
    // folded and recording switched off before it is judged.
    const double velocity = withModel(runner, [](app::Lyrane& model) { return velocityAtColumn(model.currentPattern(), 3); });
    simulateClick(*lane, kVelLabel);
    withModel(runner, [](app::Lyrane& model) { model.setRecording(false); });
    // A press 4 pixels above the bottom must give a low velocity. The lower bound rejects the -1
    // that stands for a missing note.
    return velocity >= 0 && velocity < 0.5 ? juce::String() : "vel " + juce::String(velocity);
}

juce::String energyRiseShaped(SelfTestRunner& runner) {
    SeqSection& section = sequencer(runner);
    EnergyEditor* editor = section.curveEditor();
    if (editor == nullptr) return waitForCurveEditor();
    const bool shaped = withModel(runner, [](app::Lyrane& model) {
        const auto& energy = model.devEnergy;
        // Index 0 is P1. Over P1 to P6 the rise starts at 50, is above it at P2 and reaches 100 at
        // P6 (index 5), while P7 (index 6) lies outside the range and keeps 50.
        return energy[0] == 50 && energy[1] > 50 && energy[5] == 100 && energy[6] == 50;
    });
    runner.snapshot("develop_energy.png", *editor);
    // Read before FLAT is clicked, since a flat curve would no longer count as shaped.
    const bool lit = section.curvesAreShaped();
    // Flattened whatever the verdict, because grooveRiseShaped expects ENERGY to be back at 50.
    editor->shapeButton(kFlatShape).triggerClick();
    return shaped && lit ? juce::String() : juce::String("RISE");
}

juce::String grooveRiseShaped(SelfTestRunner& runner) {
    EnergyEditor* editor = sequencer(runner).curveEditor();
    if (editor == nullptr) return waitForCurveEditor();
    const bool shaped = withModel(runner, [](app::Lyrane& model) {
        // The ENERGY value at P6 shows two things at once: the FLAT click of the step before has
        // arrived, and RISE on the GROOVE tab did not write into the other curve.
        return model.devGroove[5] == 100 && model.devGroove[0] == 50 && model.devEnergy[5] == 50;
    });
    runner.snapshot("develop_groove.png", *editor);
    editor->shapeButton(kFlatShape).triggerClick();
    return shaped ? juce::String() : juce::String("GROOVE");
}

juce::String curvesClosedFlat(SelfTestRunner& runner) {
    EnergyEditor* editor = sequencer(runner).curveEditor();
    if (editor == nullptr) return waitForCurveEditor();
    // This is the first look at GROOVE after its FLAT click, which the step before could not check
    // because the click is handled later. All positions are compared, those outside P1 to P6 too.
    const bool flat =
        withModel(runner, [](app::Lyrane& model) { return allAt(model.devEnergy, 50) && allAt(model.devGroove, 50); });
    // The editor lives in a call-out box, so closing means dismissing the box around it; the
    // editor is not used after this.
    if (auto* box = editor->findParentComponentOfClass<juce::CallOutBox>()) box->dismiss();
    // Ends the range of 1-6 that energyCurveOpens set. loopClickMovesNearestEnd needs the upper
    // end at 16.
    withModel(runner, [](app::Lyrane& model) { model.setLoopRange(1, 16); });
    return flat ? juce::String() : juce::String("flat");
}

juce::String velocityLaneOpens(SelfTestRunner& runner) {
    VelView* lane = findVelocityLane(runner);
    if (lane == nullptr) return "no velocity strip";
    // Inside the folded bar, which is 17 pixels high, but to the right of the "VEL" label.
    simulateClick(*lane, {60, 8});
    SeqSection& section = sequencer(runner);
    // The roll and the lane together, with 4 pixels around them, so that the picture shows how
    // they line up.
    const juce::Rectangle<int> editors = areaIn(section, findRoll(runner)).getUnion(areaIn(section, lane));
    snapshotOnPage(runner, "vel_open.png", section, editors.expanded(4));
    return section.isVelOpen() && lane->getHeight() == kVelOpenHeight ? juce::String()
                                                                      : "vel " + rectToText(lane->getBounds());
}

juce::String velocitySetAndFolded(SelfTestRunner& runner) {
    VelView* lane = findVelocityLane(runner);
    if (lane == nullptr) return "no velocity strip";
    // The start is rounded down and 0.5 added below, so a note at 4.25 is aimed at as 4.5, the
    // middle of its step. With the open lane 57 pixels high the press lands at y 42.25, which is
    // 41.25 of the 55 usable pixels down and so a velocity of 0.25.
    const double column = withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        return pattern != nullptr && !pattern->part.notes.empty() ? std::floor(pattern->part.notes.front()->s) : 0.0;
    });
    // A quarter of the lane's height above its bottom: velocity 0.25.
    const juce::Point<float> at = lanePoint(*lane, column + 0.5, (lane->getHeight() - 2) * 0.75f + 1);
    const auto firstVelocity = [&runner] {
        return withModel(runner, [](app::Lyrane& model) { return firstNoteVelocity(model.currentPattern()); });
    };
    simulateClick(*lane, at);
    const double clicked = firstVelocity();
    // At y 20 the height alone would mean about 0.65, so a velocity of 1 can only come from the
    // double click itself.
    const juce::Point<float> doubleAt{at.x, 20};
    lane->mouseDoubleClick(syntheticMouseEvent(*lane, doubleAt, juce::ModifierKeys::leftButtonModifier, doubleAt,
                                               juce::Time::getCurrentTime(), 2, false));
    const double doubled = firstVelocity();
    // Fetched while the lane is still open; the next click folds it.
    const juce::String readout = sequencer(runner).velReadout();
    simulateClick(*lane, kVelLabel);
    // The margin leaves room for rounding to pixels and velocity steps.
    if (std::abs(clicked - 0.25) > 0.05) return "velocity " + juce::String(clicked);
    if (doubled != 1 || readout != "vel 127") return "double click: " + juce::String(doubled) + " / " + readout;
    const bool folded = !sequencer(runner).isVelOpen() && lane->getHeight() == kVelFoldedHeight;
    return folded ? juce::String() : juce::String("not folded");
}

juce::String loopClickMovesNearestEnd(SelfTestRunner& runner) {
    const bool nextBefore = withModel(runner, [](app::Lyrane& model) { return model.nextChain; });
    LoopBar& bar = sequencer(runner).loopBar();
    // Column 5 is 4 away from the lower end at 1 and 11 away from the upper end at 16, so the
    // lower end must move and the range become 5-16.
    simulateClick(bar, {static_cast<float>(LoopBarGeometry{bar.getWidth()}.xOf(5)), 15});
    return withModel(runner, [nextBefore](app::Lyrane& model) {
        const bool moved = model.loopLo == 5 && model.loopHi == 16 && model.nextChain == nextBefore;
        return moved ? juce::String() : "loop " + juce::String(model.loopLo);
    });
}

juce::String dragOriginalIntoBuild(SelfTestRunner& runner) {
    SeqSection& section = sequencer(runner);
    withModel(runner, [&section](app::Lyrane& model) {
        model.addNote(model.activeSlot, 1, model::Note{0, 2, 50, 1});
        model.notifyChanged();
        section.refresh(model, true);  // the grid sees P1 filled before the press
    });
    SetsGrid& grid = section.setsGrid();
    // Columns count from 0, so P9 is column 8. Row 0 is ORIGINAL and row 2 is BUILD.
    const SetsGridGeometry geo{grid.getWidth(), grid.getHeight()};
    const auto rows = SetsGridGeometry::kRowCentres;
    const juce::Point<float> from{static_cast<float>(geo.colCentre(0)), static_cast<float>(rows[0])};
    const juce::Point<float> to{static_cast<float>(geo.colCentre(kBuildTarget - 1)), static_cast<float>(rows[2])};
    const juce::Point<float> middle{(from.x + to.x) / 2, static_cast<float>((rows[0] + rows[2]) / 2)};
    const juce::Time now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys::leftButtonModifier;
    grid.mouseDown(syntheticMouseEvent(grid, from, left, from, now, 1, false));
    // Two moves, halfway and then onto the target, with the button held and the press point
    // unchanged, as in a real drag.
    for (const juce::Point<float> at : {middle, to}) grid.mouseDrag(syntheticMouseEvent(grid, at, left, from, now, 1, true));
    runner.snapshot("drag_to_build.png", grid);
    const auto buildFilled = [&runner] {
        return withModel(runner, [](app::Lyrane& model) { return buildUsed(model, kBuildTarget); });
    };
    // Looked at before the button is released: a drag may show where it would land but must not
    // write yet.
    const bool early = buildFilled();
    grid.mouseUp(syntheticMouseEvent(grid, to, {}, from, now, 1, true));
    runner.snapshot("drag_landed.png", grid);
    const bool landed = buildFilled();
    // Tested first, because a target filled too early would also be filled after the drop and pass
    // as landed.
    if (early) return "BUILD P9 filled before the drop";
    return landed ? juce::String() : juce::String("BUILD P9 not filled by the drop");
}

juce::String clearOriginalOnly(SelfTestRunner& runner) {
    ClearMenu& menu = runner.getView().getClearMenu();
    // Chooses what to clear; nothing is cleared until the confirm button has been pressed twice.
    press(menu.original);
    press(menu.confirm);  // the first press only asks
    snapshotClearMenu(runner, "clear_menu_sure.png");
    // After one press the menu must still be open and asking. Returning here leaves the notes
    // alone.
    if (menu.confirm.getButtonText() != "SURE?" || !menu.isVisible()) return "no SURE?";
    press(menu.confirm);
    const bool cleared = withModel(runner, [](app::Lyrane& model) {
        const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
        const bool empty = std::all_of(slot.original.begin(), slot.original.end(),
                                       [](const model::PatternPtr& pattern) { return pattern->part.notes.empty(); });
        // BUILD P9 was filled by dragOriginalIntoBuild, so it stands as the witness that only
        // ORIGINAL was emptied. Without that step this check fails even if the clearing works.
        return empty && buildUsed(model, kBuildTarget);
    });
    return cleared && !menu.isVisible() ? juce::String()
                                        : juce::String("ORIGINAL not cleared, BUILD touched, or the menu open");
}

}  // namespace lr8::gui::steps
