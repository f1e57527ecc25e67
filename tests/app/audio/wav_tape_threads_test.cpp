#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/audio/wav_tape.h"
#include "support/temp_folder.h"

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

constexpr int kTapeBlock = 128;
constexpr int kTapeBlocksPerRun = 1000;

// The sample of the n-th frame pushed, never silence: a file that kept only
// silence would start again at the next rate.
float tapeSample(std::int64_t frame, int channel) {
    const float value = static_cast<float>(frame % 997 + 1) / 1024.0f;
    return channel == 0 ? value : -value;
}

// A device that plays on a thread of its own: each run pushes
// kTapeBlocksPerRun blocks and stops; the test's thread, as the message
// thread, starts a run and waits for it to stop.
class TapeDevice {
public:
    explicit TapeDevice(WavTape& tape) : thread([this, &tape] { play(tape); }) {}
    ~TapeDevice() {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            closing = true;
        }
        changed.notify_all();
        thread.join();
    }

    void start() {
        const std::lock_guard<std::mutex> guard(mutex);
        running = true;
        changed.notify_all();
    }
    // Waits for the run to stop, calling `meanwhile` now and then, within a
    // generous limit; false when the run did not stop.
    template <typename Meanwhile>
    bool stopped(Meanwhile meanwhile) {
        std::unique_lock<std::mutex> guard(mutex);
        for (int look = 0; look < 20000 && running; ++look) {
            guard.unlock();
            meanwhile();
            guard.lock();
            changed.wait_for(guard, 1ms, [this] { return !running; });
        }
        return !running;
    }

private:
    void play(WavTape& tape) {
        std::vector<float> left(kTapeBlock), right(kTapeBlock);
        const float* channels[WavTape::kChannels] = {left.data(), right.data()};
        std::int64_t frame = 0;
        std::unique_lock<std::mutex> guard(mutex);
        for (;;) {
            changed.wait(guard, [this] { return running || closing; });
            if (closing) return;
            guard.unlock();
            for (int block = 0; block < kTapeBlocksPerRun; ++block) {
                for (int i = 0; i < kTapeBlock; ++i, ++frame) {
                    left[i] = tapeSample(frame, 0);
                    right[i] = tapeSample(frame, 1);
                }
                tape.push(channels, kTapeBlock);
            }
            guard.lock();
            running = false;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool closing = false;
    std::thread thread;
};

// The frames of a WAV file, or none when it does not read.
struct TapeFile {
    double sampleRate = 0;
    std::vector<float> left, right;
};
TapeFile readTape(const juce::File& file) {
    TapeFile read;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr) return read;
    const int frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(WavTape::kChannels, frames);
    reader->read(&buffer, 0, frames, 0, true, true);
    read.sampleRate = reader->sampleRate;
    read.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
    read.right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
    return read;
}

// A device thread pushes blocks while the test's thread, as the message
// thread, looks at the file the tape writes; between runs it ends the tape
// and begins it again at the same rate or another, as a device restart
// does; the tape's end comes at the last (run under ThreadSanitizer by make
// test-tsan). Each rate's file holds every frame played at that rate, in
// order, and reads back whole.
TEST(WavTapeThreads, BlocksPushedFromTheDeviceWhileTheMessageThreadRestartsItStress) {
    const std::vector<double> rates = {48000, 48000, 96000, 44100};
    const std::vector<int> fileOfRun = {1, 1, 2, 3};
    const test::TempFolder temp;
    const juce::File first(juce::String(temp.path().string()) + "/out.wav");
    std::vector<juce::File> files;
    {
        WavTape tape(first);
        TapeDevice device(tape);
        for (std::size_t run = 0; run < rates.size(); ++run) {
            tape.begin(rates[run]);
            device.start();
            ASSERT_TRUE(device.stopped([&] { (void)tape.currentFile(); })) << "run " << run << " never stopped";
            tape.end();
        }
        for (int n = 1; n <= 3; ++n) files.push_back(tape.fileForRate(n));
    }  // the tape's end: its writer finishes the files

    const std::int64_t framesPerRun = std::int64_t{kTapeBlock} * kTapeBlocksPerRun;
    std::int64_t frame = 0;
    std::vector<std::int64_t> firstFrameOf(files.size() + 1, -1);
    std::vector<std::int64_t> framesOf(files.size() + 1, 0);
    for (std::size_t run = 0; run < rates.size(); ++run, frame += framesPerRun) {
        if (firstFrameOf[fileOfRun[run]] < 0) firstFrameOf[fileOfRun[run]] = frame;
        framesOf[fileOfRun[run]] += framesPerRun;
    }
    const std::vector<double> rateOf = {0, 48000, 96000, 44100};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(files[n - 1].getFullPathName().toStdString());
        const TapeFile read = readTape(files[n - 1]);
        EXPECT_EQ(read.sampleRate, rateOf[n]);
        ASSERT_EQ(static_cast<std::int64_t>(read.left.size()), framesOf[n]) << "frames lost or added";
        int wrong = 0;
        for (std::size_t i = 0; i < read.left.size(); ++i) {
            const std::int64_t played = firstFrameOf[n] + static_cast<std::int64_t>(i);
            if (read.left[i] != tapeSample(played, 0) || read.right[i] != tapeSample(played, 1)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "frames out of order";
    }
}

}  // namespace
}  // namespace lr8::app
