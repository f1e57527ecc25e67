/*
 * Covers two dialog bodies. The MIDI setup is driven by a fake list of inputs: a test edits the
 * list, calls tick or presses RESCAN, and looks at the toggles, the note and the last message
 * line. The about content is built by itself and checked for its address, its version line and a
 * few pixels of a snapshot.
 */
#include "gui/overlays/midi_setup.h"

#include <gtest/gtest.h>

#include "gui/overlays/about_content.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/finders.h"

namespace lr8::gui {
namespace {

// The context gets its device manager before MidiSetup is built on it. Once listInputs returns the
// fixture's own array, the forced rebuild fills the toggles from that array, so the inputs of the
// machine running the test have no say.
struct MidiSetupTest : ::testing::Test {
    MidiSetupTest() {
        stage.ctx.devices = &devices;
        setup = std::make_unique<MidiSetup>(&stage.ctx);
        setup->listInputs = [this] { return present; };
        setup->buildInputList(true);
    }
    ViewFixture stage;
    juce::AudioDeviceManager devices;
    juce::Array<juce::MidiDeviceInfo> present;
    // Declared last and so destroyed first, while the context, the devices and the array it refers
    // to still exist.
    std::unique_ptr<MidiSetup> setup;
};

TEST_F(MidiSetupTest, WithoutInputsTheNoteTellsHowToConnectOne) {
    EXPECT_TRUE(setup->inputToggles.isEmpty());
    EXPECT_TRUE(setup->noInputsNote.isVisible());
    const juce::String note = setup->noInputsNote.getText();
    EXPECT_TRUE(note.startsWith("The system reports no MIDI input.\nUSB: "));
    EXPECT_TRUE(note.endsWith("\nLyrane picks it up by itself once it is connected."));
    EXPECT_TRUE(note.contains("Bluetooth settings"));
    EXPECT_FALSE(note.contains("macOS"));
    const auto buttonSaying = [&](const juce::String& text) {
        return findFirst(*setup, [&](juce::Component& c) {
            auto* button = dynamic_cast<juce::TextButton*>(&c);
            return button != nullptr && button->getButtonText() == text;
        });
    };
    EXPECT_NE(buttonSaying("RESCAN"), nullptr);
    EXPECT_EQ(buttonSaying("Bluetooth MIDI"), nullptr);
    EXPECT_EQ(setup->getWidth(), 560);
    EXPECT_EQ(setup->getHeight(), 520);
}

TEST_F(MidiSetupTest, TheListFollowsTheDevicesAndRescanRebuildsIt) {
    present.add(juce::MidiDeviceInfo("Stage Keys", "hw:1"));
    setup->tick();
    ASSERT_EQ(setup->inputToggles.size(), 1) << "a keyboard plugged in shows up on the next tick";
    EXPECT_EQ(setup->inputToggles[0]->getButtonText(), "Stage Keys");
    EXPECT_FALSE(setup->noInputsNote.isVisible());
    // A mark on the toggle tells reuse from rebuilding: a new toggle for the same device has the
    // same text but lacks the property.
    const juce::Identifier seen("seen");
    setup->inputToggles[0]->getProperties().set(seen, true);

    setup->tick();
    EXPECT_TRUE(setup->inputToggles[0]->getProperties().contains(seen)) << "an unchanged list keeps its switches";
    setup->rescan.onClick();
    ASSERT_EQ(setup->inputToggles.size(), 1);
    EXPECT_FALSE(setup->inputToggles[0]->getProperties().contains(seen)) << "RESCAN rebuilds even so";

    present.clear();
    setup->tick();
    EXPECT_TRUE(setup->inputToggles.isEmpty()) << "unplugged: gone on the next tick";
    EXPECT_TRUE(setup->noInputsNote.isVisible());
}

TEST_F(MidiSetupTest, TheLastMessageLineWaitsForTheFirstMessage) {
    EXPECT_EQ(setup->lastMessageLine.getText(), "");
    setup->tick();
    EXPECT_EQ(setup->lastMessageLine.getText(), "last message: nothing received yet");
    // MidiSetup was given a pointer to the context, so a callback installed after construction is
    // picked up by the next tick.
    stage.ctx.lastMidiText = [] { return juce::String("#3  note on 60 vel 100"); };
    setup->tick();
    EXPECT_EQ(setup->lastMessageLine.getText(), "last message: #3  note on 60 vel 100");
}

TEST(AboutContent, NamesTheMakersAddressAndAVersionLine) {
    initialiseJuceForTests();
    ProgramLook look;
    AboutContent about;
    EXPECT_EQ(about.getWidth(), 400);
    EXPECT_EQ(about.link.getButtonText(), AboutContent::kSupportAddress);
    EXPECT_EQ(about.link.getURL().toString(false), juce::String("mailto:") + AboutContent::kSupportAddress);
    EXPECT_EQ(about.link.getBounds(), juce::Rectangle<int>(90, 214, 220, 24));
    EXPECT_EQ(AboutContent::versionLine(), "Version ") << "no application object in a test";
    // At the default scale the image's pixels match the component's coordinates; x 200 is the
    // middle of the 400 wide content.
    const juce::Image shot = about.createComponentSnapshot(about.getLocalBounds());
    EXPECT_EQ(shot.getPixelAt(5, 5).getARGB(), 0xffe6e3dbu);
    EXPECT_EQ(shot.getPixelAt(200, 102).getARGB(), 0xffcfcabfu) << "the rule";
}

}  // namespace
}  // namespace lr8::gui
