#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace lr8::app {

// What the command line asks of the null output device: "--null-audio"
// chooses it over any real device, "--null-audio-wav <file>" (which implies
// it) keeps its output in a WAV file relative to the working folder,
// "--null-audio-rate <Hz>" / "--null-audio-block <frames>" shape it, and
// "--null-audio-ordinary-thread" starts its thread as an ordinary one, as a
// sound card's may start (to try the program as it runs on one).
struct NullAudioRequest {
    bool chosen = false;
    bool ordinaryThread = false;
    juce::File wavFile;
    double sampleRate = 0.0;  // 0: the device's default
    int blockSize = 0;        // 0: the device's default
};

NullAudioRequest readNullAudioRequest(const juce::StringArray& arguments, const juce::File& workingFolder);

// Opens the default output device in stereo without inputs, or the null
// device when it is asked for or when no real device opens. True when the
// null device stands in for a sound card that did not open (what plays is
// said by OutputWatch); the program runs on without sound when even that fails.
bool openAudioDevice(juce::AudioDeviceManager& devices, const NullAudioRequest& request);

}  // namespace lr8::app
