/*
 * Paints the dark page's plain buttons by looking up a fill and outline pair for the tone and on
 * state, then adjusting the fill for the disabled, hover and pressed states.
 */
#include "gui/look/painters/tone_painter.h"

#include "gui/look/painters/painter_shapes.h"

#include <array>
#include <cstdint>

namespace lr8::gui {

namespace {

constexpr float corner = 4.0f;

struct ToneRow {
    int tone;
    std::uint32_t onFill, onOutline, offFill, offOutline;
};

// Rows are found by position, so the row for tone n must stay at index n; a new tone goes at the
// end.
constexpr std::array<ToneRow, 7> toneTable{{
    {0, 0xff8a4a26, 0xffe17a3d, 0xff2e2921, 0xff3d372c},
    {1, 0xff8a4a26, 0xffe17a3d, 0xff2e2921, 0xff3d372c},
    {2, 0xff1f4a2a, 0xff7ecb6f, 0xff2e2921, 0xff3d372c},
    {3, 0xff7a2a24, 0xffe2574c, 0xff4a1a17, 0xff7a2a24},
    {4, 0xff1f4d6d, 0xff5aa9e6, 0xff2e2921, 0xff3d372c},
    {5, 0xffe7874a, 0xff1a1714, 0xffe6e0d4, 0xff1a1714},
    {6, 0xff4a3a70, 0xffb99cf2, 0xff2e2921, 0xff3d372c},
}};

}  // namespace

ToneColours toneColours(int tone, bool on) {
    // The range check comes before the indexing, so -1 or 7 falls back to row 0.
    const ToneRow& row = tone >= 0 && tone < static_cast<int>(toneTable.size())
                             ? toneTable[static_cast<std::size_t>(tone)]
                             : toneTable[0];
    return on ? ToneColours{juce::Colour(row.onFill), juce::Colour(row.onOutline)}
              : ToneColours{juce::Colour(row.offFill), juce::Colour(row.offOutline)};
}

void paintTone(juce::Graphics& g, juce::Rectangle<float> bounds, int tone, const ButtonState& state) {
    const juce::Rectangle<float> rect = insetRect(bounds, 0.5f);
    auto [fill, outline] = toneColours(tone, state.on);
    // These adjustments touch the fill alone, so the outline keeps its full colour in every state.
    // They also add up: a hovered, pressed button is brightened first and then darkened.
    if (!state.enabled) fill = fill.withMultipliedAlpha(0.5f);
    if (state.over && state.enabled) fill = fill.brighter(0.12f);
    if (state.down) fill = fill.darker(0.2f);
    g.setColour(fill);
    g.fillRoundedRectangle(rect, corner);
    g.setColour(outline);
    g.drawRoundedRectangle(rect, corner, 1.0f);
}

}  // namespace lr8::gui
