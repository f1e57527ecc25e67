// Styles applied to and captured from the application object.
#include <gtest/gtest.h>

#include <string>

#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "files/style/style_menu_text.h"
#include "session/lyrane.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Checks what applying a style changes in a headless application object, and what capturing one
// from that object keeps. Each test sets up drums and chip settings, applies a style, then
// compares the returned counts and flags with the object's own state. The beat depends on what the
// drums already hold, so the tests that expect a definite beat result empty slot 0's patterns
// first. The last test goes the other way, capturing a style and applying it to a second object.
std::string bassDrum(const Lyrane& a, int n) {
    // Pattern numbers count from 1, so n = 1 reads original[0]; lane 0 gives one character per
    // step.
    const model::DrumLaneSteps& steps = a.slots[0].original[n - 1]->drums[0];
    std::string text;
    for (bool on : steps.on) text += on ? 'X' : '.';
    return text;
}

// A new object's drum patterns hold a beat; these are empty.
void clearDrums(Lyrane& a) {
    for (auto& pattern : a.slots[0].original) pattern->drums = {};
}

// Slots count from 0 here. The settings are copied and handed back with only the switch changed,
// so the slot's other chip values stay as they were.
void chipOn(Lyrane& a, int slot) {
    files::ChipSettings chip = a.slots[slot].chip;
    chip.on = true;
    a.setSlotChip(slot, chip);
}

TEST(Styles, AFactoryStyleLoadsSoundsKitTempoAndBeatAndSwitchesChipModeOff) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    clearDrums(a);
    chipOn(a, 0);
    chipOn(a, 2);
    a.setDrumChip({true, 0.5, 0.33, 0.3});
    const files::Style style = *files::findFactoryStyle("Lyrane8 Style 1");

    const files::StyleApplyResult result = a.applyStyle(style);
    EXPECT_EQ(result.soundsLoaded, 4);
    // Slots 0 and 2 plus the drums were switched on above, which makes 3; the drums count like a
    // slot.
    EXPECT_EQ(result.chipOff, 3);
    EXPECT_EQ(result.chipOn, 0);
    EXPECT_TRUE(result.beatWritten);
    EXPECT_FALSE(result.beatSkipped);
    EXPECT_EQ(files::styleAppliedStatus(style.name, result), "style Lyrane8 Style 1: 4 sounds, CHIP off in 3, beat");

    for (int k = 0; k < Lyrane::kSlots; ++k) {
        EXPECT_EQ(a.slots[k].sound.name, style.sounds[k].name);
        EXPECT_FALSE(a.slots[k].chip.on);
    }
    EXPECT_FALSE(a.drumChip.on);
    EXPECT_EQ(a.bpm, 124);
    EXPECT_EQ(a.drumKitName, "Club");
    EXPECT_EQ(bassDrum(a, 1), "X...X...X...X...");
}

TEST(Styles, EveryFactoryStyleNamesAKitAndBeatOfTheLibrary) {
    for (const files::Style& style : files::factoryStyles()) {
        // A fresh object for each style, because a beat written by one style would make the next
        // one skip its own.
        HeadlessLyrane h;
        clearDrums(*h.app);
        const files::StyleApplyResult result = h.app->applyStyle(style);
        EXPECT_EQ(h.app->drumKitName, style.kit) << style.name;
        EXPECT_EQ(result.beatWritten, !style.beatStyle.empty()) << style.name;
        EXPECT_EQ(result.soundsLoaded, 4) << style.name;
    }
}

TEST(Styles, ABeatIsNotWrittenOverDrumsTheUserWrote) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    clearDrums(a);
    // Step 3 counts from 0, so the mark lands on the fourth character of the text below.
    a.setDrumStep(1, 0, 3, true);
    const files::StyleApplyResult result = a.applyStyle(*files::findFactoryStyle("Lyrane8 Style 1"));
    EXPECT_FALSE(result.beatWritten);
    EXPECT_TRUE(result.beatSkipped);
    EXPECT_EQ(bassDrum(a, 1), "...X............");
    EXPECT_EQ(files::styleAppliedStatus("S", result), "style S: 4 sounds, beat skipped (drums already written)");
}

TEST(Styles, AStyleWithoutBeatSaysNoBeat) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    clearDrums(a);
    const files::StyleApplyResult result = a.applyStyle(*files::findFactoryStyle("Lyrane8 Style 6"));
    // With no chip switched off and no beat written or skipped, the status ends after the sound
    // count.
    EXPECT_EQ(files::styleAppliedStatus("Lyrane8 Style 6", result), "style Lyrane8 Style 6: 4 sounds");
    EXPECT_EQ(a.drumKitName, "Boom");
    EXPECT_EQ(a.bpm, 90);
    EXPECT_EQ(bassDrum(a, 1), std::string(16, '.'));
}

TEST(Styles, TempoIsClampedAndUnknownKitsAndBeatsArePassedOver) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    chipOn(a, 1);
    const std::string slot2 = a.slots[1].sound.name;
    files::Style style;
    style.tempo = 300;
    style.kit = "Nowhere";
    style.beatStyle = "House";
    style.beatName = "No Such Beat";
    style.sounds[0] = a.slots[3].sound;
    style.hasSound[0] = true;
    const files::StyleApplyResult result = a.applyStyle(style);
    EXPECT_EQ(a.bpm, 220);
    EXPECT_EQ(a.drumKitName, "Lyrane");
    // The drums were not cleared, yet an unknown beat does not count as skipped: that flag is for
    // a beat held back by existing drums.
    EXPECT_FALSE(result.beatWritten || result.beatSkipped);
    EXPECT_EQ(result.soundsLoaded, 1);
    EXPECT_EQ(a.slots[1].sound.name, slot2);  // a slot the style leaves out keeps its sound and CHIP
    EXPECT_TRUE(a.slots[1].chip.on);

    // The kit already reads "Lyrane", so moving to "Club" first makes the return to "Lyrane" a
    // real change.
    style.kit = "Club";
    a.applyStyle(style);
    style.kit = "Lyrane";
    a.applyStyle(style);
    EXPECT_EQ(a.drumKitName, "Lyrane");
}

TEST(Styles, ACapturedStyleCarriesTheStageAndPlaysBackElsewhere) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.applyStyle(*files::findFactoryStyle("Lyrane8 Style 2"));
    chipOn(a, 3);
    a.setDrumChip({true, 0.1, 0.2, 0.3});

    const files::Style style = a.captureStyle("  Mine ");
    EXPECT_EQ(style.name, "Mine");
    EXPECT_EQ(style.tempo, 130);
    EXPECT_EQ(style.kit, "Club");
    // The applied beat is left out of the capture, so the file text must not mention it either.
    EXPECT_TRUE(style.beatStyle.empty());
    for (int k = 0; k < Lyrane::kSlots; ++k) {
        EXPECT_TRUE(style.hasSound[k]);
        EXPECT_EQ(style.sounds[k], a.captureSlotSound(k));
        // A captured style records a chip setting for each slot, switched on or not, unlike the
        // hand-built style above, which leaves slot 2's alone.
        ASSERT_TRUE(style.chip[k].has_value());
    }
    const std::string text = files::styleFileText(style);
    for (const char* key : {"\"bpm\"", "\"kit\"", "\"chip\"", "\"drumChip\""}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(text.find("beatStyle"), std::string::npos);

    HeadlessLyrane other;
    const files::StyleApplyResult result = other.app->applyStyle(style);
    EXPECT_EQ(result.chipOn, 2);  // slot 4 and the drums
    EXPECT_TRUE(other.app->slots[3].chip.on);
    EXPECT_EQ(other.app->drumChip.era, 0.1);
    for (int k = 0; k < Lyrane::kSlots; ++k) EXPECT_EQ(other.app->slots[k].sound, a.slots[k].sound);
}

}  // namespace
}  // namespace lr8::app
