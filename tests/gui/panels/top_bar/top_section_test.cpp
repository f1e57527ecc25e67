/*
 * Drives a TopSection laid out at 842 by 128 on a live model and checks both directions. Actions
 * on pills, volumes and the knob change the model at once, and the tests read it back through
 * stage.read. Changes made in the model, by an action or by stage.act, are looked for in the
 * widgets after stage.refresh has run a pass. Colours are checked by painting the section into an
 * image and reading pixels, so those checks depend on the layout the fixture sets first.
 */
#include "gui/panels/top_bar/top_section.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/look/palette.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

struct TopSectionTest : ::testing::Test {
    TopSectionTest() {
        top.setBounds(0, 0, 842, 128);
        stage.refresh(top);
    }
    // The index counts from 0 while the failure messages count slots from 1, so pill(2) is slot 3.
    // It returns a reference, so a later call sees what a refresh changed.
    SlotPill& pill(int i) { return top.slotPills[static_cast<size_t>(i)]; }
    // The plain auto return drops references, so a test gets its own copy of what the lambda
    // returned.
    template <typename Read>
    auto read(Read&& reading) {
        return stage.read(std::forward<Read>(reading));
    }

    // Must stay above top: members are built in declaration order and destroyed in reverse, and
    // top is given a pointer to stage.ctx.
    ViewFixture stage;
    TopSection top{&stage.ctx};
};

struct SlotFlags {
    bool muted, off;
};

// Copies the flags of all four slots in one read, so the test can compare them later without
// touching the model.
std::array<SlotFlags, 4> slotFlags(app::Lyrane& model) {
    std::array<SlotFlags, 4> flags{};
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = {model.slots[i].muted, model.slots[i].off};
    return flags;
}

// The self-test's slot steps: select, orange lamp, green lamp, and back.
TEST_F(TopSectionTest, ThePillActionsChangeTheModelAndThePillsFollowOnTheNextPass) {
    pill(1).onSelect();
    EXPECT_EQ(read([](app::Lyrane& m) { return m.activeSlot; }), 1);

    // Mute and lamp act on two separate flags. Slots 0 and 1 are checked as well, to catch an
    // action that reaches the wrong slot.
    pill(2).onMute();
    pill(3).onLamp();
    auto flags = read(slotFlags);
    EXPECT_TRUE(flags[2].muted);
    EXPECT_FALSE(flags[0].muted);
    EXPECT_TRUE(flags[3].off);
    EXPECT_FALSE(flags[1].off);
    EXPECT_FALSE(pill(2).muted) << "the pills wait for the pass";
    stage.refresh(top);
    EXPECT_TRUE(pill(2).muted);
    // The pill's on is the inverse of the model's off: slot 3 has off set, so its pill must read
    // false.
    EXPECT_FALSE(pill(3).on);
    EXPECT_TRUE(pill(0).on);
    EXPECT_TRUE(pill(1).selected);
    const juce::Image shot = stage.snapshot(top, "top_section_muted_and_off");
    // The lamp centres are relative to their pill, so the pill's own position is added to reach a
    // pixel of the section's image.
    const auto colourAt = [&](int i, juce::Point<float> centre) {
        return shot.getPixelAt(pill(i).getX() + juce::roundToInt(centre.x),
                               pill(i).getY() + juce::roundToInt(centre.y));
    };
    EXPECT_EQ(colourAt(0, pill(0).geometry.lampCentre()).getARGB(), 0xff4cb05au) << "green: slot 1 on";
    EXPECT_EQ(colourAt(2, pill(2).geometry.muteLampCentre()).getARGB(), 0xffe17a3du) << "orange: slot 3 muted";
    EXPECT_NE(colourAt(3, pill(3).geometry.lampCentre()).getARGB(), 0xff4cb05au) << "slot 4 off: no green";

    // The same two actions a second time undo the first, which shows they toggle rather than set.
    pill(2).onMute();
    pill(3).onLamp();
    pill(2).onSelect();
    stage.refresh(top);
    flags = read(slotFlags);
    EXPECT_FALSE(flags[2].muted);
    EXPECT_FALSE(flags[3].off);
    EXPECT_EQ(read([](app::Lyrane& m) { return m.activeSlot; }), 2);
    EXPECT_TRUE(pill(2).selected);
    EXPECT_FALSE(pill(1).selected);
    EXPECT_FALSE(pill(2).muted);
    EXPECT_TRUE(pill(3).on);

    // Slot 0 is also where a new model starts, so selecting it proves something only after another
    // slot was active.
    pill(0).onSelect();
    EXPECT_EQ(read([](app::Lyrane& m) { return m.activeSlot; }), 0);
}

TEST_F(TopSectionTest, TheFirstPassKeepsTheMutesTheSessionBroughtBack) {
    stage.act([](app::Lyrane& model) { model.setSlotMuted(1, true); });
    // The fixture's own section had its first pass in the constructor, before the mute. A new
    // section is needed to see a first pass meet a muted slot; one that wrote its widgets'
    // defaults to the model would clear it.
    TopSection fresh(&stage.ctx);
    stage.refresh(fresh);
    EXPECT_TRUE(read([](app::Lyrane& m) { return m.slots[1].muted; }));
    EXPECT_TRUE(fresh.slotPills[1].muted) << "and the orange lamp shows it";
}

TEST_F(TopSectionTest, TheDrumsPillMutesTheDrumsAndSelectsNothing) {
    // The point is in the pill's own coordinates. The selection must stay on slot 0 after a real
    // click, not just after a direct call.
    simulateClick(top.drumsPill, {60.0f, 16.0f});
    EXPECT_EQ(read([](app::Lyrane& m) { return m.activeSlot; }), 0);
    // Unlike a slot's lamp, which sets off, the drums' lamp sets drumMuted; the pill's on is again
    // the inverse.
    top.drumsPill.onLamp();
    EXPECT_TRUE(read([](app::Lyrane& m) { return m.drumMuted; }));
    stage.refresh(top);
    EXPECT_FALSE(top.drumsPill.on);
}

TEST_F(TopSectionTest, VolumesSitUnderTheirPillsAndDoubleClickToTheirDefaults) {
    // The gaps are uneven (111, 114 and 113), so the positions are listed instead of computed from
    // a step.
    const int xs[] = {150, 261, 375, 488};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(top.slotVolumes[i].getBounds(), juce::Rectangle<int>(xs[i], 92, 95, 15));
        EXPECT_DOUBLE_EQ(top.slotVolumes[i].getDoubleClickReturnValue(), 100);
        EXPECT_DOUBLE_EQ(top.slotVolumes[i].getValue(), 100);
    }
    EXPECT_EQ(top.drumsVolume.getBounds(), juce::Rectangle<int>(602, 92, 95, 15));
    EXPECT_DOUBLE_EQ(top.drumsVolume.getDoubleClickReturnValue(), 70);
    EXPECT_DOUBLE_EQ(top.master.getDoubleClickReturnValue(), 100);
    EXPECT_EQ(top.slotPills[0].getBounds(), juce::Rectangle<int>(140, 54, 109, 32));
    // The painted area leaves a margin inside the bounds: 2.5 left and right (2.5 + 104 + 2.5 =
    // 109), 2 above and below (2 + 28 + 2 = 32).
    EXPECT_EQ(top.slotPills[0].geometry.area, juce::Rectangle<float>(2.5f, 2.0f, 104.0f, 28.0f));

    // A synchronous notification runs the change action before setValue returns, so the model can
    // be read next without a message loop.
    top.slotVolumes[2].setValue(50, juce::sendNotificationSync);
    top.drumsVolume.setValue(40, juce::sendNotificationSync);
    top.master.setValue(80, juce::sendNotificationSync);
    read([](app::Lyrane& model) {
        // Slot volumes are percent on the slider and a fraction in the model, so 50 becomes 0.5.
        // The drums' volume and the master keep the same number in both.
        EXPECT_DOUBLE_EQ(model.slots[2].volume, 0.5);
        EXPECT_DOUBLE_EQ(model.drumVolume, 40);
        EXPECT_DOUBLE_EQ(model.instrumentMaster, 80);
    });
    stage.act([](app::Lyrane& model) {
        // Back the other way 1.25 must show as 125: a slot's volume may go above its default of
        // 100.
        model.setSlotVolume(1, 1.25);
        model.setInstrumentMaster(55);
    });
    stage.refresh(top);
    EXPECT_DOUBLE_EQ(top.slotVolumes[1].getValue(), 125);
    EXPECT_DOUBLE_EQ(top.master.getValue(), 55);
}

TEST_F(TopSectionTest, TheMasterKnobIsRoundInItsSquare) {
    EXPECT_TRUE(top.master.hitTest(40, 40));
    // This point is 40 from (40, 40), while the corner below is about 57 from it, so a circle can
    // take the first and leave the second.
    EXPECT_TRUE(top.master.hitTest(80, 40));
    EXPECT_FALSE(top.master.hitTest(80, 80)) << "the square's corner";
}

TEST_F(TopSectionTest, AChipSlotShowsTheTagAVioletOutlineAndTheLongerTooltip) {
    stage.act([](app::Lyrane& model) {
        // The settings are copied, changed in one field and written back whole, so the slot's
        // other chip settings stay as they were.
        files::ChipSettings chip = model.slots[1].chip;
        chip.on = true;
        model.setSlotChip(1, chip);
        mix::DrumChip drums = model.drumChip;
        drums.on = true;
        model.setDrumChip(drums);
    });
    stage.refresh(top);
    EXPECT_TRUE(pill(1).chip);
    EXPECT_FALSE(pill(0).chip);
    EXPECT_TRUE(top.drumsPill.chip);
    // The qualified call bypasses any override of getTooltip and reads the text that was set on
    // the pill.
    EXPECT_TRUE(pill(1).SettableTooltipClient::getTooltip().endsWith("(turn it off in the CHIP MODE panel)"));
    EXPECT_TRUE(top.drumsPill.SettableTooltipClient::getTooltip().endsWith("CHIP: the drums' CHIP is on"));
    ProgramLook look;
    const juce::Image shot = stage.snapshot(top, "top_section_chip");
    const juce::Rectangle<int> slot2 = pill(1).getBounds();
    const juce::Colour outline = shot.getPixelAt(slot2.getX() + 40, slot2.getY() + 2);
    // A grey has equal channels, so a lead of more than 40 for blue over green needs a real tint,
    // without pinning the exact blend at the edge.
    EXPECT_GT(outline.getBlue(), outline.getGreen() + 40) << "violet outline of a slot not selected";
    const juce::Rectangle<float> tagArea = pill(1).geometry.chipTag();
    const juce::Colour tag = shot.getPixelAt(slot2.getX() + static_cast<int>(tagArea.getX()) + 1,
                                             slot2.getY() + static_cast<int>(tagArea.getCentreY()));
    EXPECT_EQ(tag.getARGB(), 0xffb99cf2u);

    stage.act([](app::Lyrane& model) {
        files::ChipSettings chip = model.slots[1].chip;
        chip.on = false;
        model.setSlotChip(1, chip);
    });
    stage.refresh(top);
    EXPECT_FALSE(pill(1).chip);
    EXPECT_EQ(pill(1).SettableTooltipClient::getTooltip(), TopSection::slotPillTooltip());
}

TEST_F(TopSectionTest, AnOverloadPaintsTheLevelMeterRed) {
    float peak = 1.1f;
    stage.ctx.takePeak = [&peak] { return peak; };
    stage.ctx.cpuLoad = [] { return 0.9; };
    // Called by hand, so the test waits for no timer. The two sources replaced above give values
    // just past their limits, 1.1 over 1.0 and 0.9 over 0.85, and the level must be held
    // unclamped.
    top.tickMeters();
    EXPECT_FLOAT_EQ(top.meters().level, 1.1f);
    const juce::Image shot = stage.snapshot(top, "top_section_meters");
    EXPECT_EQ(shot.getPixelAt(40, 12).getARGB(), 0xffe2574cu) << "level above 1.0";
    EXPECT_EQ(shot.getPixelAt(140, 12).getARGB(), 0xffe2574cu) << "load above 0.85";
}

// Whether any pixel of the notice's band is near the colour.
bool noticeShows(const juce::Image& shot, juce::Colour colour) {
    for (int y = 27; y < 41; ++y)
        for (int x = 196; x < 732; ++x) {
            const juce::Colour p = shot.getPixelAt(x, y);
            // Near means the three channel differences sum to less than 24: 7 in each (21) passes,
            // 8 in each (24) does not. This lets smoothed text match, whose pixels need not have
            // the exact colour.
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen()) +
                    std::abs(p.getBlue() - colour.getBlue()) <
                24)
                return true;
        }
    return false;
}

// The notice line between the buttons and the pills: what plays in the
// captions' colour, what is not kept in the accent.
TEST_F(TopSectionTest, TheNoticeSaysWhatPlaysQuietlyAndWhatIsNotKeptInTheAccent) {
    // The second argument picks the colour: false paints in the caption colour, true in the
    // accent.
    top.showNotice("no sound device: playing to the null output", false);
    const juce::Image output = stage.snapshot(top, "top_section_notice_output");
    EXPECT_TRUE(noticeShows(output, Light::caption));
    EXPECT_FALSE(noticeShows(output, Light::accent));

    top.showNotice("Your work is not kept: could not write /w/s.json (No space left on device) - trying again", true);
    const juce::Image trouble = stage.snapshot(top, "top_section_notice_not_kept");
    EXPECT_TRUE(noticeShows(trouble, Light::accent));
}

}  // namespace
}  // namespace lr8::gui
