#pragma once

#include <atomic>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/audio/wav_tape.h"

namespace lr8::app {

// A stereo output device that needs no sound card: its own thread calls the
// audio callback block after block at the pace of real time, and it can
// keep what it receives on a WAV tape that its type holds for the whole run,
// so a restart appends instead of starting the file again. The program falls back to it when no
// real device opens; tests and soak runs choose it on the command line.
// Its thread starts real-time at the audio callback's priority, or, asked
// for, as an ordinary thread, as JUCE's ALSA type starts a sound card's, so
// that runs here show what a musician's sound card gets.
class NullAudioDevice : public juce::AudioIODevice, private juce::Thread {
public:
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr int kDefaultBlock = 480;
    static constexpr int kChannels = 2;

    // tape may be empty: then nothing is kept.
    NullAudioDevice(const juce::String& deviceName, const juce::String& typeName, std::shared_ptr<WavTape> tape,
                    bool ordinaryThread = false);
    ~NullAudioDevice() override;

    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0, 88200.0, 96000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {64, 128, 256, 441, 480, 512, 1024, 2048}; }
    int getDefaultBufferSize() override { return kDefaultBlock; }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override;
    void renderOneBlock();

    const std::shared_ptr<WavTape> tape;
    const bool ordinaryThread;
    bool opened = false;
    double sampleRate = kDefaultSampleRate;
    int blockSize = kDefaultBlock;
    juce::BigInteger activeOutputs;
    juce::AudioBuffer<float> buffer;
    std::atomic<juce::AudioIODeviceCallback*> callback{nullptr};
};

// The device type that lists the one null output device.
class NullAudioDeviceType : public juce::AudioIODeviceType {
public:
    static constexpr const char* kTypeName = "Null output";
    static constexpr const char* kDeviceName = "Null output (no sound card)";

    // wavFile may be a default (empty) file: then nothing is kept.
    explicit NullAudioDeviceType(juce::File wavFile = {}, bool ordinaryThread = false);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    // The tape every device of this type plays onto; empty without a file.
    const std::shared_ptr<WavTape>& wavTape() const { return tape; }

private:
    std::shared_ptr<WavTape> tape;
    bool ordinaryThread;
};

}  // namespace lr8::app
