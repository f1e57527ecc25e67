/*
 * Drives the chip panel through its own callbacks and checks the result in the fixture's model, in
 * the widgets and in snapshots. An edit goes from a widget to the model, where chip() and drums()
 * read back copies; refresh() then carries the model to the widgets. click() refreshes by itself
 * but turn() does not, so a test that turns one knob and looks at another must call refresh() in
 * between.
 */
#include "gui/panels/chip_panel.h"

#include <gtest/gtest.h>

#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

class ChipPanelTest : public ::testing::Test {
protected:
    ChipPanelTest() {
        panel.setSize(877, 170);
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) { panel.refresh(m, true); });
    }
    files::ChipSettings chip() {
        return fixture.read([](app::Lyrane& m) { return m.slots[static_cast<std::size_t>(m.activeSlot)].chip; });
    }
    mix::DrumChip drums() {
        return fixture.read([](app::Lyrane& m) { return m.drumChip; });
    }
    // A user's turn of the knob: its change action runs at once.
    static void turn(PlainKnob& knob, double x) { knob.slider.setValue(x, juce::sendNotificationSync); }
    // Calling onClick directly leaves out JUCE's own toggling, so a toggle state checked
    // afterwards is what the refresh took from the model.
    void click(juce::Button& button) {
        button.onClick();
        refresh();
    }

    // Declared before the panel, which holds a pointer to its ctx and so must be destroyed first.
    ViewFixture fixture;
    ChipPanel panel{&fixture.ctx};
};

TEST_F(ChipPanelTest, ChipOffDimsEverythingWhichStillActs) {
    ASSERT_FALSE(chip().on);
    // JUCE keeps a component's alpha in 8 bits: 0.5 comes back as about 0.502, hence the
    // tolerance.
    for (auto& wave : panel.waves) EXPECT_NEAR(wave.getAlpha(), 0.5f, 0.01);
    for (auto* knob : panel.slotKnobs()) EXPECT_NEAR(knob->getAlpha(), 0.5f, 0.01);
    click(panel.waves[4]);
    click(panel.arps[3]);
    EXPECT_EQ(chip().wave, 4);
    EXPECT_EQ(chip().arp, 3);
    EXPECT_TRUE(panel.waves[4].getToggleState());
    EXPECT_FALSE(panel.waves[1].getToggleState());
    click(panel.chip);
    EXPECT_TRUE(chip().on);
    for (auto* knob : panel.slotKnobs()) EXPECT_NEAR(knob->getAlpha(), 1.0f, 0.01);
    click(panel.arps[0]);  // ARP OFF with CHIP on: only SPEED dims
    for (auto* knob : panel.slotKnobs()) EXPECT_NEAR(knob->getAlpha(), knob == &panel.speed ? 0.5f : 1.0f, 0.01);
}

TEST_F(ChipPanelTest, EraMovesTheCrushKnobsAtTheNextRefresh) {
    turn(panel.era, 0.0);
    files::ChipSettings expected;
    expected.setEra(0.0);
    EXPECT_EQ(chip().bits, expected.bits);
    refresh();
    EXPECT_EQ(panel.bits.slider.getValue(), expected.bits);
    EXPECT_EQ(panel.width.slider.getValue(), expected.width);
    EXPECT_EQ(panel.era.valueText(), "RAW");
    turn(panel.speed, 0.5);
    EXPECT_EQ(chip().speed, 0.5);
    EXPECT_EQ(panel.speed.valueText(), "21.9089 Hz");
}

TEST_F(ChipPanelTest, DrumEraSetsBitsAndRate) {
    struct Case {
        double era, bits, rate;
    };
    // Both values fall in a straight line to zero at era 1: halfway, 0.667 * 0.5 = 0.3335 and 0.55
    // * 0.5 = 0.275.
    for (const Case c : {Case{0, 0.667, 0.55}, Case{1, 0, 0}, Case{0.5, 0.3335, 0.275}}) {
        turn(panel.drumEra, c.era);
        EXPECT_NEAR(drums().bits, c.bits, 1e-12) << c.era;
        EXPECT_NEAR(drums().rate, c.rate, 1e-12) << c.era;
        EXPECT_EQ(drums().era, c.era);
    }
    EXPECT_FALSE(drums().on);
    click(panel.chipDrums);
    EXPECT_TRUE(drums().on);
    for (auto* knob : panel.drumKnobs()) EXPECT_NEAR(knob->getAlpha(), 1.0f, 0.01);
}

TEST_F(ChipPanelTest, SnapshotsOffAndOn) {
    const ProgramLook look;
    // Off must come first: the clicks change the same panel, and nothing sets it back.
    for (const bool on : {false, true}) {
        if (on) {
            click(panel.chip);
            click(panel.arps[1]);
            click(panel.chipDrums);
        }
        const auto image = fixture.snapshot(panel, on ? "chip_panel_on" : "chip_panel_off");
        EXPECT_EQ(image.getPixelAt(382, 40), juce::Colour(0xffcfcabf));  // column rule
        EXPECT_EQ(image.getPixelAt(300, 84), juce::Colour(0xffcfcabf));  // row rule
    }
}

}  // namespace
}  // namespace lr8::gui
