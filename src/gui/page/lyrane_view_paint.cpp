/*
 * Paints the page's fill, the column's backdrop and the keyboard block with its texts and wheel
 * tracks. paintPage works from back to front, so the fill has to come first and the block last.
 * The rectangles come from the column and block that layout stores, while the wheel values are
 * read from the sliders at paint time, so a moved wheel shows its new text only after a repaint.
 */
#include "gui/page/lyrane_view.h"

#include "gui/kit/text_lines.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"
#include "gui/page/keyboard_texts.h"

namespace lr8::gui {

namespace {
const juce::Colour kPageFill = ViewColours::pageFill;
constexpr float kBlockCorner = 8.0f;
constexpr float kLyraneViewPaintTrackCorner = 1.75f;
constexpr float kSmallText = 10.0f;
constexpr float kWheelLabelText = 12.0f;
constexpr int kHintGap = 9;  // between the wheels and the hint beside them
// The block's own fill, a shade between light palette entries 0 and 12.
const juce::Colour kBlockBackground = ViewColours::blockFill;

// Light palette colours the block paints with.
const juce::Colour kLyraneViewPaintOutline = Light::outline;
const juce::Colour kFaintText = Light::caption;
const juce::Colour kDarkText = Light::darkText;

// The hint's lines: beside the wheels while a line would touch them, then
// across the whole block.
std::vector<juce::Rectangle<float>> hintLines(juce::Rectangle<int> area, juce::Rectangle<int> wheels, float height) {
    std::vector<juce::Rectangle<float>> lines;
    // Only lines that fit with their full height are added: an area 30 high with lines of 12 gives
    // two and leaves 6 empty. The height must be above zero, or y would never advance.
    for (float y = static_cast<float>(area.getY()); y + height <= static_cast<float>(area.getBottom()); y += height) {
        // The line's top decides, so one that starts exactly at the wheels' bottom already takes
        // the full width.
        const bool beside = y < static_cast<float>(wheels.getBottom());
        const float left = static_cast<float>(beside ? wheels.getRight() + kHintGap : area.getX());
        lines.emplace_back(left, y, static_cast<float>(area.getRight()) - left, height);
    }
    return lines;
}
}  // namespace

void LyraneView::paintPage(juce::Graphics& g) {
    g.fillAll(juce::Colour(kPageFill));
    paintColumnBackdrop(g, column, folds(), backdropPictures);
    paintKeyboardBlock(g);
}

void LyraneView::paintKeyboardBlock(juce::Graphics& g) {
    const juce::Rectangle<float> area = block.background.toFloat();
    g.setColour(juce::Colour(kBlockBackground));
    g.fillRoundedRectangle(area, kBlockCorner);
    g.setColour(kLyraneViewPaintOutline);
    // The half-pixel inset puts the one-pixel stroke on pixel centres, which keeps the outline
    // sharp and inside the filled area.
    g.drawRoundedRectangle(area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f,
                           kBlockCorner, 1.0f);

    const juce::Font small = makeBodyFont(kSmallText, false);
    g.setFont(small);
    g.setColour(Light::accent);
    g.drawText(statusText, block.status, juce::Justification::centred, true);
    g.setColour(kDarkText);
    g.drawText(octaveRangeText(), block.octaveRange, juce::Justification::centred, true);
    g.setColour(kFaintText);
    // The union reaches from the modulation label to the bend value, so the hint keeps clear of
    // both wheels' rows.
    const juce::Rectangle<int> wheels = block.modLabel.getUnion(block.bendSlider).getUnion(block.bendValue);
    drawTextInLines(g, keyboardHintText(keyboardOctave), hintLines(block.hint, wheels, small.getHeight()),
                    juce::Justification::centredLeft);

    // This font stays set for the two wheel values at the end as well.
    g.setFont(makeBodyFont(kWheelLabelText, false).italicised());
    g.drawText("Modulation", block.modLabel, juce::Justification::centredLeft, true);
    g.drawText("Pitch Bend", block.bendLabel, juce::Justification::centredLeft, true);
    g.setColour(kLyraneViewPaintOutline);
    for (const juce::Rectangle<int>& label : {block.modLabel, block.bendLabel})
        g.fillRoundedRectangle(wheelTrack(label), kLyraneViewPaintTrackCorner);

    g.setColour(kDarkText);
    g.drawText(modWheelText(globalControls->modWheel.getValue()), block.modValue, juce::Justification::centredLeft,
               true);
    g.drawText(pitchBendText(globalControls->pitchBend.getValue(), bendRange), block.bendValue,
               juce::Justification::centredLeft, true);
}

}  // namespace lr8::gui
