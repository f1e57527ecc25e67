/*
 * Checks the words that say where the program's sound goes, first from outputText alone and then
 * from an OutputWatch on a live device manager. The watch speaks once as it is built and later on
 * the manager's change messages, which arrive while the message loop runs. A text equal to the
 * last one is not said again.
 */
#include "app/audio/output_watch.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/audio/audio_device_setup.h"
#include "app/audio/null_audio_device.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"

namespace lr8::app {
namespace {

TEST(OutputWatch, TheTextSaysWhetherTheNullOutputWasChosenOrStandsInForASoundCard) {
    gui::initialiseJuceForTests();
    NullAudioDeviceType type;
    const std::unique_ptr<juce::AudioIODevice> null(type.createDevice(NullAudioDeviceType::kDeviceName, {}));
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(outputText(null.get(), false), "playing to the null output");
    EXPECT_EQ(outputText(null.get(), true), "no sound device: playing to the null output");
    EXPECT_EQ(outputText(nullptr, false), "no sound device: nothing plays");
}

// Said at once, and again on each change of what plays; the manager's other
// changes (a block size, a MIDI input) say nothing new.
TEST(OutputWatch, SaysWhatPlaysAtOnceAndAgainWhenItChanges) {
    gui::initialiseJuceForTests();
    juce::AudioDeviceManager devices;
    NullAudioRequest chosen;
    chosen.chosen = true;
    openAudioDevice(devices, chosen);
    juce::StringArray told;
    OutputWatch watch(devices, false, [&told](const juce::String& text) { told.add(text); });
    EXPECT_EQ(told, juce::StringArray("playing to the null output"));

    devices.closeAudioDevice();
    // The manager's change message is asynchronous, so the second text can't come before the loop
    // runs.
    ASSERT_TRUE(gui::runMessageLoopUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told[1], "no sound device: nothing plays");

    openAudioDevice(devices, chosen);
    ASSERT_TRUE(gui::runMessageLoopUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told[2], "playing to the null output");
    devices.sendChangeMessage();
    // Gives the message time to arrive; without this the count would still be 3 simply because the
    // watch had heard nothing.
    gui::runMessageLoop(100);
    EXPECT_EQ(told.size(), 3);
    devices.closeAudioDevice();
}

}  // namespace
}  // namespace lr8::app
