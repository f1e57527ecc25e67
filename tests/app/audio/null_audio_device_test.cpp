/*
 * Drives the null audio device, alone and through the JUCE device manager, with callbacks that
 * write known samples on the device's thread. The atomics in those callbacks let the test's thread
 * follow progress: a test starts the device, waits for enough blocks, stops or closes it, and then
 * takes the final count. It reads the WAV file back and compares it with what the callback wrote,
 * polling where the file's writer may still be behind. Other tests cover what a stop waits for,
 * the device's name, the command line and the choice made when the program opens its audio output.
 */
#include "app/audio/null_audio_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/audio/audio_device_setup.h"

namespace lr8::app {
namespace {

// Writes a constant into every output and counts what the device does.
struct CountingCallback : juce::AudioIODeviceCallback {
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int frames,
                                          const juce::AudioIODeviceCallbackContext&) override {
        // The two channels differ, so a swap would show in the file. Both values are exact in
        // binary, which lets the test compare them for equality.
        for (int c = 0; c < numOutputs; ++c) std::fill_n(outputs[c], frames, c == 0 ? 0.25f : -0.5f);
        channels = numOutputs;
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override {
        started.fetch_add(1);
        rate = device->getCurrentSampleRate();
    }
    void audioDeviceStopped() override { stopped.fetch_add(1); }

    std::atomic<int> blocks{0}, started{0}, stopped{0}, channels{0};
    std::atomic<double> rate{0.0};
};

juce::File scratchFile(const juce::String& name) {
    return juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(name);
}

TEST(NullAudioDevice, CallsBackAtRealTimePaceAndKeepsTheOutputInAWav) {
    const juce::File wav = scratchFile("null_device_pace.wav");
    (void)wav.getParentDirectory().createDirectory();
    CountingCallback callback;
    {
        // The type and its device end with this scope, the device first. The file is read just
        // once further down, with no polling, so it has to be complete by then.
        NullAudioDeviceType type(wav);
        std::unique_ptr<juce::AudioIODevice> device(type.createDevice(NullAudioDeviceType::kDeviceName, {}));
        ASSERT_NE(device, nullptr);
        // BigInteger(3) has bits 0 and 1 set, so two output channels open. An empty string back
        // means success.
        ASSERT_EQ(device->open({}, juce::BigInteger(3), 48000.0, 480), "");
        const auto t0 = std::chrono::steady_clock::now();
        device->start(&callback);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        device->stop();
        // Taken after the stop, so the time spent stopping counts too. Half a second gives about
        // 50 blocks, and 42 to 58 would pass.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // 10 ms blocks: about as many as the time allows, never a burst.
        EXPECT_NEAR(callback.blocks.load(), seconds * 100.0, 8.0);
        device->close();
    }
    EXPECT_EQ(callback.started.load(), 1);
    EXPECT_EQ(callback.stopped.load(), 1);
    EXPECT_EQ(callback.channels.load(), 2);
    EXPECT_EQ(callback.rate.load(), 48000.0);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(wav.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->numChannels, 2u);
    // Each block the callback counted must be in the file and nothing more: 50 blocks make 24000
    // frames.
    EXPECT_EQ(reader->lengthInSamples, callback.blocks.load() * 480);
    juce::AudioBuffer<float> read(2, 480);
    reader->read(&read, 0, 480, 0, true, true);
    EXPECT_EQ(read.getSample(0, 100), 0.25f);
    EXPECT_EQ(read.getSample(1, 100), -0.5f);
}

// Writes the running frame count into the left channel and its negative into
// the right, so a file shows where each of its frames came from.
struct RampCallback : juce::AudioIODeviceCallback {
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int frames,
                                          const juce::AudioIODeviceCallbackContext&) override {
        // The parameter hides the member, hence `this->`. The count runs on across restarts, so
        // the ramp does too. A float holds each whole number up to 16777216, about 349 seconds at
        // 48 kHz, so the values stay exact in a short run.
        const int at = this->frames.load();
        for (int i = 0; i < frames; ++i) {
            // The ramp is past 1.0 from its third frame on (0, 1, 2), so the later comparisons
            // hold only if the file keeps samples unscaled and unclipped.
            if (numOutputs > 0) outputs[0][i] = static_cast<float>(at + i);
            if (numOutputs > 1) outputs[1][i] = -static_cast<float>(at + i);
        }
        if (frames == 128) blocksOf128.fetch_add(1);
        if (frames == 480) blocksOf480.fetch_add(1);
        // Stored after the block counters, so a test that has just seen a block counted may still
        // read a frame count without it. Take the final count once the device has stopped.
        this->frames.store(at + frames);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> frames{0}, blocksOf128{0}, blocksOf480{0};
};

// Checks the condition before the clock, so one that already holds returns at once. The minute is
// a limit for a slow machine; false means it ran out.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct WavContents {
    double sampleRate = 0.0;
    // Stays -1 when the file can't be read, which tells that case from a readable file of 0
    // frames.
    juce::int64 frames = -1;
    juce::AudioBuffer<float> samples;
};

WavContents readWav(const juce::File& file) {
    WavContents contents;
    juce::WavAudioFormat format;
    // The reader takes over the stream; `true` also has the stream deleted when the format can't
    // be read.
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 2) return contents;
    contents.sampleRate = reader->sampleRate;
    contents.frames = reader->lengthInSamples;
    contents.samples.setSize(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&contents.samples, 0, static_cast<int>(reader->lengthInSamples), 0, true, true);
    return contents;
}

// How many frames of the ramp, from its value `first` on, the file holds in
// order where its last `frames` frames begin (what the device played before
// the ramp's callback joined comes first).
int rampFramesIn(const WavContents& contents, int frames, int first = 0) {
    // Lines the ramp up with the end of the file: with 5280 frames in the file and 4800 asked for,
    // the comparison starts at frame 480. A file that is too short gives a negative start and a
    // result of 0.
    const int from = contents.samples.getNumSamples() - frames;
    int i = 0;
    for (; from >= 0 && i < frames; ++i) {
        // Stops at the first wrong frame, so a result below `frames` is also the place in the ramp
        // where the order breaks.
        if (contents.samples.getSample(0, from + i) != static_cast<float>(first + i)) break;
        if (contents.samples.getSample(1, from + i) != -static_cast<float>(first + i)) break;
    }
    return i;
}

// The file reads back whole, ending in these frames of the ramp, once its
// writer has caught up; the last contents read when it never does.
WavContents waitForWav(const juce::File& file, int frames, int first = 0) {
    WavContents contents;
    (void)waitFor([&] {
        // Reads the whole file again on each pass, as the writer may have added to it. The outer
        // variable keeps the last contents, so after a timeout the caller's checks show what was
        // there.
        contents = readWav(file);
        // A longer file passes, which lets silence come before the ramp; callers that allow none
        // compare the length themselves.
        return contents.frames >= frames && rampFramesIn(contents, frames, first) == frames;
    });
    return contents;
}

TEST(NullAudioDevice, ABufferSizeChangeKeepsWritingTheOneWavSoItHoldsTheWholeRun) {
    const juce::File wav = scratchFile("null_device_restart.wav");
    (void)wav.getParentDirectory().createDirectory();
    (void)wav.replaceWithText("an older run");
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    NullAudioRequest request;
    request.chosen = true;
    request.wavFile = wav;
    request.sampleRate = 48000.0;
    request.blockSize = 480;
    openAudioDevice(devices, request);
    RampCallback ramp;
    devices.addAudioCallback(&ramp);
    // At least 20 blocks of 480, so 9600 frames, come before the restart.
    ASSERT_TRUE(waitFor([&] { return ramp.blocksOf480.load() >= 20; }));

    // What the Audio/MIDI box does when the buffer size changes.
    juce::AudioDeviceManager::AudioDeviceSetup setup = devices.getAudioDeviceSetup();
    setup.bufferSize = 128;
    // The manager reopens the device at the new size and keeps the ramp registered, so its frame
    // count goes on from where it was.
    ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), "");
    ASSERT_EQ(devices.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    ASSERT_TRUE(waitFor([&] { return ramp.blocksOf128.load() >= 40; }));
    devices.closeAudioDevice();
    devices.removeAudioCallback(&ramp);

    // After the close, with the program still running, the file reads back
    // whole: every block before the restart and after it, in order.
    const int played = ramp.frames.load();
    // Rules out blocks of a third size: 20 blocks of 480 and 40 of 128, for example, make 14720
    // frames.
    EXPECT_EQ(played, ramp.blocksOf480.load() * 480 + ramp.blocksOf128.load() * 128);
    const WavContents contents = waitForWav(wav, played);
    EXPECT_EQ(rampFramesIn(contents, played), played) << "the file does not hold the whole run";
    EXPECT_EQ(contents.sampleRate, 48000.0);
    // Before the ramp's callback joined, the device played silence.
    const int before = static_cast<int>(contents.frames) - played;
    // The size changed after the ramp had joined, so whatever was played earlier came in blocks of
    // 480.
    EXPECT_EQ(before % 480, 0);
    // An unreadable file has -1 frames and makes `before` negative; the max keeps the range valid,
    // so the test reports the failure instead of reading out of bounds.
    EXPECT_EQ(contents.samples.getMagnitude(0, std::max(0, before)), 0.0f);
}

TEST(NullAudioDevice, ARestartAtAnotherRateKeepsTheFirstFileWholeAndGoesOnInASecond) {
    const juce::File wav = scratchFile("null_device_rates.wav");
    (void)wav.getParentDirectory().createDirectory();
    RampCallback ramp;
    NullAudioDeviceType type(wav);
    // Asked of the tape itself, so the test needs no knowledge of how later files are named. An
    // earlier run's copy is deleted so that the frames read below are this run's.
    const juce::File second = type.wavTape()->fileForRate(2);
    (void)second.deleteFile();
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice(NullAudioDeviceType::kDeviceName, {}));
    ASSERT_EQ(device->open({}, juce::BigInteger(3), 48000.0, 480), "");
    device->start(&ramp);
    ASSERT_TRUE(waitFor([&] { return ramp.blocksOf480.load() >= 10; }));
    device->stop();
    // Taken after the stop, when no block can still add to it. It is also the ramp value the
    // second file must begin with: 4800 if exactly ten blocks played.
    const int before = ramp.frames.load();

    // Opened again with no close in between: the stop alone has to be enough for a change of rate.
    ASSERT_EQ(device->open({}, juce::BigInteger(3), 44100.0, 128), "");
    device->start(&ramp);
    ASSERT_TRUE(waitFor([&] { return ramp.blocksOf128.load() >= 20; }));
    device->close();
    const int after = ramp.frames.load() - before;

    const WavContents first = waitForWav(wav, before);
    // Exact, unlike in the buffer size test: the ramp was the device's first callback, so no
    // silence comes before it.
    EXPECT_EQ(first.frames, before);
    EXPECT_EQ(rampFramesIn(first, before), before);
    EXPECT_EQ(first.sampleRate, 48000.0);
    // The rest of the ramp, from where the first file ends.
    const WavContents rest = waitForWav(second, after, before);
    EXPECT_EQ(rest.frames, after);
    EXPECT_EQ(rampFramesIn(rest, after, before), after);
    EXPECT_EQ(rest.sampleRate, 44100.0);
}

// Leaves the device's outputs silent and counts its blocks.
struct CountingSilence : juce::AudioIODeviceCallback {
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override {
        // The buffers are left as they come, so this counts on the device handing them over
        // cleared.
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> blocks{0};
};

// What the program does as it starts: the device opens at its default rate,
// plays a few blocks of silence, and opens again at the rate asked for.
TEST(NullAudioDevice, ARateChangeBeforeAnySoundStartsTheFileAgainAtTheNewRate) {
    const juce::File wav = scratchFile("null_device_start.wav");
    (void)wav.getParentDirectory().createDirectory();
    NullAudioDeviceType type(wav);
    const juce::File second = type.wavTape()->fileForRate(2);
    (void)second.deleteFile();
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice(NullAudioDeviceType::kDeviceName, {}));
    CountingSilence silent;
    ASSERT_EQ(device->open({}, juce::BigInteger(3), 48000.0, 480), "");
    device->start(&silent);
    // Five blocks are 2400 frames at 48 kHz, which would show as extra length if the tape kept
    // them.
    ASSERT_TRUE(waitFor([&] { return silent.blocks.load() >= 5; }));
    device->stop();

    RampCallback ramp;
    ASSERT_EQ(device->open({}, juce::BigInteger(3), 44100.0, 441), "");
    device->start(&ramp);
    // Waits on frames because blocks of 441 raise neither of the ramp's block counters. The target
    // is 8820 frames, 0.2 seconds at this rate.
    ASSERT_TRUE(waitFor([&] { return ramp.frames.load() >= 20 * 441; }));
    device->close();

    const int played = ramp.frames.load();
    const WavContents contents = waitForWav(wav, played);
    EXPECT_EQ(contents.sampleRate, 44100.0);
    EXPECT_EQ(contents.frames, played) << "the silence at the first rate stayed";
    EXPECT_EQ(rampFramesIn(contents, played), played);
    // The first file was started over, so the change of rate must not have made a second one.
    EXPECT_FALSE(second.existsAsFile());
}

// A block that takes longer than the framework gives a thread to end before
// killing it: what a starved machine does to the callback while it quits.
struct SlowBlockCallback : juce::AudioIODeviceCallback {
    static constexpr auto kSlowBlock = std::chrono::seconds(5);
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override {
        // Set first and cleared last, so a stop that returns in the middle of the block, or a
        // thread killed there, leaves it true.
        inside.store(true);
        if (slow.load()) std::this_thread::sleep_for(kSlowBlock);
        inside.store(false);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<bool> slow{false}, inside{false};
};

TEST(NullAudioDevice, AStopReturnsOnlyOnceTheBlockInHandHasEndedHoweverLongItTakes) {
    NullAudioDeviceType type;
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice(NullAudioDeviceType::kDeviceName, {}));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->open({}, juce::BigInteger(3), 48000.0, 480), "");
    SlowBlockCallback callback;
    // Set before the start, so the very first block is a slow one.
    callback.slow.store(true);
    device->start(&callback);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Looks about every millisecond, so the stop below normally comes early in the five-second
    // sleep and has to wait out the rest.
    while (!callback.inside.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(callback.inside.load()) << "no block began";
    device->stop();
    EXPECT_FALSE(callback.inside.load()) << "the stop returned while the callback still ran";
    device->close();
}

TEST(NullAudioDevice, TheTypeListsOneOutputDeviceOnly) {
    NullAudioDeviceType type;
    // The argument asks for input names: false lists the outputs, true the inputs.
    EXPECT_EQ(type.getDeviceNames(false), juce::StringArray(NullAudioDeviceType::kDeviceName));
    EXPECT_TRUE(type.getDeviceNames(true).isEmpty());
    EXPECT_EQ(type.createDevice("some card", {}), nullptr);
}

TEST(NullAudioDevice, TheCommandLineChoosesAndShapesIt) {
    const juce::File work("/tmp/work");
    const auto read = [&](const char* line) {
        // With `false`, quotes get no special treatment and the line splits at whitespace alone.
        return readNullAudioRequest(juce::StringArray::fromTokens(line, false), work);
    };
    EXPECT_FALSE(read("--storage s.json").chosen);
    EXPECT_TRUE(read("--null-audio").chosen);
    // Naming a file is enough to choose the device, as this line has no plain --null-audio. The
    // relative path is taken from the work folder.
    const NullAudioRequest full = read("--null-audio-wav out/a.wav --null-audio-rate 44100 --null-audio-block 441");
    EXPECT_TRUE(full.chosen);
    EXPECT_EQ(full.wavFile, juce::File("/tmp/work/out/a.wav"));
    EXPECT_EQ(full.sampleRate, 44100.0);
    EXPECT_EQ(full.blockSize, 441);
    // A flag that ends the line without its value reads as 0.
    EXPECT_EQ(read("--null-audio --null-audio-block").blockSize, 0);
}

TEST(NullAudioDevice, TheManagerOpensItWhenChosenWithTheAskedShape) {
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    NullAudioRequest request;
    request.chosen = true;
    request.sampleRate = 44100.0;
    request.blockSize = 441;
    openAudioDevice(devices, request);
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getName(), NullAudioDeviceType::kDeviceName);
    // Read back from the device that opened, since the manager could have settled on another rate
    // or block size than the request's.
    EXPECT_EQ(device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(device->getCurrentBufferSizeSamples(), 441);
    // The request names no channels, so stereo has to come from the opening itself.
    EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    devices.closeAudioDevice();
}

TEST(NullAudioDevice, TheManagerFallsBackToItWithoutASoundCard) {
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    // The empty request doesn't choose the null device, so a sound card gets the first chance.
    openAudioDevice(devices, {});
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    // On a machine with a sound card the real device wins; without one the
    // null device stands in.
    if (device->getTypeName() != NullAudioDeviceType::kTypeName) GTEST_SKIP() << "a real device opened";
    EXPECT_EQ(device->getName(), NullAudioDeviceType::kDeviceName);
    devices.closeAudioDevice();
}

}  // namespace
}  // namespace lr8::app
