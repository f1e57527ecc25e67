#pragma once

#include <functional>

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view_context.h"

namespace lr8::gui {

// The content of the "Audio / MIDI" dialog: the audio output device, one
// switch per MIDI input, RESCAN, and the last MIDI message received. It works
// on the device manager directly and never touches the model. Message thread.
class MidiSetup : public juce::Component, private juce::Timer {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 520;
    static constexpr int kTicksPerSecond = 4;

    // `context.devices` must be set.
    explicit MidiSetup(ViewContext* context);
    ~MidiSetup() override;

    // The MIDI inputs present now; the system's list unless a test replaces it.
    std::function<juce::Array<juce::MidiDeviceInfo>()> listInputs = [] {
        return juce::MidiInput::getAvailableDevices();
    };

    // Makes one switch per input. Unless forced, an unchanged device list
    // keeps the switches as they are.
    void buildInputList(bool forced);
    // What the 4 Hz timer does: follow the device list, show the last
    // message, and show switch changes made elsewhere.
    void tick();

    void resized() override;

    // The texts of the no-input note, in order.
    static juce::StringArray noInputsLines();

    juce::Label title, noInputsNote, lastMessageLine;
    juce::TextButton rescan{"RESCAN"};
    juce::OwnedArray<juce::ToggleButton> inputToggles;
    juce::StringArray inputIds;

private:
    void timerCallback() override { tick(); }

    ViewContext* const context;
    juce::AudioDeviceSelectorComponent selector;
};

}  // namespace lr8::gui
