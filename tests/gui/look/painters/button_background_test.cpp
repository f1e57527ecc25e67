#include "gui/look/painters/button_background.h"

#include "gui/look/lyrane_light.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/palette.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/look/painters/role_painter.h"
#include "gui/look/style_setters.h"
#include "gui/support/look_render.h"

#include <gtest/gtest.h>

#include <functional>

namespace lr8::gui {
namespace {

class ButtonBackground : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    LyraneLook look;
};

TEST_F(ButtonBackground, TheFirstPainterPropertyDecidesAndHitDrawsNothing) {
    struct Case {
        const char* name;
        std::function<void(juce::Component&)> style;
        bool blank;
    };
    const Case cases[] = {
        {"hit beats pic",
         [](juce::Component& c) {
             styleHit(c);
             stylePic(c, ButtonPicture::connectMidi);
         },
         true},
        {"hit beats role",
         [](juce::Component& c) {
             styleRole(c, ButtonRole::accent, 11.0);
             styleHit(c);
         },
         true},
        {"pic 0 beats role",
         [](juce::Component& c) {
             styleRole(c, ButtonRole::accent, 11.0);
             stylePic(c, static_cast<ButtonPicture>(0));
         },
         true},
        {"pic 29 draws nothing", [](juce::Component& c) { stylePic(c, static_cast<ButtonPicture>(29)); }, true},
        {"role alone", [](juce::Component& c) { styleRole(c, ButtonRole::accent, 11.0); }, false},
        {"tone alone", [](juce::Component& c) { styleTone(c, ButtonTone::green); }, false},
    };
    for (const Case& c : cases) {
        juce::TextButton button("Press");
        button.setBounds(0, 0, 60, 24);
        c.style(button);
        EXPECT_EQ(isBlank(paintButton(look, button)), c.blank) << c.name;
    }
}

TEST_F(ButtonBackground, ToneThreeOnIsDeepRedWithARedOutlineAndDisabledDimsOnlyTheFill) {
    juce::TextButton button;
    button.setBounds(0, 0, 60, 24);
    styleTone(button, ButtonTone::warning);
    const juce::Image on = paintButton(look, button, {.on = true});
    EXPECT_TRUE(nearColour(on.getPixelAt(30, 12), juce::Colour(0xff7a2a24))) << argbText(on.getPixelAt(30, 12));
    EXPECT_TRUE(nearColour(on.getPixelAt(0, 12), juce::Colour(0xffe2574c))) << argbText(on.getPixelAt(0, 12));
    EXPECT_TRUE(nearColour(on.getPixelAt(30, 0), juce::Colour(0xffe2574c))) << argbText(on.getPixelAt(30, 0));

    const juce::Image disabled = paintButton(look, button, {.on = true, .enabled = false});
    const juce::Colour fill = disabled.getPixelAt(30, 12);
    EXPECT_NEAR(fill.getAlpha(), 128, 2);
    EXPECT_TRUE(nearColour(fill.withAlpha(1.0f), juce::Colour(0xff7a2a24))) << argbText(fill);
    EXPECT_TRUE(nearColour(disabled.getPixelAt(0, 12), juce::Colour(0xffe2574c)));

    const juce::Image off = paintButton(look, button);
    EXPECT_TRUE(nearColour(off.getPixelAt(30, 12), juce::Colour(0xff4a1a17))) << argbText(off.getPixelAt(30, 12));
    EXPECT_TRUE(nearColour(off.getPixelAt(0, 12), juce::Colour(0xff7a2a24)));
}

TEST_F(ButtonBackground, EachPainterFillsWithItsPaletteColourForTheState) {
    const LightPalette& light = lightPalette();
    struct Case {
        const char* name;
        std::function<void(juce::Component&)> style;
        PaintState state;
        juce::Colour fill;  // probed inside the left end, clear of the text
        bool lightLook = false;
    };
    const Case cases[] = {
        {"role 3 on", [](juce::Component& c) { styleRole(c, ButtonRole::toggle, 11.0); }, {.on = true}, light[23]},
        {"role 3 off",
         [](juce::Component& c) { styleRole(c, ButtonRole::toggle, 11.0); },
         {},
         light[3].withAlpha(0.55f)},
        {"role 2 on", [](juce::Component& c) { styleRole(c, ButtonRole::lamp, 11.0); }, {.on = true}, light[8]},
        {"role 2 dark on",
         [](juce::Component& c) {
             styleRole(c, ButtonRole::lamp, 11.0);
             styleDarkOn(c);
         },
         {.on = true},
         light[23]},
        {"role 5 pressed",
         [](juce::Component& c) { styleRole(c, ButtonRole::outlineAccent, 11.0); },
         {.down = true},
         light[10]},
        {"set 1 solid",
         [](juce::Component& c) { styleSet(c, SetKind::captured, SetFill::solid, 11.0, 6.0); },
         {},
         light[20]},
        {"set 2 on",
         [](juce::Component& c) { styleSet(c, SetKind::build, SetFill::outlined, 11.0, 6.0); },
         {.on = true},
         light[21]},
        {"transport 1 on", [](juce::Component& c) { styleTransport(c, TransportKind::play); }, {.on = true}, light[7]},
        {"transport 2 on", [](juce::Component& c) { styleTransport(c, TransportKind::next); }, {.on = true}, light[23]},
        {"transport 3 on", [](juce::Component& c) { styleTransport(c, TransportKind::back); }, {.on = true}, light[3]},
        {"banner", [](juce::Component& c) { styleBanner(c, "VOICE", true); }, {}, light[22]},
        {"light tone 3 on",
         [](juce::Component& c) { styleTone(c, ButtonTone::warning); },
         {.on = true},
         Palette::red,
         true},
        {"light tone 0 on", [](juce::Component& c) { styleTone(c, ButtonTone::plain); }, {.on = true}, light[7], true},
        {"light off", [](juce::Component& c) { styleTone(c, ButtonTone::plain); }, {}, light[3], true},
    };
    for (const Case& c : cases) {
        juce::TextButton button("Go");
        button.setBounds(0, 0, 80, 24);
        c.style(button);
        const juce::Image image =
            paintButton(c.lightLook ? static_cast<juce::LookAndFeel&>(lightLook()) : look, button, c.state);
        EXPECT_TRUE(nearColour(image.getPixelAt(5, 12), c.fill)) << c.name << " " << argbText(image.getPixelAt(5, 12));
    }
}

TEST_F(ButtonBackground, TheBannerLineRunsAlongTheTop) {
    juce::TextButton button;
    button.setBounds(0, 0, 80, 24);
    styleBanner(button, "VOICE", true);
    const juce::Image image = paintButton(look, button);
    EXPECT_TRUE(nearColour(image.getPixelAt(40, 0), lightPalette()[0])) << argbText(image.getPixelAt(40, 0));
    EXPECT_TRUE(nearColour(image.getPixelAt(5, 3), lightPalette()[22]));
}

TEST(RoleCorner, RolesThreeAndFourAreCappedAtSixAndTheRestArePills) {
    struct Case {
        int role;
        std::optional<float> radius;
        float corner;
    };
    const Case cases[] = {{1, {}, 19.25f}, {2, {}, 19.25f}, {3, {}, 6.0f},
                          {4, {}, 6.0f},   {5, {}, 19.25f}, {3, 9.0f, 9.0f}};
    for (const Case& c : cases) {
        RoleStyle style;
        style.role = c.role;
        style.radius = c.radius;
        EXPECT_FLOAT_EQ(roleCorner(style, roleRect({0.0f, 0.0f, 60.0f, 40.0f})), c.corner) << c.role;
    }
}

TEST_F(ButtonBackground, TheClearPictureShowsItsSurePlateOnlyForASureText) {
    if (!pictureTable(2).normal.isValid()) GTEST_SKIP() << "the button pictures are not embedded in this build";
    const juce::Colour plate(0xffd55b25);
    for (const auto& [text, shown] : {std::pair{"SURE?", true}, {"CLEAR", false}, {"", false}}) {
        juce::TextButton button;
        stylePic(button, ButtonPicture::clear);
        placePic(button, {0.0f, 0.0f}, {0.0f, 0.0f});
        button.setButtonText(text);
        const juce::Image image = paintButton(look, button);
        // Left of the plate's centred word, inside the plate.
        EXPECT_EQ(nearColour(image.getPixelAt(10, image.getHeight() / 2), plate, 3), shown)
            << text << " " << argbText(image.getPixelAt(10, image.getHeight() / 2));
    }
}

}  // namespace
}  // namespace lr8::gui
