/*
 * Turns knob positions into value texts by applying each knob's scale and then rounding for
 * display.
 */
#include "gui/panels/panel_formatters.h"

#include <cmath>
#include <sstream>

#include "gui/kit/even_rounded_text.h"
#include "synths/slot/slot_reverb.h"

namespace lr8::gui {

namespace {
constexpr double kDelayMinMs = 2;
constexpr double kDelaySpanMs = 1998;
constexpr double kSpeedBaseHz = 8;
constexpr double kSpeedRatio = 7.5;
constexpr double kBitsTop = 16;
constexpr double kBitsSpan = 12;
constexpr double kRateTopHz = 48000;
constexpr double kRateRatio = 1.0 / 12.0;
constexpr double kEraRaw = 0.2;
constexpr double kEraModern = 0.8;
}  // namespace

juce::String formatPercent(double x) { return evenRoundedText(100 * x) + "%"; }

// The curve gives short times more of the knob's travel: 0.5 is about 366 ms, far below the
// midpoint of the range.
juce::String formatDelayMs(double x) {
    const double ms = (std::exp(3 * x) - 1) * kDelaySpanMs / (std::exp(3.0) - 1) + kDelayMinMs;
    return evenRoundedText(ms) + " ms";
}

juce::String formatDecaySeconds(double x) { return juce::String(synths::reverbDecayTime(x), 1) + " s"; }

juce::String formatChipSpeed(double x) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the global locale is; 0.5 reads
    // "21.9089 Hz".
    text.imbue(std::locale::classic());
    text << kSpeedBaseHz * std::pow(kSpeedRatio, x);
    return juce::String(text.str()) + " Hz";
}

juce::String formatChipBits(double x) {
    // Zeros go first, then the dot. The dot protects the zeros of the whole part: "10.0" becomes
    // "10." and then "10".
    const auto text = juce::String(kBitsTop - kBitsSpan * x, 1).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text + " bit";
}

juce::String formatChipRate(double x) {
    return juce::String(kRateTopHz * std::pow(kRateRatio, x) / 1000, 1) + " k";
}

// Both limits belong to the middle range: 0.2 reads "20%" and 0.8 reads "80%".
juce::String formatEra(double x) {
    if (x < kEraRaw) return "RAW";
    if (x > kEraModern) return "MODERN";
    return formatPercent(x);
}

}  // namespace lr8::gui
