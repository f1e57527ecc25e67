/*
 * Drives a VoicePanel of 877 by 84 on a live model. Tests load a sound or edit the slot's voice,
 * refresh the panel and compare its switches, tooltips, texts and pixels; clicks and knob turns go
 * the other way and are read back from the active slot's voice and reverb blocks. The panel is
 * brought up to date by refresh(), which useEngine and click call at their end. turn does not, so
 * a test that needs a pass after it asks for one.
 */
#include "gui/panels/voice_panel.h"

#include <gtest/gtest.h>

#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

class VoicePanelTest : public ::testing::Test {
protected:
    VoicePanelTest() {
        panel.setSize(877, 84);
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) { panel.refresh(m, true); });
    }
    // A sound of the engine in the active slot, its voice POLY without UNISON.
    void useEngine(const std::string& engine) {
        fixture.read([&](app::Lyrane& m) {
            files::Sound sound;
            sound.engine = engine;
            sound.name = "Test " + engine;
            // The sound is loaded first and the voice edited after, so the two flags hold whatever
            // voice the load leaves. The rest of the voice block is written back unchanged.
            m.loadSoundIntoSlot(m.activeSlot, sound, true);
            auto v = m.slots[static_cast<std::size_t>(m.activeSlot)].voice;
            v.poly = true;
            v.unison = false;
            m.setSlotVoice(m.activeSlot, v);
        });
        refresh();
    }
    files::VoiceSettings voice() {
        return fixture.read([](app::Lyrane& m) { return m.slots[static_cast<std::size_t>(m.activeSlot)].voice; });
    }
    files::ReverbSettings reverb() {
        return fixture.read([](app::Lyrane& m) { return m.slots[static_cast<std::size_t>(m.activeSlot)].reverb; });
    }
    // A user's turn of the knob: its change action runs at once.
    static void turn(PlainKnob& knob, double x) { knob.slider.setValue(x, juce::sendNotificationSync); }
    void click(juce::Button& button) {
        // Calling the action directly does not flip the button's own toggle state, so a lit button
        // afterwards proves that the change went through the model and came back with the refresh.
        button.onClick();
        refresh();
    }

    // Declared before panel, which is given a pointer to its ctx as it is built.
    ViewFixture fixture;
    VoicePanel panel{&fixture.ctx};
};

TEST_F(VoicePanelTest, EngineDecidesWhichVoiceSwitchesWork) {
    struct Case {
        const char* engine;
        bool polyEnabled, polyLit, unisonEnabled;
        const char* polyTip;
        const char* unisonTip;
    };
    // The three engines cover the three combinations: bobby has POLY locked but still lit, since
    // it always plays chords; brown has UNISON locked; millie has both free.
    const Case cases[] = {
        {"bobby", false, true, true, "This sound always plays chords",
         "UNISON: voices stacked on each key, a fatter sound"},
        {"brown", true, true, false, "POLY: chords -- every key its own voice (off: one voice, a line)",
         "This sound has no unison"},
        {"millie", true, true, true, "POLY: chords -- every key its own voice (off: one voice, a line)",
         "UNISON: voices stacked on each key, a fatter sound"},
    };
    for (const auto& c : cases) {
        useEngine(c.engine);
        EXPECT_EQ(panel.poly.isEnabled(), c.polyEnabled) << c.engine;
        EXPECT_EQ(panel.poly.getToggleState(), c.polyLit) << c.engine;
        EXPECT_EQ(panel.unison.isEnabled(), c.unisonEnabled) << c.engine;
        EXPECT_EQ(panel.poly.getTooltip(), c.polyTip) << c.engine;
        EXPECT_EQ(panel.unison.getTooltip(), c.unisonTip) << c.engine;
    }
    useEngine("brown");
    fixture.read([](app::Lyrane& m) {
        // Slot 0 is named outright here, so the edit reaches the panel only while slot 0 is the
        // active one.
        auto v = m.slots[0].voice;
        v.unison = true;
        m.setSlotVoice(0, v);
    });
    refresh();
    EXPECT_FALSE(panel.unison.getToggleState());  // no unison, whatever the block says
}

TEST_F(VoicePanelTest, MilliesPolyAndUnisonExcludeEachOther) {
    useEngine("millie");
    // The clicks below mean something only from this start: POLY on, so that UNISON has something
    // to switch off.
    ASSERT_TRUE(voice().poly);
    click(panel.unison);
    EXPECT_TRUE(voice().unison);
    EXPECT_FALSE(voice().poly);
    EXPECT_FALSE(panel.poly.getToggleState());
    EXPECT_TRUE(panel.unison.getToggleState());
    click(panel.poly);
    EXPECT_TRUE(voice().poly);
    EXPECT_FALSE(voice().unison);
    // Both flags in the block: POLY shows off.
    fixture.read([](app::Lyrane& m) {
        auto v = m.slots[0].voice;
        v.poly = v.unison = true;
        m.setSlotVoice(0, v);
    });
    refresh();
    EXPECT_FALSE(panel.poly.getToggleState());
    // On another engine the two are independent.
    useEngine("bobby");
    // useEngine left POLY on, so finding both flags set after this click shows that the exclusion
    // is millie's alone.
    click(panel.unison);
    EXPECT_TRUE(voice().unison);
    EXPECT_TRUE(voice().poly);
}

TEST_F(VoicePanelTest, TimeReadsMillisecondsOrANoteNameWithSync) {
    EXPECT_EQ(panel.time.valueText(), "250 ms");
    click(panel.sync);
    EXPECT_TRUE(voice().sync);
    EXPECT_TRUE(panel.syncShown);
    EXPECT_EQ(panel.time.valueText(), juce::String(files::syncNoteName(voice().div)));
    // With SYNC on the knob writes div, so a turn to 0.3 is checked as note value 3.
    turn(panel.time, 0.3);  // a user turn: the note value, not the time
    EXPECT_EQ(voice().div, 3);
    refresh();
    EXPECT_EQ(panel.time.valueText(), juce::String(files::syncNoteName(3)));
    click(panel.sync);
    // With SYNC off the same knob writes time, which is a knob position and not milliseconds:
    // position 0.0 is stored as 0.0 and reads "2 ms". The text follows without a refresh.
    turn(panel.time, 0.0);
    EXPECT_EQ(voice().time, 0.0);
    EXPECT_EQ(panel.time.valueText(), "2 ms");
}

TEST_F(VoicePanelTest, DimmedKnobsStillChangeTheirBlocks) {
    ASSERT_FALSE(voice().delay);
    // The tolerance is needed because JUCE keeps a component's alpha in eight bits, which cannot
    // hold 0.5 exactly.
    EXPECT_NEAR(panel.feedback.getAlpha(), 0.5f, 0.01);
    EXPECT_NEAR(panel.size.getAlpha(), 0.5f, 0.01);
    // Delay and reverb are still off here: half alpha is a look only, and the turned values must
    // reach the model all the same.
    turn(panel.feedback, 0.8);
    turn(panel.decay, 0.7);
    EXPECT_EQ(voice().feedback, 0.8);
    EXPECT_EQ(reverb().decay, 0.7);
    click(panel.delay);
    click(panel.reverb);
    EXPECT_TRUE(voice().delay);
    EXPECT_TRUE(reverb().on);
    EXPECT_NEAR(panel.feedback.getAlpha(), 1.0f, 0.01);
    EXPECT_NEAR(panel.reverbMix.getAlpha(), 1.0f, 0.01);
    // Looked at once, after all the edits, so it shows that some edit marked the work dirty but
    // not which one.
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(VoicePanelTest, SnapshotsPerEngine) {
    const ProgramLook look;
    for (const char* engine : {"bobby", "millie", "brown"}) {
        useEngine(engine);
        // Compared as a std::string, since == on two char pointers compares addresses. This one
        // engine is painted with DELAY and SYNC on, so the snapshots show both states.
        if (std::string(engine) == "millie") {
            click(panel.delay);
            click(panel.sync);
        }
        const auto image = fixture.snapshot(panel, juce::String("voice_panel_") + engine);
        // These two pixels must be the same for every engine, as the card and its rules do not
        // depend on the sound.
        EXPECT_EQ(image.getPixelAt(20, 74), juce::Colour(0xfff5f2ec)) << engine;   // the card
        EXPECT_EQ(image.getPixelAt(228, 40), juce::Colour(0xffcfcabf)) << engine;  // group rule
    }
}

}  // namespace
}  // namespace lr8::gui
