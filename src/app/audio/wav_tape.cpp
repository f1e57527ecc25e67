/*
 * Carries audio from the device thread to WAV files through a ring buffer with one writing and one
 * reading thread. push() copies frames in and counts them; the writer thread wakes on a poll or a
 * request and drain() moves them to the current file. begin() ties a rate to a position in the
 * stream of queued frames, so frames still waiting from before go to the file of their own rate.
 * Both sides share the Reel, whose two locks are never held together and are not touched by
 * push().
 */
#include "app/audio/wav_tape.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/path_of.h"
#include "session/runtime/standard_error.h"

namespace lr8::app {

namespace {
constexpr int kWavBits = 32;  // float samples, as the engine renders them
}  // namespace

struct WavTape::Reel {
    // From this many queued frames on, the blocks play at this rate.
    struct RateMark {
        // A position in the stream of frames that entered the queue, dropped ones not counted; it
        // is compared with framesTaken.
        std::int64_t atFrame;
        double sampleRate;
    };

    explicit Reel(juce::File file);

    // The writer thread's body: drains the queue until asked to end, then
    // drains it a last time and closes the file.
    void run();
    // Message thread: asks the writer to end and waits for it within `bound`.
    bool endWithin(std::chrono::milliseconds bound);
    void wake();

    juce::File currentFile() const;
    juce::File fileForRate(int n) const;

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
    // An AbstractFifo holds one item fewer than its size, hence the extra frame here and in the
    // buffer.
    juce::AbstractFifo queue{kQueueFrames + 1};
    juce::AudioBuffer<float> queued{kChannels, kQueueFrames + 1};
    // Its channels, taken once: both threads use the samples, never the buffer.
    float* queuedChannels[kChannels] = {};
    std::atomic<std::int64_t> framesQueued{0};
    std::atomic<std::int64_t> framesDropped{0};
    // Set by end() and cleared by the drain() that fixes the header.
    std::atomic<bool> headerWanted{false};

    mutable std::mutex marksLock;
    std::vector<RateMark> marks;  // guarded by marksLock
    juce::File fileNow;           // guarded by marksLock

    std::mutex wakeLock;
    std::condition_variable wakeUp;
    bool woken = false;     // guarded by wakeLock
    bool ending = false;    // guarded by wakeLock
    bool finished = false;  // guarded by wakeLock

    // Writer thread only.
    std::unique_ptr<juce::AudioFormatWriter> writer;
    double fileRate = 0.0;
    // How many numbered files have been started; the current value picks the name in
    // fileForRate().
    int rateCount = 0;
    std::int64_t framesTaken = 0;
    bool unflushed = false;
    bool writeFailed = false;
    bool soundKept = false;  // a sample other than 0 reached the current file
    juce::uint32 lastHeaderMs = 0;
};

WavTape::WavTape(juce::File file) : reel(std::make_shared<Reel>(std::move(file))) {
    // The thread holds a share of its own, so the Reel lives until run() returns even when the
    // tape is gone.
    writerThread = std::thread([held = reel] { held->run(); });
}

WavTape::~WavTape() {
    if (reel->endWithin(kEndWait)) {
        writerThread.join();
    } else {
        writerThread.detach();
        // Frames being written at this moment still count as ready, since finishedRead() comes
        // after the write. Taking the dropped count to 0 keeps the writer left behind from
        // reporting it again.
        const std::int64_t unwritten = reel->queue.getNumReady() + reel->framesDropped.exchange(0);
        tellStandardError("null audio: the disk did not finish " + pathOf(reel->currentFile()) + " within " +
                          std::to_string(kEndWait.count() / 1000) + " s; it may lack the end of the output (" +
                          std::to_string(unwritten) + " frames not written)");
    }
    writeLastStandardErrorLines();
}

void WavTape::begin(double sampleRate) {
    {
        const std::lock_guard<std::mutex> lock(reel->marksLock);
        // With 48000 frames queued so far the mark stands at 48000, and the writer finishes those
        // at the old rate before it turns to the new one.
        reel->marks.push_back({reel->framesQueued.load(std::memory_order_acquire), sampleRate});
    }
    reel->wake();
}

void WavTape::push(const float* const* channels, int frames) {
    if (frames <= 0) return;
    Reel& r = *reel;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The free space may wrap round the end of the ring, so it comes as two ranges; together they
    // are shorter than asked when the queue is nearly full.
    r.queue.prepareToWrite(frames, start1, size1, start2, size2);
    for (int c = 0; c < kChannels; ++c) {
        float* into = r.queuedChannels[c];
        if (size1 > 0) juce::FloatVectorOperations::copy(into + start1, channels[c], size1);
        if (size2 > 0) juce::FloatVectorOperations::copy(into + start2, channels[c] + size1, size2);
    }
    r.queue.finishedWrite(size1 + size2);
    r.framesQueued.fetch_add(size1 + size2, std::memory_order_release);
    // With room for 300 of 480 frames, the first 300 are kept and 180 are counted as dropped.
    if (size1 + size2 < frames) r.framesDropped.fetch_add(frames - size1 - size2, std::memory_order_relaxed);
}

void WavTape::end() {
    // The flag goes up before the wake, so the drain that the wake brings about finds it.
    reel->headerWanted.store(true);
    reel->wake();
}

juce::File WavTape::currentFile() const { return reel->currentFile(); }

juce::File WavTape::fileForRate(int n) const { return reel->fileForRate(n); }

WavTape::Reel::Reel(juce::File file) : firstFile(std::move(file)) {
    marks.reserve(8);
    queued.clear();
    // getWritePointer() also changes the buffer's own cleared flag, which two threads must not do
    // at once.
    for (int c = 0; c < kChannels; ++c) queuedChannels[c] = queued.getWritePointer(c);
}

void WavTape::Reel::run() {
    juce::Thread::setCurrentThreadName("Null audio WAV");
    std::unique_lock<std::mutex> lock(wakeLock);
    while (!ending) {
        // push() signals nothing, so the timeout is what picks up its frames. A wake() that comes
        // during a drain leaves woken set, and this wait then returns at once.
        wakeUp.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return woken || ending; });
        woken = false;
        // Unlocked while the disk is at work, so that wake() and endWithin() need not wait for it.
        lock.unlock();
        drain();
        lock.lock();
    }
    lock.unlock();
    // Catches frames queued after the last drain in the loop had looked, or all of them if the end
    // was asked for before the loop began.
    drain();
    writer.reset();  // the writer's destructor fixes the header a last time
    sayDroppedFrames();
    lock.lock();
    finished = true;
    wakeUp.notify_all();
}

bool WavTape::Reel::endWithin(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(wakeLock);
    ending = true;
    // The writer and endWithin() wait on the same condition variable, hence notify_all on both
    // sides.
    wakeUp.notify_all();
    return wakeUp.wait_for(lock, bound, [this] { return finished; });
}

void WavTape::Reel::wake() {
    {
        const std::lock_guard<std::mutex> lock(wakeLock);
        woken = true;
    }
    wakeUp.notify_all();
}

juce::File WavTape::Reel::currentFile() const {
    const std::lock_guard<std::mutex> lock(marksLock);
    return fileNow == juce::File() ? firstFile : fileNow;
}

juce::File WavTape::Reel::fileForRate(int n) const {
    if (n <= 1) return firstFile;
    return firstFile.getSiblingFile(firstFile.getFileNameWithoutExtension() + "-" + juce::String(n) +
                                    firstFile.getFileExtension());
}

// Alternates between marks and frames so that no read crosses a change of rate. With 1000 frames
// taken, a mark at 1480 and 4000 frames ready, it writes 480, takes the mark, and writes the other
// 3520 at the new rate.
void WavTape::Reel::drain() {
    for (;;) {
        RateMark mark{};
        std::int64_t untilNextMark = 0;
        if (takeMarkDueNow(mark, untilNextMark)) {
            playAt(mark.sampleRate);
            continue;
        }
        // Compared in 64 bits, because without a further mark the limit is INT64_MAX; the queue's
        // size keeps the result within an int.
        const int ready = static_cast<int>(juce::jmin<std::int64_t>(queue.getNumReady(), untilNextMark));
        if (ready <= 0) break;
        writeFromQueue(ready);
    }
    const juce::uint32 nowMs = juce::Time::getMillisecondCounter();
    // The unsigned difference stays right when the millisecond counter wraps round.
    if (headerWanted.exchange(false) || (unflushed && nowMs - lastHeaderMs >= kHeaderEveryMs)) {
        fixHeader();
        lastHeaderMs = nowMs;
    }
    sayDroppedFrames();
}

bool WavTape::Reel::takeMarkDueNow(RateMark& mark, std::int64_t& framesUntilNextMark) {
    const std::lock_guard<std::mutex> lock(marksLock);
    framesUntilNextMark = INT64_MAX;
    if (marks.empty()) return false;
    // Several marks may share one frame when the device reopens without playing; drain() takes
    // them in turn and the last rate stands.
    if (marks.front().atFrame <= framesTaken) {
        mark = marks.front();
        marks.erase(marks.begin());
        return true;
    }
    framesUntilNextMark = marks.front().atFrame - framesTaken;
    return false;
}

void WavTape::Reel::playAt(double sampleRate) {
    if (writer != nullptr && sampleRate == fileRate) return;
    // A file that kept nothing but silence (the program opens its device at
    // the default rate before the one asked for) starts again at this rate.
    if (writer != nullptr && !soundKept) {
        // Closed first, because openFile() deletes and recreates this same file.
        writer.reset();
        openFile(currentFile(), sampleRate);
        return;
    }
    ++rateCount;
    // Read before openFile() makes the next file the current one.
    const juce::File previous = currentFile();
    const juce::File next = fileForRate(rateCount);
    if (writer != nullptr) {
        writer.reset();
        tellStandardError("null audio: the device now runs at " + std::to_string(juce::roundToInt(sampleRate)) +
                          " Hz; " + pathOf(previous) + " keeps the output at " +
                          std::to_string(juce::roundToInt(fileRate)) + " Hz, " + pathOf(next) +
                          " what plays from here on");
    }
    openFile(next, sampleRate);
}

// Expects writer to be empty, as playAt() leaves it: the check at the end takes an empty writer as
// the sign of failure.
void WavTape::Reel::openFile(const juce::File& file, double sampleRate) {
    {
        const std::lock_guard<std::mutex> lock(marksLock);
        fileNow = file;
    }
    fileRate = sampleRate;
    writeFailed = false;
    soundKept = false;
    (void)file.getParentDirectory().createDirectory();
    (void)file.deleteFile();
    // A JUCE file stream starts at the end of an existing file, so the old one had to be deleted
    // for this to begin empty.
    if (auto stream = file.createOutputStream()) {
        juce::WavAudioFormat format;
        // The writer takes over the stream only when it is created; otherwise the stream's own
        // pointer still frees it.
        writer.reset(format.createWriterFor(stream.get(), sampleRate, kChannels, kWavBits, {}, 0));
        if (writer != nullptr) (void)stream.release();
    }
    if (writer == nullptr)
        tellStandardError("null audio: could not write " + pathOf(file) + "; the output is not kept");
}

void WavTape::Reel::writeFromQueue(int frames) {
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    queue.prepareToRead(frames, start1, size1, start2, size2);
    if (writer != nullptr && !writeFailed) {
        const auto writeRange = [this](int start, int size) {
            const float* from[kChannels] = {queuedChannels[0] + start, queuedChannels[1] + start};
            // Looks for sound only until the first is found. A range other than exactly 0 to 0
            // counts, however quiet.
            for (int c = 0; c < kChannels && !soundKept && size > 0; ++c)
                soundKept = juce::FloatVectorOperations::findMinAndMax(from[c], size) != juce::Range<float>();
            return size <= 0 || writer->writeFromFloatArrays(from, kChannels, size);
        };
        const bool written = writeRange(start1, size1) && writeRange(start2, size2);
        if (!written) {
            // Skips further writes, and so further messages, until openFile() starts a file again.
            writeFailed = true;
            tellStandardError("null audio: writing " + pathOf(currentFile()) +
                              " failed; the output from here on is not kept");
        }
        unflushed = true;
    }
    // Frames are taken off even when nothing was written, so the queue keeps moving and
    // framesTaken stays in step with the marks.
    queue.finishedRead(size1 + size2);
    framesTaken += size1 + size2;
}

void WavTape::Reel::fixHeader() {
    // Flushing a JUCE WAV writer rewrites the header with the lengths so far and returns to the
    // end of the data.
    if (writer != nullptr) (void)writer->flush();
    unflushed = false;
}

void WavTape::Reel::sayDroppedFrames() {
    // Read and reset in one step, so frames dropped meanwhile are kept for the next message.
    const std::int64_t dropped = framesDropped.exchange(0, std::memory_order_relaxed);
    if (dropped > 0)
        tellStandardError("null audio: " + std::to_string(dropped) + " frames were not kept in " +
                          pathOf(currentFile()) + ": the disk fell behind");
}

}  // namespace lr8::app
