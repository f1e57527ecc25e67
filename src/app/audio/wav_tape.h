#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include <juce_core/juce_core.h>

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
// Frames the queue has no room for (the disk fell more than the queue's
// kQueueFrames behind) are said on standard error with their count. Its lines go through
// the standard-error queue (session/runtime/standard_error.h).
//
// Idle cost: with a file asked for, the writer thread wakes 20 times a second
// to look at the queue; without one no tape exists.
class WavTape {
public:
    static constexpr int kChannels = 2;
    static constexpr int kQueueFrames = 1 << 19;  // about 11 s at 48 kHz
    static constexpr int kPollMs = 50;
    static constexpr int kHeaderEveryMs = 1000;
    // How long the end waits for the writer to write what waits, fix the
    // header and close the file: a disk that answers does that for the
    // queue's seconds of sound well within it. It runs as the program
    // ends, after the quit's own bound has been given up.
    static constexpr std::chrono::milliseconds kEndWait{2000};

    explicit WavTape(juce::File file);
    // Waits at most kEndWait for the writer to finish the file. A writer
    // the disk holds longer is left behind with all it uses, said on
    // standard error with the frames not yet written; the disk answering
    // then lets it finish the file, and otherwise the end of the process
    // ends it, the file holding what reached the disk. Then writes the
    // standard-error queue (writeLastStandardErrorLines). Message thread.
    ~WavTape();
    WavTape(const WavTape&) = delete;
    WavTape& operator=(const WavTape&) = delete;

    // Message thread, while the device is not running: the blocks pushed from
    // now on play at this rate.
    void begin(double sampleRate);
    // The device thread: queues `frames` frames of the two channels. Takes
    // no lock, never waits and never allocates.
    void push(const float* const* channels, int frames);
    // Message thread, once the device has stopped: the writer thread writes
    // what waits and fixes the header; this does not wait for the disk.
    void end();

    // Any thread: the file that receives what plays now (the first file
    // until the rate changes).
    juce::File currentFile() const;
    // The file the n-th rate of the run goes into (n from 1).
    juce::File fileForRate(int n) const;

private:
    // The queue, the file and everything the writer thread uses: shared with
    // that thread, so that one left behind at the end still has them.
    struct Reel;
    const std::shared_ptr<Reel> reel;
    std::thread writerThread;
};

}  // namespace lr8::app
