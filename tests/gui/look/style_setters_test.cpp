/*
 * Exercises the setters that mark components for drawing, reading most results back from the
 * component's properties. Compile-time checks come first and pin the parameter types; the tests
 * then cover clamping, the split of a position into whole pixels and remainder, which flags get
 * written and which properties mean that a component has a styled painter. Table rows that style a
 * button build a fresh one, so no property carries over from an earlier row.
 */
#include "gui/look/style_setters.h"

#include "gui/look/style_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace lr8::gui {
namespace {

// A view names the kind it asks for: a bare number does not compile.
static_assert(!std::is_invocable_v<decltype(styleRole), juce::Component&, int, double>);
static_assert(!std::is_invocable_v<decltype(styleSet), juce::Component&, int, SetFill, double, double>);
// With the right kind in place, the fill is tested by itself: a bool must not pass for a SetFill.
static_assert(!std::is_invocable_v<decltype(styleSet), juce::Component&, SetKind, bool, double, double>);
static_assert(!std::is_invocable_v<decltype(styleTransport), juce::Component&, int>);
static_assert(!std::is_invocable_v<decltype(stylePic), juce::Component&, int>);
static_assert(!std::is_invocable_v<decltype(styleTone), juce::Component&, int>);
static_assert(!std::is_invocable_v<decltype(styleCap), juce::Component&, int, juce::Point<float>>);

TEST(PicPlacement, WholePixelsGoToTheBoundsAndTheFractionToTheOffset) {
    // Position and size count in half pixels, the origin in whole ones. In the first row 101 / 2 -
    // 10 = 40.5 gives x 40 and dx 0.5, and the width 60 / 2 + 0.5 = 30.5 is rounded up to 31 so
    // the shifted picture still fits.
    struct Case {
        juce::Point<float> position, origin;
        juce::Point<int> size;
        juce::Rectangle<int> bounds;
        double dx, dy;
    };
    const Case cases[] = {
        {{101, 51}, {10, 5}, {60, 40}, {40, 20, 31, 21}, 0.5, 0.5},
        {{100, 50}, {10, 5}, {60, 40}, {40, 20, 30, 20}, 0.0, 0.0},
        {{0, 0}, {3, 1}, {114, 40}, {-3, -1, 57, 20}, 0.0, 0.0},
        {{1, 3}, {0, 0}, {129, 52}, {0, 1, 65, 27}, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const PicPlacement placed = picPlacement(c.position, c.origin, c.size);
        EXPECT_EQ(placed.bounds, c.bounds) << c.position.toString();
        EXPECT_DOUBLE_EQ(placed.dx, c.dx);
        EXPECT_DOUBLE_EQ(placed.dy, c.dy);
    }
}

TEST(StyleSet, KeepsTheSetWithinTheThreeSets) {
    // Out of range values go to the nearest end, 5 to 2 and -1 to 0; the three valid ones pass
    // unchanged.
    const std::pair<int, int> cases[] = {{5, 2}, {-1, 0}, {0, 0}, {1, 1}, {2, 2}};
    for (const auto& [asked, stored] : cases) {
        juce::TextButton button;
        styleSet(button, static_cast<SetKind>(asked), SetFill::outlined, 11.0, 4.0);
        EXPECT_EQ(static_cast<int>(button.getProperties()[StyleProperty::set]), stored) << asked;
    }
}

TEST(StylePic, OnlyPictureThirteenKeepsItsButtonText) {
    // 12 and 14 sit beside the exception, so a range check in place of an exact match would fail.
    for (int id : {1, 2, 12, 13, 14, 20, 28}) {
        juce::TextButton button("OSC 1");
        stylePic(button, static_cast<ButtonPicture>(id));
        EXPECT_EQ(button.getButtonText(), id == 13 ? "OSC 1" : "") << id;
        EXPECT_EQ(static_cast<int>(button.getProperties()[StyleProperty::pic]), id);
    }
}

TEST(StyleSetters, FlagsAreWrittenOnlyWhenAskedFor) {
    juce::ComboBox plainBox;
    styleBaked(plainBox, {.size = 12.0f});
    EXPECT_TRUE(hasStyle(plainBox, StyleProperty::baked));
    // The fallback 0.0 differs from 12, so a size that was not written cannot pass.
    EXPECT_DOUBLE_EQ(styleNumber(plainBox, StyleProperty::bakedSize, 0.0), 12.0);
    for (const juce::Identifier* flag : {&StyleProperty::bakedGroup, &StyleProperty::bakedArrow,
                                         &StyleProperty::bakedFill, &StyleProperty::bakedPlain})
        EXPECT_FALSE(hasStyle(plainBox, *flag)) << flag->toString();

    juce::ComboBox fullBox;
    styleBaked(fullBox, {.size = 11.0f, .arrow = true, .fill = true, .plain = true, .grouped = true});
    for (const juce::Identifier* flag : {&StyleProperty::bakedGroup, &StyleProperty::bakedArrow,
                                         &StyleProperty::bakedFill, &StyleProperty::bakedPlain})
        EXPECT_TRUE(hasStyle(fullBox, *flag)) << flag->toString();

    juce::TextButton banner;
    // Without the line first: the same banner is styled twice, and a flag left by an earlier true
    // call could spoil the check for its absence.
    styleBanner(banner, "VOICE", false);
    EXPECT_FALSE(hasStyle(banner, StyleProperty::bannerLine));
    styleBanner(banner, "VOICE", true);
    EXPECT_TRUE(hasStyle(banner, StyleProperty::bannerLine));
}

TEST(HasStyledPainter, AnyPainterPropertyButNotToneOrFontSize) {
    struct Case {
        const char* name;
        std::function<void(juce::Component&)> style;
        bool styled;
    };
    // The plain and tone rows expect false: a tone property by itself does not count as a painter.
    const Case cases[] = {
        {"plain", [](juce::Component&) {}, false},
        {"tone", [](juce::Component& c) { styleTone(c, ButtonTone::warning); }, false},
        {"pic", [](juce::Component& c) { stylePic(c, ButtonPicture::panic); }, true},
        {"role", [](juce::Component& c) { styleRole(c, ButtonRole::lamp, 11.0); }, true},
        {"set", [](juce::Component& c) { styleSet(c, SetKind::captured, SetFill::solid, 11.0, 4.0); }, true},
        {"transport", [](juce::Component& c) { styleTransport(c, TransportKind::play); }, true},
        {"banner", [](juce::Component& c) { styleBanner(c, "X", false); }, true},
        {"menu", [](juce::Component& c) { styleMenu(c); }, true},
        {"hit", [](juce::Component& c) { styleHit(c); }, true},
    };
    for (const Case& c : cases) {
        juce::TextButton button("Text");
        c.style(button);
        EXPECT_EQ(hasStyledPainter(button), c.styled) << c.name;
    }
}

}  // namespace
}  // namespace lr8::gui
