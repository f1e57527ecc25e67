#include "gui/look/fonts.h"

#include "gui/look/lyrane_look.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(NunitoFaceFor, DefaultSansByStyleBlackByNameOtherFamiliesLeftToTheFramework) {
    const juce::String sans = juce::Font::getDefaultSansSerifFontName();
    struct Case {
        juce::Font font;
        std::optional<NunitoFace> face;
    };
    const Case cases[] = {
        {juce::Font(sans, 12.0f, juce::Font::plain), NunitoFace::regular},
        {juce::Font(sans, 12.0f, juce::Font::bold), NunitoFace::bold},
        {juce::Font(sans, 12.0f, juce::Font::italic), NunitoFace::italic},
        {juce::Font(sans, 12.0f, juce::Font::bold | juce::Font::italic), NunitoFace::boldItalic},
        {juce::Font(blackTypefaceName, 20.0f, juce::Font::plain), NunitoFace::black},
        {juce::Font(blackTypefaceName, 20.0f, juce::Font::bold), NunitoFace::black},
        {juce::Font("DejaVu Serif", 12.0f, juce::Font::bold), std::nullopt},
        {makeFont(11.0f, true), NunitoFace::bold},
        {makeBodyFont(13.0f, false), NunitoFace::regular},
    };
    for (const Case& c : cases) EXPECT_EQ(nunitoFaceFor(c.font), c.face) << c.font.toString();
}

TEST(MakeFont, HasTheAskedHeightAndWeightInTheDefaultSansName) {
    for (const bool bold : {false, true}) {
        const juce::Font font = makeFont(13.5f, bold);
        EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ(font.getHeight(), 13.5f);
        EXPECT_EQ(font.isBold(), bold);
        EXPECT_FALSE(font.isItalic());
    }
}

TEST(LyraneLookTypeface, EveryEmbeddedFaceLoadsAndTheLookHandsItOut) {
    juce::ScopedJuceInitialiser_GUI juce;
    LyraneLook look;
    struct Case {
        juce::Font font;
        const char* style;
    };
    const Case cases[] = {
        {makeFont(12.0f, false), "Regular"},
        {makeFont(12.0f, true), "Bold"},
        {makeFont(12.0f, false).italicised(), "Italic"},
        {makeFont(12.0f, true).italicised(), "Bold Italic"},
        {juce::Font(blackTypefaceName, 12.0f, juce::Font::plain), "Black"},
    };
    for (const Case& c : cases) {
        const juce::Typeface::Ptr typeface = look.getTypefaceForFont(c.font);
        ASSERT_NE(typeface, nullptr) << c.style;
        EXPECT_EQ(typeface, nunitoTypeface(*nunitoFaceFor(c.font))) << c.style;
        EXPECT_TRUE(typeface->getName().startsWith("Nunito")) << typeface->getName();
        EXPECT_EQ(typeface->getStyle(), c.style);
    }
    const juce::Typeface::Ptr other = look.getTypefaceForFont(juce::Font("DejaVu Serif", 12.0f, juce::Font::plain));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->getName().startsWith("Nunito")) << other->getName();
}

}  // namespace
}  // namespace lr8::gui
