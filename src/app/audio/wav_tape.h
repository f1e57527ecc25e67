#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

namespace lr8::app {

// Keeps what the null output plays in one WAV file for the whole run, across
// every restart of the device (a new block size, a device chosen again): the
// file is emptied once, at the first open, and each later open appends to it.
// The device thread hands its blocks over through a lock-free queue and never
// touches the disk; a thread of the tape's own writes them and fixes the
// header's lengths once a second, at every close and at the end, so the file
// reads back whole whenever a reader looks.
//
// A file has one sample rate: when the device opens again at another rate
// the file is closed whole and what plays from then on goes into a second
// file beside it (name-2.wav, then name-3.wav ...), said on standard error;
// a file that has kept only silence so far starts again at the new rate.
// Frames the queue has no room for (the disk fell more than kQueueSeconds
// behind) are said on standard error with their count.
//
// Idle cost: with a file asked for, the writer thread wakes 20 times a second
// to look at the queue; without one no tape exists.
class WavTape : private juce::Thread {
public:
    static constexpr int kChannels = 2;
    static constexpr int kQueueFrames = 1 << 19;  // about 11 s at 48 kHz
    static constexpr int kPollMs = 50;
    static constexpr int kHeaderEveryMs = 1000;

    explicit WavTape(juce::File file);
    // Writes what waits, fixes the header and closes the file.
    ~WavTape() override;

    // Message thread, while the device is not running: the blocks pushed from
    // now on play at this rate.
    void begin(double sampleRate);
    // The device thread: queues `frames` frames of the two channels. Takes
    // no lock, never waits and never allocates.
    void push(const float* const* channels, int frames);
    // Message thread, once the device has stopped: the writer thread writes
    // what waits and fixes the header; this does not wait for the disk.
    void end();

    // The file that receives what plays now (the first file until the rate changes).
    juce::File currentFile() const;
    // The file the n-th rate of the run goes into (n from 1).
    juce::File fileForRate(int n) const;

private:
    // From this many queued frames on, the blocks play at this rate.
    struct RateMark {
        std::int64_t atFrame;
        double sampleRate;
    };

    void run() override;
    void drain();
    // Takes the mark that begins at `framesTaken`, if one does; the frames
    // up to the next mark otherwise (or everything queued).
    bool takeMarkDueNow(RateMark& mark, std::int64_t& framesUntilNextMark);
    void playAt(double sampleRate);
    void openFile(const juce::File& file, double sampleRate);
    void writeFromQueue(int frames);
    void fixHeader();
    void sayDroppedFrames();

    const juce::File firstFile;
    juce::AbstractFifo queue{kQueueFrames + 1};
    juce::AudioBuffer<float> queued{kChannels, kQueueFrames + 1};
    // Its channels, taken once: both threads use the samples, never the buffer.
    float* queuedChannels[kChannels] = {};
    std::atomic<std::int64_t> framesQueued{0};
    std::atomic<std::int64_t> framesDropped{0};
    std::atomic<bool> headerWanted{false};

    mutable std::mutex marksLock;
    std::vector<RateMark> marks;  // guarded by marksLock
    juce::File fileNow;           // guarded by marksLock

    // Writer thread only.
    std::unique_ptr<juce::AudioFormatWriter> writer;
    double fileRate = 0.0;
    int rateCount = 0;
    std::int64_t framesTaken = 0;
    bool unflushed = false;
    bool writeFailed = false;
    bool soundKept = false;  // a sample other than 0 reached the current file
    juce::uint32 lastHeaderMs = 0;
};

}  // namespace lr8::app
