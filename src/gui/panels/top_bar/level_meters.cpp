/*
 * Works out how the meters fall and how wide and in what colour they show, and paints a bar. A
 * caller feeds step once per tick, uses meterPixels to see whether the picture changed, and hands
 * the values to paintMeter. Rises show at once; falls are gradual.
 */
#include "gui/panels/top_bar/level_meters.h"
#include "gui/look/palette.h"

#include <algorithm>
#include <cmath>

namespace lr8::gui {

namespace {
constexpr float kLevelFall = 0.85f;
constexpr float kHoldFall = 0.01f;
constexpr float kLoadFall = 0.9f;
constexpr float kInset = 3.0f;
constexpr float kMaxValue = 1.2f;
constexpr float kHoldLineWidth = 1.5f;
constexpr float kHoldAlpha = 0.7f;

const juce::Colour kRed = Palette::red;
const juce::Colour kYellow = Palette::yellow;
const juce::Colour kGreen = Palette::green;
const juce::Colour kOrange = Palette::accent;
}  // namespace

// The hold is computed from the new level, so it is never below it. From 1.0 with silence, one
// tick gives level 0.85 and hold 0.99.
void MeterValues::step(float peak, float cpuLoad) {
    level = std::max(level * kLevelFall, peak);
    hold = std::max(hold - kHoldFall, level);
    load = std::max(load * kLoadFall, cpuLoad);
}

int meterPixels(float meterWidth, float value) {
    // An 80 wide meter has 74 inside: 0.5 gives 37 and 1.2 gives 89.
    return static_cast<int>(std::lround((meterWidth - 2 * kInset) * std::clamp(value, 0.0f, kMaxValue)));
}

juce::Colour levelColour(float level) {
    if (level > 1.0f) return juce::Colour(kRed);
    if (level > 0.7f) return juce::Colour(kYellow);
    return juce::Colour(kGreen);
}

juce::Colour loadColour(float load) {
    if (load > 0.85f) return juce::Colour(kRed);
    if (load > 0.6f) return juce::Colour(kYellow);
    return juce::Colour(kOrange);
}

void paintMeter(juce::Graphics& g, juce::Rectangle<float> area, float value, juce::Colour colour, float hold) {
    const juce::Rectangle<float> inner(area.getX() + kInset, area.getY() + kInset,
                                       std::max(area.getWidth() - 2 * kInset, 0.0f),
                                       std::max(area.getHeight() - 2 * kInset, 0.0f));
    const juce::Graphics::ScopedSaveState saved(g);
    juce::Path clip;
    clip.addRoundedRectangle(inner, inner.getHeight() / 2);
    g.reduceClipRegion(clip);
    g.setColour(colour);
    // The bar stops at the full inner width, so a value above 1.0 looks no longer than 1.0.
    g.fillRect(inner.withWidth(std::max(inner.getWidth() * std::clamp(value, 0.0f, 1.0f), 0.0f)));
    if (hold >= 0.0f) {
        g.setColour(juce::Colours::white.withAlpha(kHoldAlpha));
        g.fillRect(inner.getX() + inner.getWidth() * std::min(1.0f, hold) - 1.0f, inner.getY(), kHoldLineWidth,
                   inner.getHeight());
    }
}

}  // namespace lr8::gui
