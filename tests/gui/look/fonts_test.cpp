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

// A left-pointing triangle touches its left edge only around its middle row;
// the empty box drawn for a missing character touches it on every row.
TEST(LyraneLookTypeface, TheBeatArrowsAreTrianglesNotTheMissingCharacterBox) {
    juce::ScopedJuceInitialiser_GUI juce;
    LyraneLook look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        g.setFont(makeFont(30.0f, false));
        g.drawText(juce::String::fromUTF8("\u25c0"), image.getBounds(), juce::Justification::centred, false);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    const auto inked = [&](int x, int y) { return image.getPixelAt(x, y).getAlpha() > 128; };
    int left = image.getWidth(), top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (inked(x, y)) left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GT(bottom, top + 6) << "nothing drawn";
    int rowsAtLeftEdge = 0;
    for (int y = top; y <= bottom; ++y) rowsAtLeftEdge += inked(left, y) || inked(left + 1, y) ? 1 : 0;
    EXPECT_LT(rowsAtLeftEdge, (bottom - top + 1) / 2);
}

}  // namespace
}  // namespace lr8::gui
