/*
 * Compares each knob formatter's text with a fixed string at the ends of its range and at values
 * where rounding or a change of wording shows.
 */
#include "gui/panels/panel_formatters.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

struct Case {
    juce::String (*format)(double);
    double x;
    const char* expected;
};

TEST(PanelFormatters, KnobTextsAtTheirLandmarks) {
    // Percent ties go to the even number: 12.5 gives 12, 13.5 gives 14. Chip bits fall from 16 to
    // 4, so 0.33 gives 16 - 3.96 = 12.04, shown without its zero decimal as "12 bit".
    const Case cases[] = {
        {formatPercent, 0.3, "30%"},         {formatPercent, 0.125, "12%"},      {formatPercent, 0.135, "14%"},
        {formatDelayMs, 0.404869556, "250 ms"}, {formatDelayMs, 0, "2 ms"},      {formatDelayMs, 1, "2000 ms"},
        {formatDecaySeconds, 0, "0.3 s"},    {formatDecaySeconds, 1, "20.0 s"},
        {formatChipSpeed, 0.5, "21.9089 Hz"}, {formatChipSpeed, 0, "8 Hz"},      {formatChipSpeed, 1, "60 Hz"},
        {formatChipBits, 0.33, "12 bit"},    {formatChipBits, 0.3, "12.4 bit"},  {formatChipBits, 1, "4 bit"},
        {formatChipBits, 0, "16 bit"},       {formatChipRate, 0, "48.0 k"},      {formatChipRate, 1, "4.0 k"},
        {formatEra, 0.1, "RAW"},             {formatEra, 0.9, "MODERN"},         {formatEra, 0.5, "50%"},
        {formatEra, 0.2, "20%"},             {formatEra, 0.8, "80%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format(c.x), juce::String(c.expected)) << c.x;
}

}  // namespace
}  // namespace lr8::gui
