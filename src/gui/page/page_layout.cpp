/*
 * Computes the page's rectangles and heights from the fold flags, the drum panel's height and the
 * automation switch, keeping no state. foldLayout stacks the fold-outs and yields the top of the
 * area below them, on which contentHeight and layoutSections both build. layoutSections also holds
 * fixed offsets that already include header and body heights, so those constants cannot change
 * alone.
 */
#include "gui/page/page_layout.h"

#include <algorithm>

#include "gui/sequencer/twist/cauldron_geometry.h"

namespace lr8::gui {

using namespace page;

namespace {
constexpr int kFoldX = 11;
constexpr int kFoldWidth = 820;
constexpr int kFoldTop = 252;
constexpr int kHeaderHeight = 20;
constexpr int kVoiceBody = 84;
constexpr int kChipBody = 170;
constexpr int kTwistBody = 140;
constexpr int kCauldronBody = CauldronGeometry::kHeight;
constexpr int kRestHeight = 290;
// The content height with every fold-out open and a drum panel of 710.
constexpr int kAllOpenContent = 2146 + kCauldronBody;
// What the column keeps below the drum panel.
constexpr int kBelowDrums = 710;
constexpr int kAutomationGap = 8;
constexpr int kAutomationExtra = kWideWidth - kNarrowWidth;

juce::Rectangle<int> foldRow(int y, int height) { return {kFoldX, y, kFoldWidth, height}; }
}  // namespace

// A closed body still gets its full rectangle, overlapping the rows after it, so the flag has to
// be checked before it is shown. Only an open body pushes the next header down: with all closed
// the headers start at 252, 272, 292 and 312 and the rest at 332; opening voice alone moves the
// chip header to 356 and the rest to 416.
FoldLayout foldLayout(FoldFlags f) {
    FoldLayout l;
    l.voiceHeader = foldRow(kFoldTop, kHeaderHeight);
    l.voiceBody = foldRow(kFoldTop + kHeaderHeight, kVoiceBody);
    const int chipTop = l.voiceBody.getY() + (f.voice ? kVoiceBody : 0);
    l.chipHeader = foldRow(chipTop, kHeaderHeight);
    l.chipBody = foldRow(chipTop + kHeaderHeight, kChipBody);
    const int twistTop = chipTop + kHeaderHeight + (f.chip ? kChipBody : 0);
    l.twistHeader = foldRow(twistTop, kHeaderHeight);
    l.twistBody = foldRow(twistTop + kHeaderHeight, kTwistBody);
    const int cauldronTop = twistTop + kHeaderHeight + (f.twist ? kTwistBody : 0);
    l.cauldronHeader = foldRow(cauldronTop, kHeaderHeight);
    l.cauldronBody = foldRow(cauldronTop + kHeaderHeight, kCauldronBody);
    l.rest = foldRow(cauldronTop + kHeaderHeight + (f.cauldron ? kCauldronBody : 0), kRestHeight);
    return l;
}

int viewWidth(bool automationShown) { return automationShown ? kWideWidth : kNarrowWidth; }

int columnX(bool automationShown) {
    return (viewWidth(automationShown) - (automationShown ? kAutomationExtra : 0) - kColumnWidth) / 2;
}

int contentHeight(FoldFlags f, int drumHeight) {
    const int folded = kAllOpenContent - (f.voice ? 0 : kVoiceBody) - (f.chip ? 0 : kChipBody) -
                       (f.twist ? 0 : kTwistBody) - (f.cauldron ? 0 : kCauldronBody);
    // With all folds closed and a drum panel of 710 both sides give 1752 (332 + 710 + 710). A
    // taller drum panel lengthens the content, but a shorter one does not shrink it.
    return std::max(folded, foldLayout(f).rest.getY() + drumHeight + kBelowDrums);
}

int columnBottom(int content) { return std::max(content, kColumnMinHeight); }

int pageHeight(int content) { return columnBottom(content) + kKeyboardBand; }

juce::Rectangle<int> automationBounds(int x) {
    return {x + kColumnWidth + kAutomationGap, 0, kAutomationWidth, kColumnMinHeight};
}

int voiceChipHeight(FoldFlags f) {
    return 2 * kHeaderHeight + (f.voice ? kVoiceBody : 0) + (f.chip ? kChipBody : 0);
}

SectionBounds layoutSections(juce::Rectangle<int> column, FoldFlags f, int drumHeight) {
    const int x = column.getX();
    const int y = column.getY();
    const int rest = foldLayout(f).rest.getY();
    const int chip = f.chip ? kChipBody : 0;
    SectionBounds b;
    b.topSection = {x + 9, y + 9, 842, 128};
    b.playerSection = {x + 288, y + 140, 224, 248};
    b.soundBrowser = {x + 16, y + 138, 268, 246};
    b.padCard = {x + 520, y + 138, 341, 246};
    b.setsHost = {x + 20, y + 410, 840, 232};
    b.automationButton = {762, 9, 79, 19};
    b.voiceChipHost = {x, y + 634, kColumnWidth, voiceChipHeight(f)};
    // 674 is the host above's top, 634, plus its two headers of 20; 758 adds the open voice body
    // of 84. The two hosts therefore meet without a gap.
    b.twistHost = {x, y + (f.voice ? 758 : 674) + chip, kColumnWidth, f.twist ? 160 : 20};
    b.cauldronHost = {x, y + (f.twist ? 140 : 0) + (f.voice ? 778 : 694) + chip, kColumnWidth,
                      kHeaderHeight + (f.cauldron ? kCauldronBody : 0)};
    // This panel's bounds take in the drum panel and end 9 below it: with the rest at 332 and
    // drums 710 high, the drums span 1024 to 1734 and this ends at 1743.
    b.seqSection = {x + 9, y + 384, 842, rest + drumHeight + 317};
    b.drumSection = {x, y + rest + 692, kColumnWidth, drumHeight};
    return b;
}

}  // namespace lr8::gui
