/*
 * Paints a section's title strip at fixed offsets from the top, so the section's height does not
 * affect it.
 */
#include "gui/kit/section.h"

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kTitleLeft = 8;
constexpr int kTitleHeight = 20;
constexpr int kRuleLeft = 6;
constexpr int kRuleTop = 19;
constexpr float kTitleFontSize = 12.0f;
}  // namespace

void Section::paint(juce::Graphics& g) {
    if (title.isEmpty()) return;
    g.setFont(makeFont(kTitleFontSize, true));
    g.setColour(Palette::title);
    g.drawText(title.toUpperCase(), kTitleLeft, 0, getWidth() - 12, kTitleHeight, juce::Justification::centredLeft,
               true);
    g.setColour(Palette::line);
    // Starting at 6 and 12 narrower than the section, the rule leaves 6 pixels free at both ends.
    g.fillRect(kRuleLeft, kRuleTop, getWidth() - 12, 1);
}

}  // namespace lr8::gui
