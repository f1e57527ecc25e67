#pragma once

#include <functional>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {

// The window's content until the main view exists: the program's name, the
// audio device in use and the last MIDI message, refreshed a few times a
// second.
class PlainView : public juce::Component, private juce::Timer {
public:
    static constexpr int kWidth = 917;
    static constexpr int kHeight = 700;
    static constexpr int kRefreshHz = 10;

    PlainView(juce::AudioDeviceManager& devices, std::function<juce::String()> lastMidiText);
    ~PlainView() override;

    void paint(juce::Graphics& g) override;

    // What the view shows under the name, one line each.
    juce::String deviceLine() const;
    juce::String midiLine() const;

private:
    void timerCallback() override;

    juce::AudioDeviceManager& devices;
    std::function<juce::String()> lastMidiText;
    juce::String shownDevice, shownMidi;
};

}  // namespace lr8::app
