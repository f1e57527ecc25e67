#pragma once

#include <functional>

#include <juce_audio_devices/juce_audio_devices.h>

namespace lr8::app {

// What plays the program's sound, in the words the page and standard error
// use: the device's name, the null output the musician chose, the null
// output standing in for a sound card that did not open, or nothing.
juce::String outputText(const juce::AudioIODevice* device, bool nullStandsIn);

// Says what plays at once and again whenever the device manager's output
// changes (the Audio / MIDI dialog, a device gone). The null output stands
// in for a sound card only until a real device has played. Message thread.
class OutputWatch : private juce::ChangeListener {
public:
    using Tell = std::function<void(const juce::String& text)>;

    // `nullStandsIn`: the null output was opened because no sound card did.
    OutputWatch(juce::AudioDeviceManager& devices, bool nullStandsIn, Tell tell);
    ~OutputWatch() override;
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    const juce::String& text() const { return told; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void look();

    juce::AudioDeviceManager& devices;
    bool standsIn;
    Tell tell;
    juce::String told;
};

}  // namespace lr8::app
