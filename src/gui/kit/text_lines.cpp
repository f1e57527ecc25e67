#include "gui/kit/text_lines.h"

namespace lr8::gui {

int drawTextInLines(juce::Graphics& g, const juce::String& text, const std::vector<juce::Rectangle<float>>& lines,
                    juce::Justification justification) {
    if (lines.empty()) return 0;
    const juce::Font font = g.getCurrentFont();
    // Consecutive spaces give empty words, so joining them again keeps the text's own spacing.
    const juce::StringArray words = juce::StringArray::fromTokens(text.trim(), " ", "");
    std::size_t line = 0;
    juce::String shown;
    for (int i = 0; i < words.size(); ++i) {
        const juce::String longer = shown.isEmpty() ? words[i] : shown + " " + words[i];
        if (shown.isEmpty() || font.getStringWidthFloat(longer) <= lines[line].getWidth()) {
            shown = longer;
            continue;
        }
        if (line + 1 == lines.size()) {
            // No line left: the rest goes on this one, cut with an ellipsis.
            g.drawText(shown + " " + words.joinIntoString(" ", i), lines[line], justification, true);
            return static_cast<int>(lines.size());
        }
        g.drawText(shown, lines[line++], justification, false);
        shown = words[i];
    }
    g.drawText(shown, lines[line], justification, true);
    return static_cast<int>(line) + 1;
}

}  // namespace lr8::gui
