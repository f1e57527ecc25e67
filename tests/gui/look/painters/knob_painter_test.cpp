#include "gui/look/painters/knob_painter.h"

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

constexpr float kDegree = juce::MathConstants<float>::pi / 180;

TEST(KnobPainter, TrackThicknessIsAShareOfTheDiameterButNeverBelow2Point5) {
    struct Case {
        float side;
        float thickness;
    };
    for (const Case& c : {Case{20, 2.52f}, Case{10, 2.5f}, Case{52, 7.0f}})
        EXPECT_NEAR(vectorKnobGeometry({0, 0, c.side, c.side}).trackThickness, c.thickness, 1e-5) << c.side;
    const VectorKnobGeometry wide = vectorKnobGeometry({10, 0, 60, 40});
    EXPECT_EQ(wide.square, juce::Rectangle<float>(21, 1, 38, 38)) << "centred in the area";
}

TEST(KnobPainter, TheValueArcStartsAtTheMinimumOrForBipolarKnobsAtTheTop) {
    struct Case {
        float pos;
        bool bipolar;
        float fromDegrees;
        float toDegrees;
    };
    const Case cases[] = {
        {0, false, -135, -135}, {1, false, -135, 135}, {0.5f, true, 0, 0}, {0, true, -135, 0}, {1, true, 0, 135},
    };
    for (const Case& c : cases) {
        const KnobArc arc = knobValueArc(c.pos, c.bipolar);
        EXPECT_NEAR(arc.from, c.fromDegrees * kDegree, 1e-5) << c.pos << " " << c.bipolar;
        EXPECT_NEAR(arc.to, c.toDegrees * kDegree, 1e-5) << c.pos << " " << c.bipolar;
    }
}

// Probes on the arc circle of a 60-pixel knob drawn into an image.
TEST(KnobPainter, TheArcsAreDrawnInTrackAccentAndFaint) {
    initialiseJuceForTests();
    struct Case {
        float pos;
        bool bipolar;
        bool enabled;
        float probeDegrees;
        juce::Colour expected;
    };
    const Case cases[] = {
        {1, false, true, 90, Palette::accent},   {0, false, true, 90, Palette::track},
        {1, false, false, 90, Palette::faint},   {0, true, true, -90, Palette::accent},
        {0.5f, true, true, -90, Palette::track}, {0.5f, true, true, 170, juce::Colours::transparentBlack},
    };
    for (const Case& c : cases) {
        juce::Image image(juce::Image::ARGB, 60, 60, true);
        {
            juce::Graphics g(image);
            paintVectorKnob(g, {0, 0, 60, 60}, c.pos, c.bipolar, c.enabled);
        }
        const VectorKnobGeometry knob = vectorKnobGeometry({0, 0, 60, 60});
        const juce::Point<float> probe =
            knob.centre().getPointOnCircumference(knob.arcRadius, c.probeDegrees * kDegree);
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(probe.x), juce::roundToInt(probe.y)), c.expected)
            << c.pos << " bipolar " << c.bipolar << " enabled " << c.enabled << " at " << c.probeDegrees;
    }
}

// A cap with a dark dot at its top: turned to the end, the dot sits to the right
// and below the middle while the cap itself stays upright.
TEST(KnobPainter, ACapKnobTurnsOnlyItsDotAndFadesWhenDisabled) {
    initialiseJuceForTests();
    juce::Image cap(juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g(cap);
        g.setColour(juce::Colour(0xffd8d4cc));
        g.fillEllipse(0, 0, 80, 80);
        g.setColour(juce::Colour(0xff202020));
        g.fillEllipse(36, 6, 8, 8);
    }
    auto draw = [&](float pos, bool enabled) {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        paintCapKnob(g, cap, {20, 20}, pos, enabled);
        return image;
    };
    const juce::Image atStart = draw(0.5f, true);
    EXPECT_LT(atStart.getPixelAt(20, 5).getBrightness(), 0.3f) << "the dot at twelve o'clock";
    const juce::Image turned = draw(1.0f, true);
    EXPECT_GT(turned.getPixelAt(20, 5).getBrightness(), 0.7f) << "the dot has left the top";
    const juce::Point<float> dotAt = juce::Point<float>(20, 20).getPointOnCircumference(15, 135 * kDegree);
    EXPECT_LT(turned.getPixelAt(juce::roundToInt(dotAt.x), juce::roundToInt(dotAt.y)).getBrightness(), 0.3f);
    const juce::Image disabled = draw(0.5f, false);
    EXPECT_NEAR(disabled.getPixelAt(20, 30).getFloatAlpha(), 0.5f, 0.02f);
    EXPECT_NEAR(disabled.getPixelAt(20, 5).getFloatAlpha(), 0.75f, 0.02f) << "a half-alpha dot over the half-alpha cap";
    juce::Image nothing(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(nothing);
    paintCapKnob(g, juce::Image(), {5, 5}, 0.5f, true);  // an invalid picture draws nothing
    EXPECT_EQ(nothing.getPixelAt(5, 5), juce::Colours::transparentBlack);
}

}  // namespace
}  // namespace lr8::gui
