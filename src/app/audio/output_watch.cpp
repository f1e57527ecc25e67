#include "app/audio/output_watch.h"

#include "app/audio/null_audio_device.h"

namespace lr8::app {

juce::String outputText(const juce::AudioIODevice* device, bool nullStandsIn) {
    if (device == nullptr) return "no sound device: nothing plays";
    if (device->getTypeName() != NullAudioDeviceType::kTypeName) return "playing to " + device->getName();
    return nullStandsIn ? "no sound device: playing to the null output" : "playing to the null output";
}

OutputWatch::OutputWatch(juce::AudioDeviceManager& watched, bool nullStandsIn, Tell tellText)
    : devices(watched), standsIn(nullStandsIn), tell(std::move(tellText)) {
    devices.addChangeListener(this);
    look();
}

OutputWatch::~OutputWatch() { devices.removeChangeListener(this); }

void OutputWatch::changeListenerCallback(juce::ChangeBroadcaster*) { look(); }

void OutputWatch::look() {
    const juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    // Once a sound card has played, the null output is the musician's choice.
    if (device != nullptr && device->getTypeName() != NullAudioDeviceType::kTypeName) standsIn = false;
    const juce::String now = outputText(device, standsIn);
    if (now == told) return;  // the manager also speaks of block sizes, MIDI inputs, ...
    told = now;
    if (tell) tell(told);
}

}  // namespace lr8::app
