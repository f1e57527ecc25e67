/*
 * Works out the rectangles that depend on a size or a fold: the evolve slider, the voice and chip
 * bars, and the editor area. The functions keep no state, so callers ask again whenever a fold or
 * the top edge changes.
 */
#include "gui/sequencer/seq_section_layout.h"

#include <cmath>

namespace lr8::gui {

namespace {
constexpr int kSeqSectionLayoutTitle = 20;
constexpr int kSeqSectionLayoutVoiceBody = 84;
constexpr int kSeqSectionLayoutChipBody = 170;
constexpr int kHostWidth = 877;

constexpr double kEvolveAmountCentreY = 159.5;
constexpr int kEvolveAmountX = 700;
constexpr int kEvolveAmountWidth = 30;
constexpr int kEvolveAmountTrack = 40;

constexpr double kFirstLengthX = 684.8;
constexpr double kLengthSpacing = 24.04;
constexpr int kRollHeight = 228;
constexpr int kVelOpenHeight = 57;
constexpr int kVelFoldedHeight = 17;
constexpr int kVelOpening = kVelOpenHeight - kVelFoldedHeight;
}  // namespace

// Leaves 40 pixels of track between one thumb radius at either end. Radius 9 gives 150.5, which
// lround takes to 151, and height 58, so the track runs from 160 to 200.
juce::Rectangle<int> SetsHostLayout::evolveAmountSlider(int r) {
    const int y = static_cast<int>(std::lround(kEvolveAmountCentreY - r));
    return {kEvolveAmountX, y, kEvolveAmountWidth, 2 * r + kEvolveAmountTrack};
}

VoiceChipLayout voiceChipLayout(bool voiceOpen) {
    VoiceChipLayout l;
    l.voiceTitle = {0, 0, kHostWidth, kSeqSectionLayoutTitle};
    l.voiceBody = {0, kSeqSectionLayoutTitle, kHostWidth, kSeqSectionLayoutVoiceBody};
    // The chip title sits at 104 under an open voice body and at 20 under a closed one. The closed
    // body keeps its rectangle, which then overlaps the chip parts, so the caller has to hide it.
    const int chipTop = kSeqSectionLayoutTitle + (voiceOpen ? kSeqSectionLayoutVoiceBody : 0);
    l.chipTitle = {0, chipTop, kHostWidth, kSeqSectionLayoutTitle};
    l.chipBody = {0, chipTop + kSeqSectionLayoutTitle, kHostWidth, kSeqSectionLayoutChipBody};
    return l;
}

EditorLayout editorLayout(int top, bool velOpen) {
    EditorLayout l;
    l.rollLabel = {120, top + 8, 128, 26};
    l.focus = {251, top + 7, 320, 28};
    l.clearStep = {581, top + 9, 67, 20};
    // Rounds from the exact position each time, so errors do not add up: 684.8 gives 685, 708.84
    // gives 709, and the sixth lands on 805.
    for (int i = 0; i < 6; ++i)
        l.noteLengths[static_cast<std::size_t>(i)] = {static_cast<int>(std::lround(kFirstLengthX + kLengthSpacing * i)),
                                                      top + 11, 21, 19};
    l.scaleToGrid = {700, top + 56, 132, 16};
    // The roll gives up the 40 pixels the open lane needs. Either way the gap is 3 pixels and the
    // lane ends at top + 301: 244 + 57 open, 284 + 17 folded.
    l.roll = {22, top + 53, 816, velOpen ? kRollHeight - kVelOpening : kRollHeight};
    l.rulerHit = {56, top + 40, 782, 13};
    l.velLane = velOpen ? juce::Rectangle<int>{22, top + 244, 816, kVelOpenHeight}
                        : juce::Rectangle<int>{22, top + 284, 816, kVelFoldedHeight};
    l.ruler = {22, top + 40, 816, 13};
    l.lenCaption = {655, top + 12, 26, 18};
    return l;
}

}  // namespace lr8::gui
