/*
 * Runs the drum knob formatters on sample values and compares the complete text, sign, unit and
 * decimals included, through one table of function, input and expected string.
 */
#include "gui/drums/drum_value_texts.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(DrumValueTexts, EachKnobReadsAsItsTableSays) {
    struct Case {
        juce::String (*format)(double);
        double value;
        const char* expected;
    };
    // Halves go to the even neighbour: 0.125 reads 12 % and 0.135 reads 14 %. The blend 0.125
    // splits into 87.5 and 12.5, shown as 88 and 12, which still add up to 100.
    const Case cases[] = {
        {drumTuneText, 0.0, "0.0 st"},        {drumTuneText, 3.0, "+3.0 st"},
        {drumTuneText, -2.5, "-2.5 st"},      {drumPitchEnvText, 0.0, "+0 st"},
        {drumPitchEnvText, 12.5, "+12 st"},   {drumTimeText, 0.5, "500 ms"},
        {drumTimeText, 1.0, "1.00 s"},        {drumTimeText, 0.999, "999 ms"},
        {drumTimeText, 3.0, "3.00 s"},        {drumRatioText, 1.0, "x 1.00"},
        {drumRatioText, 0.25, "x 0.25"},      {drumBlendText, 0.25, "A75 F25"},
        {drumBlendText, 0.125, "A88 F12"},    {drumPercentText, 0.125, "12 %"},
        {drumPercentText, 0.135, "14 %"},     {drumPercentText, 0.145, "14 %"},
        {drumPercentText, 1.0, "100 %"},      {drumPercentText, 0.0, "0 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace lr8::gui
