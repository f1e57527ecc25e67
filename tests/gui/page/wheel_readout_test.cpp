/*
 * Paints the whole page into a text recorder and checks the one text that lands in the pitch
 * wheel's value box. Each case gives a page a sound and a wheel position through the model, a
 * refresh pass brings them to the view, and the text is then found by where it was drawn, not by
 * asking a component for it. Some cases also save a picture of the wheel's row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/sound/sound_library.h"
#include "gui/support/page_fixture.h"
#include "gui/support/text_recorder.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/snapshot.h"

// The pitch wheel's read-out says how far the active sound bends where the
// wheel stands: most millie sounds bend 5 semitones, bobby's 2.

namespace lr8::gui {
namespace {

// The first factory sound of the engine whose value of `param` is `value`.
files::Sound factorySound(const std::string& engine, const char* param, double value) {
    for (const files::Sound& sound : files::SoundLibrary::instance().all()) {
        const auto own = sound.params.find(param);
        // The tolerance lets a rounded literal such as 0.166666672 match the stored value.
        if (sound.engine == engine && own != sound.params.end() && std::abs(own->second - value) < 1e-6) return sound;
    }
    // Marks the test failed but does not stop it: the caller goes on with an empty sound.
    ADD_FAILURE() << "no factory " << engine << " sound with " << param << " " << value;
    return {};
}

TEST(WheelReadout, GivesTheCentsTheActiveSoundBends) {
    struct Case {
        const char* what;
        files::Sound sound;
        double wheel;
        const char* text;
        const char* picture;
    };
    files::Sound widest = factorySound("millie", "bend_range", 0.1);
    widest.params["bend_range"] = 1.0;  // 48 semitones down, 36 up
    const Case cases[] = {
        {"millie, 5 semitones", factorySound("millie", "bend_range", 0.1), 1.0, "500 ct", "wheel_readout_millie.png"},
        {"bobby, 2 semitones", factorySound("bobby", "bend_dco", 0.166666672), 1.0, "200 ct",
         "wheel_readout_bobby.png"},
        {"millie, half down", factorySound("millie", "bend_range", 0.1), -0.5, "-250 ct", nullptr},
        {"millie's widest range, down", widest, -1.0, "-4800 ct", "wheel_readout_millie_widest.png"},
        {"millie's widest range, up as far as it goes", widest, 1.0, "3600 ct", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page per case, so no sound or wheel position carries over.
        PageFixture f;
        {
            // Held across both writes and let go before the refresh pass.
            const std::lock_guard<app::ModelLock> lock(f.model().lock);
            f.model().loadSoundIntoSlot(f.model().activeSlot, c.sound, false);
            f.model().setParam("knobPitchBend", c.wheel);
        }
        f.view->refreshPass();

        juce::Component& page = f.view->getPage();
        const int x = f.view->keyboardBlockX();
        // The column's bottom, 8 above the block. Offsets count from here: 435 and 116 give the
        // same box as bendValue in keyboardBlockLayout.
        const int b = f.view->keyboardBlockY() - 8;
        const juce::Rectangle<float> valueBox(static_cast<float>(x + 435), static_cast<float>(b + 116), 46, 20);
        TextRecorder recorder(page.getLocalBounds());
        {
            juce::Graphics g(recorder);
            page.paintEntireComponent(g, false);
        }
        const auto& texts = recorder.texts();
        const auto shown = std::find_if(texts.begin(), texts.end(), [&](const DrawnText& text) {
            return valueBox.contains(text.line.getCentre());
        });
        // Ends the whole test, later cases included, because the checks below read through the
        // iterator.
        ASSERT_NE(shown, texts.end()) << "nothing in the read-out's box";
        // Spaces are dropped on both sides, so only sign, digits and unit count.
        EXPECT_EQ(shown->characters.removeCharacters(" "), juce::String(c.text).removeCharacters(" "));
        EXPECT_FALSE(shown->cut);
        EXPECT_TRUE(valueBox.contains(shown->ink)) << shown->ink.toString() << " outside " << valueBox.toString();

        if (c.picture != nullptr) {
            // "Pitch Bend", the wheel and its read-out, with a margin.
            const juce::Rectangle<int> row(x + 270, b + 104, 230, 52);
            writePng(snapshotImage(page, row),
                     ViewFixture::outputFolder().getChildFile("page").getChildFile(c.picture));
        }
    }
}

}  // namespace
}  // namespace lr8::gui
