// The pictures the program carries decode as PNGs, the one format the program
// reads them in, at the sizes its panels are laid out for, and every knob cap
// carries the one dark dot the knob drawing turns.

#include "gui/look/pictures/picture_table.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <string>

namespace {

juce::Image decode(const std::string& file) { return lr8::gui::loadPicture(file.c_str()); }

struct Sized { const char* file; int width; int height; };

// Button pictures, both states, with the pixel sizes (twice the drawn size).
constexpr Sized buttons[] = {
    {"connectmidiOFF", 152, 40}, {"connectmidiON", 152, 40}, {"clearOFF", 114, 40}, {"clearON", 114, 40},
    {"FilePresets", 174, 40},    {"PanicOFF", 114, 40},      {"PanicON", 114, 40},  {"ImportPresets", 122, 40},
    {"ExportPresets", 122, 40},  {"ArpOFF", 130, 101},       {"ArpON", 130, 101},   {"MelodyOFF", 130, 101},
    {"MelodyON", 130, 101},      {"ChordOFF", 130, 101},     {"ChordON", 130, 101}, {"SimpleOFF", 118, 44},
    {"SimpleON", 118, 44},       {"MusicalOFF", 118, 44},    {"MusicalON", 118, 44}, {"KeepOFF", 206, 56},
    {"KeepON", 206, 56},         {"OSCoff", 118, 44},        {"OSCon", 118, 44},    {"MutateOFF", 114, 42},
    {"MutateON", 114, 42},       {"ResetOFF", 114, 40},      {"ResetON", 114, 40},  {"Undo", 120, 40},
    {"AdvancedOFF", 133, 44},    {"AdvancedON", 133, 44},    {"Copy", 90, 41},      {"Paste", 90, 41},
    {"CAPoFF", 129, 52},         {"CAPoN", 129, 52},         {"Apply", 122, 40},    {"HIT", 91, 32},
    {"Stir", 122, 40},           {"EMPTY", 122, 40},         {"KEEP", 122, 40},     {"CauldronUndo", 122, 40},
    {"AboutOFF", 114, 40},       {"AboutON", 114, 40},       {"Presets", 219, 40},
};

constexpr Sized caps[] = {
    {"KnobMaster", 157, 157}, {"LowKnobDrums", 59, 59},   {"MidKnob", 100, 101}, {"DelayKnobDrums", 100, 101},
    {"MidKnobDrums", 61, 61}, {"LowerKnob", 34, 34},      {"SendKnob", 34, 34},
};

constexpr Sized others[] = {
    {"SliderThumb", 40, 40},           {"Panel_Lyrane8", 1754, 1277},      {"Panel_Twist_it", 1754, 321},
    {"Panel_Magic_Cauldron", 1754, 412}, {"Panel_Pianlo_Roll", 1754, 2076}, {"cauldron/Pot", 583, 479},
};

constexpr const char* ingredients[] = {"Honey", "Chili", "Moonwater", "Pepper", "Smoke", "Thunder",
                                       "Dew",   "Ember", "Fog",       "Mirror", "Seed",  "Thorn",
                                       "Spiral", "Dust", "Wine",      "Lightning"};

std::string pathOf(const char* file) { return std::string(file) + ".png"; }

TEST(EmbeddedPictures, DecodeAtTheirSizes) {
    auto expectSize = [](const Sized& picture) {
        const juce::Image image = decode(pathOf(picture.file));
        ASSERT_TRUE(image.isValid()) << picture.file;
        EXPECT_EQ(image.getWidth(), picture.width) << picture.file;
        EXPECT_EQ(image.getHeight(), picture.height) << picture.file;
    };
    for (const Sized& picture : buttons) expectSize(picture);
    for (const Sized& picture : caps) expectSize(picture);
    for (const Sized& picture : others) expectSize(picture);
}

// The ingredients are drawn fitted into their cells, so only their bounds are
// fixed: 91 to 209 wide, 161 to 243 high, on a transparent background.
TEST(EmbeddedPictures, IngredientsFitTheCauldronsRange) {
    for (const char* name : ingredients) {
        const juce::Image image = decode(pathOf((std::string("cauldron/") + name).c_str()));
        ASSERT_TRUE(image.isValid()) << name;
        EXPECT_GE(image.getWidth(), 91) << name;
        EXPECT_LE(image.getWidth(), 209) << name;
        EXPECT_GE(image.getHeight(), 161) << name;
        EXPECT_LE(image.getHeight(), 243) << name;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << name;
    }
}

// The knob drawing finds a cap's dot as the pixels with alpha above 200 and
// brightness below 0.52: more than six of them, spanning less than a third of
// the picture's width. Anything else that dark on a cap would break the dot.
TEST(EmbeddedPictures, EveryCapCarriesOneDarkDotNearItsTop) {
    for (const Sized& cap : caps) {
        const juce::Image image = decode(pathOf(cap.file));
        ASSERT_TRUE(image.isValid()) << cap.file;
        int count = 0, minX = image.getWidth(), maxX = -1, minY = image.getHeight(), maxY = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const juce::Colour c = image.getPixelAt(x, y);
                const int brightest = std::max({c.getRed(), c.getGreen(), c.getBlue()});
                if (c.getAlpha() > 200 && brightest / 255.0 < 0.52) {
                    ++count;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        EXPECT_GT(count, 6) << cap.file;
        EXPECT_LT(maxX - minX, image.getWidth() / 3) << cap.file;
        EXPECT_LT(maxY - minY, image.getHeight() / 3) << cap.file;
        // Near the top edge, so that a knob at rest points up.
        EXPECT_LT(maxY, image.getHeight() / 2) << cap.file;
        EXPECT_NEAR((minX + maxX) / 2.0, image.getWidth() / 2.0, 2.0) << cap.file;
    }
}

}  // namespace
