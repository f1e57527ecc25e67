/*
 * Checks the pure calculations behind the sequencer panel, without building a panel or a model.
 * The first group pins rectangles and the mapping from ruler pixels to steps; the second feeds
 * plain facts to rules that choose texts, button states, the recording cell and the roll's scroll
 * position. Coordinates and texts are compared exactly, so a deliberate change of layout or
 * wording has to be made here too.
 */
#include "gui/sequencer/seq_section_layout.h"

#include <gtest/gtest.h>

#include "gui/sequencer/ruler_hit.h"
#include "gui/sequencer/seq_section_rules.h"

namespace lr8::gui {
namespace {

TEST(SeqSectionLayout, VelocityLaneOpeningShrinksTheRollAndLiftsTheLane) {
    const EditorLayout folded = editorLayout(332, false);
    const EditorLayout open = editorLayout(332, true);
    // The lane takes its 40 px from the roll: 228 becomes 188 and 17 becomes 57. The 3 px gap
    // between them and the lane's bottom at 633 stay the same, so nothing below has to move.
    EXPECT_EQ(folded.roll, juce::Rectangle<int>(22, 385, 816, 228));
    EXPECT_EQ(open.roll, juce::Rectangle<int>(22, 385, 816, 188));
    EXPECT_EQ(folded.velLane, juce::Rectangle<int>(22, 616, 816, 17));
    EXPECT_EQ(open.velLane, juce::Rectangle<int>(22, 576, 816, 57));
    EXPECT_EQ(open.velLane.getBottom(), folded.velLane.getBottom());
    EXPECT_EQ(open.velLane.getY() + 40, folded.velLane.getY());
}

TEST(SeqSectionLayout, EditorControlsSitAtTheirPlacesBelowTheTop) {
    const EditorLayout l = editorLayout(100, false);
    EXPECT_EQ(l.rollLabel, juce::Rectangle<int>(120, 108, 128, 26));
    EXPECT_EQ(l.focus, juce::Rectangle<int>(251, 107, 320, 28));
    EXPECT_EQ(l.clearStep, juce::Rectangle<int>(581, 109, 67, 20));
    EXPECT_EQ(l.scaleToGrid, juce::Rectangle<int>(700, 156, 132, 16));
    // The ruler starts 34 px right of the roll's left edge at 22 and is 782 px wide, which lines
    // its cells up with the note columns.
    EXPECT_EQ(l.rulerHit, juce::Rectangle<int>(56, 140, 782, 13));
    const int xs[] = {685, 709, 733, 757, 781, 805};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l.noteLengths[static_cast<std::size_t>(i)], juce::Rectangle<int>(xs[i], 111, 21, 19)) << i;
}

TEST(SeqSectionLayout, ChipModeFollowsVoiceAndDelay) {
    EXPECT_EQ(voiceChipLayout(false).chipTitle, juce::Rectangle<int>(0, 20, 877, 20));
    EXPECT_EQ(voiceChipLayout(false).chipBody, juce::Rectangle<int>(0, 40, 877, 170));
    // The open voice body is 84 px high and pushes both chip rectangles down by that much: 20 to
    // 104 and 40 to 124.
    EXPECT_EQ(voiceChipLayout(true).chipTitle, juce::Rectangle<int>(0, 104, 877, 20));
    EXPECT_EQ(voiceChipLayout(true).chipBody, juce::Rectangle<int>(0, 124, 877, 170));
    EXPECT_EQ(voiceChipLayout(true).voiceBody, juce::Rectangle<int>(0, 20, 877, 84));
}

TEST(SeqSectionLayout, RulerPressesSelectTheCellUnderThem) {
    struct Case {
        int x, step;
    };
    // Cells are 782 / 16 = 48.875 px wide, so 48 is still in the first and 49 in the second. The
    // eighth boundary falls exactly on 391, which belongs to the cell on its right. Positions
    // outside the strip go to the nearest end cell.
    for (const Case c : {Case{0, 1}, Case{48, 1}, Case{49, 2}, Case{390, 8}, Case{391, 9}, Case{781, 16}, Case{-5, 1}, Case{900, 16}})
        EXPECT_EQ(RulerHit::stepAt(c.x, 782), c.step) << c.x;
    const StepColumns painted = RulerHit::cellsAcross(editorLayout(0, false).rulerHit);
    EXPECT_DOUBLE_EQ(painted.edgeX(15), 56 + 15 * 48.875);
    EXPECT_DOUBLE_EQ(painted.pitch(), 48.875);
}

TEST(SeqSectionLayout, EvolveAmountSliderReachesAroundItsThumb) {
    // A reach of 9 extends the 40 px track by 9 px at each end: y 160 - 9 = 151 and height 40 + 18
    // = 58.
    EXPECT_EQ(SetsHostLayout::evolveAmountSlider(9), juce::Rectangle<int>(700, 151, 30, 58));
    EXPECT_EQ(SetsHostLayout::evolveAmountSlider(0), juce::Rectangle<int>(700, 160, 30, 40));
}

TEST(SeqSectionRules, RecordingStepLightsOnlyWhileRecordingThePatternInTheRoll) {
    struct Case {
        RecordingStepFacts facts;
        int cell;
    };
    // While stopped, the fourth fact must equal the sixth and the cell is the last fact less one.
    // While playing, the third must equal the fourth and the cell is the fifth less one, so a
    // playhead of 0 gives no cell.
    const Case cases[] = {
        {{true, false, 0, 3, 0, 3, 5}, 4},     // stopped: the selected step
        {{false, false, 0, 3, 0, 3, 5}, -1},   // REC off
        {{true, false, 0, 4, 0, 3, 5}, -1},    // the roll shows another pattern
        {{true, true, 2, 2, 9, 1, 5}, 8},      // playing: the playhead
        {{true, true, 1, 2, 9, 2, 5}, -1},     // playing another pattern
        {{true, false, 0, 3, 0, 3, 17}, -1},   // outside 0..15
        {{true, true, 2, 2, 0, 1, 5}, -1},     // no playhead step yet
    };
    for (const Case& c : cases) EXPECT_EQ(recordingStep(c.facts), c.cell);
}

TEST(SeqSectionRules, NoteOffsetTextCarriesItsSign) {
    EXPECT_EQ(noteOffsetText(3), "+3");
    EXPECT_EQ(noteOffsetText(0), "0");
    EXPECT_EQ(noteOffsetText(-2), "-2");
}

TEST(SeqSectionRules, ScaleToGridStates) {
    struct Case {
        bool scale;
        int offKey;
        bool undo;
        ScaleButtonState state;
    };
    // A pending undo wins over the other facts: it shows the button even with no scale set, and
    // its text replaces the count of off-key notes.
    const Case cases[] = {
        {true, 4, false, {true, "SCALE TO GRID (4)", true, true}},
        {true, 0, false, {true, "SCALE TO GRID", false, false}},
        {false, 0, false, {false, "SCALE TO GRID", false, false}},
        {false, 2, true, {true, "UNDO SCALE", true, false}},
        {true, 0, true, {true, "UNDO SCALE", true, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleButtonState(c.scale, c.offKey, c.undo), c.state) << c.state.text;
}

TEST(SeqSectionRules, CurvesShapedIgnoresTheFirstPatternOfTheRange) {
    std::array<double, 16> flat{};
    flat.fill(50);
    std::array<double, 16> energy = flat;
    energy[4] = 80;  // pattern 5
    // Pattern numbers count from 1 and the arrays from 0. Range 5-8 skips pattern 5, the one that
    // differs; range 4-8 skips pattern 4 and so reaches it.
    EXPECT_FALSE(curvesShaped(5, 8, energy, flat));
    EXPECT_TRUE(curvesShaped(4, 8, energy, flat));
    EXPECT_TRUE(curvesShaped(4, 8, flat, energy));
    EXPECT_FALSE(curvesShaped(1, 4, energy, flat));
    EXPECT_FALSE(curvesShaped(8, 3, energy, flat)) << "hi below lo is the first pattern alone";
}

TEST(SeqSectionRules, RollTitleNamesSetPatternAndRole) {
    const RollTitle keys = rollTitle(ShownSet::Captured, 3, "CHORDS");
    EXPECT_EQ(keys.text, "Captured P3 - Keys");
    EXPECT_EQ(keys.colour, juce::Colour(0xff3a7f5c));
    EXPECT_EQ(rollTitle(ShownSet::Build, 1, "BASS").text, "Build P1 - Bass");
    EXPECT_EQ(rollTitle(ShownSet::Build, 1, "BASS").colour, juce::Colour(0xff6986cf));
    EXPECT_EQ(rollTitle(ShownSet::Original, 16, "lead").text, "Original P16 - Lead");
    EXPECT_EQ(rollTitle(ShownSet::Original, 16, "lead").colour, juce::Colour(0xffcb471d));
}

TEST(SeqSectionRules, EvolveAndFoldTitleTexts) {
    EXPECT_EQ(evolveText(false, 3, 9), "EVOLVE P3-9");
    EXPECT_EQ(evolveText(true, 3, 9), "SURE? (WORK LOST)");
    EXPECT_EQ(foldTitleText("CHIP MODE", true), juce::String::fromUTF8("\xe2\x96\xbe  CHIP MODE"));
    EXPECT_EQ(foldTitleText("CHIP MODE", false), juce::String::fromUTF8("\xe2\x96\xb8  CHIP MODE"));
}

TEST(SeqSectionRules, FocusCentresTheWindowOnTheNotes) {
    struct Case {
        int lowest, highest, height, top;
    };
    // The window's middle goes to the middle of the notes: for 60 to 64 that is 62, with the top 9
    // rows above it at height 228 and 7 at height 188. The last two cases would scroll too far and
    // stop at the limits, tops 96 and 30.
    for (const Case c : {Case{60, 64, 228, 71}, Case{60, 64, 188, 69}, Case{90, 110, 228, 96}, Case{0, 5, 228, 30}})
        EXPECT_EQ(focusTopPitch(RollGeometry{816, c.height, 74}, c.lowest, c.highest), c.top) << c.lowest;
}

}  // namespace
}  // namespace lr8::gui
