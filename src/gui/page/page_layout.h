#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The page is one column of sections 877 wide with the keyboard block under
// it and, on demand, the automation panel to its right. Every position on it
// follows from the open fold-outs of the sequencer panel and the drum panel's
// height, so the arithmetic lives here, apart from any component.

// Which fold-outs of the sequencer panel are open.
struct FoldFlags {
    bool voice = false;     // VOICE & DELAY
    bool chip = false;      // CHIP MODE
    bool twist = false;     // TWIST IT
    bool cauldron = false;  // MAGIC CAULDRON
};

// The fold-outs and the editor area below them, in the sequencer panel's
// own coordinates.
struct FoldLayout {
    juce::Rectangle<int> twistHeader, twistBody;
    juce::Rectangle<int> cauldronHeader, cauldronBody;
    juce::Rectangle<int> voiceHeader, voiceBody;
    juce::Rectangle<int> chipHeader, chipBody;
    juce::Rectangle<int> rest;
};

FoldLayout foldLayout(FoldFlags folds);

namespace page {
inline constexpr int kColumnWidth = 877;
inline constexpr int kNarrowWidth = 917;
inline constexpr int kWideWidth = 1427;
inline constexpr int kAutomationWidth = 502;
// The automation panel's height, and the least height the column reserves.
inline constexpr int kColumnMinHeight = 1669;
// The keyboard block and its margins under the column.
inline constexpr int kKeyboardBand = 179;
inline constexpr int kViewHeight = 1080;
}  // namespace page

int viewWidth(bool automationShown);
// The column's left edge: 20 at both widths.
int columnX(bool automationShown);
int contentHeight(FoldFlags folds, int drumHeight);
// The column's height as the keyboard block sees it: never under 1669.
int columnBottom(int contentHeight);
int pageHeight(int contentHeight);
juce::Rectangle<int> automationBounds(int columnX);

// Where each part of the column goes, in page coordinates (the Automation
// button in the sets host's).
struct SectionBounds {
    juce::Rectangle<int> topSection, playerSection, soundBrowser, padCard;
    juce::Rectangle<int> setsHost, automationButton;
    juce::Rectangle<int> twistHost, cauldronHost, voiceChipHost;
    juce::Rectangle<int> seqSection, drumSection;
};

SectionBounds layoutSections(juce::Rectangle<int> column, FoldFlags folds, int drumHeight);

// The height of the VOICE & DELAY and CHIP MODE area under the top picture.
int voiceChipHeight(FoldFlags folds);

}  // namespace lr8::gui
