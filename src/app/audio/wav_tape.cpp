#include "app/audio/wav_tape.h"

#include <cstdio>

#include "app/audio/thread_end.h"

namespace lr8::app {

namespace {
constexpr int kWavBits = 32;  // float samples, as the engine renders them
}  // namespace

WavTape::WavTape(juce::File file) : juce::Thread("Null audio WAV"), firstFile(std::move(file)) {
    marks.reserve(8);
    queued.clear();
    for (int c = 0; c < kChannels; ++c) queuedChannels[c] = queued.getWritePointer(c);
    startThread(juce::Thread::Priority::normal);
}

WavTape::~WavTape() {
    // endAfterItsBlock's wait has no bound: the last frames reach the file
    // however slow the disk is (the quit's own bound ends a hung one).
    endAfterItsBlock(*this);
    writer.reset();  // the writer's destructor fixes the header a last time
    sayDroppedFrames();
}

void WavTape::begin(double sampleRate) {
    {
        const std::lock_guard<std::mutex> lock(marksLock);
        marks.push_back({framesQueued.load(std::memory_order_acquire), sampleRate});
    }
    notify();
}

void WavTape::push(const float* const* channels, int frames) {
    if (frames <= 0) return;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    queue.prepareToWrite(frames, start1, size1, start2, size2);
    for (int c = 0; c < kChannels; ++c) {
        float* into = queuedChannels[c];
        if (size1 > 0) juce::FloatVectorOperations::copy(into + start1, channels[c], size1);
        if (size2 > 0) juce::FloatVectorOperations::copy(into + start2, channels[c] + size1, size2);
    }
    queue.finishedWrite(size1 + size2);
    framesQueued.fetch_add(size1 + size2, std::memory_order_release);
    if (size1 + size2 < frames) framesDropped.fetch_add(frames - size1 - size2, std::memory_order_relaxed);
}

void WavTape::end() {
    headerWanted.store(true);
    notify();
}

juce::File WavTape::currentFile() const {
    const std::lock_guard<std::mutex> lock(marksLock);
    return fileNow == juce::File() ? firstFile : fileNow;
}

juce::File WavTape::fileForRate(int n) const {
    if (n <= 1) return firstFile;
    return firstFile.getSiblingFile(firstFile.getFileNameWithoutExtension() + "-" + juce::String(n) +
                                    firstFile.getFileExtension());
}

void WavTape::run() {
    while (!threadShouldExit()) {
        wait(kPollMs);
        drain();
    }
    drain();
}

void WavTape::drain() {
    for (;;) {
        RateMark mark{};
        std::int64_t untilNextMark = 0;
        if (takeMarkDueNow(mark, untilNextMark)) {
            playAt(mark.sampleRate);
            continue;
        }
        const int ready = static_cast<int>(juce::jmin<std::int64_t>(queue.getNumReady(), untilNextMark));
        if (ready <= 0) break;
        writeFromQueue(ready);
    }
    const juce::uint32 nowMs = juce::Time::getMillisecondCounter();
    if (headerWanted.exchange(false) || (unflushed && nowMs - lastHeaderMs >= kHeaderEveryMs)) {
        fixHeader();
        lastHeaderMs = nowMs;
    }
    sayDroppedFrames();
}

bool WavTape::takeMarkDueNow(RateMark& mark, std::int64_t& framesUntilNextMark) {
    const std::lock_guard<std::mutex> lock(marksLock);
    framesUntilNextMark = INT64_MAX;
    if (marks.empty()) return false;
    if (marks.front().atFrame <= framesTaken) {
        mark = marks.front();
        marks.erase(marks.begin());
        return true;
    }
    framesUntilNextMark = marks.front().atFrame - framesTaken;
    return false;
}

void WavTape::playAt(double sampleRate) {
    if (writer != nullptr && sampleRate == fileRate) return;
    // A file that kept nothing but silence (the program opens its device at
    // the default rate before the one asked for) starts again at this rate.
    if (writer != nullptr && !soundKept) {
        writer.reset();
        openFile(currentFile(), sampleRate);
        return;
    }
    ++rateCount;
    const juce::File previous = currentFile();
    const juce::File next = fileForRate(rateCount);
    if (writer != nullptr) {
        writer.reset();
        std::fprintf(stderr,
                     "null audio: the device now runs at %.0f Hz; %s keeps the output at %.0f Hz, %s what "
                     "plays from here on\n",
                     sampleRate, previous.getFullPathName().toRawUTF8(), fileRate, next.getFullPathName().toRawUTF8());
    }
    openFile(next, sampleRate);
}

void WavTape::openFile(const juce::File& file, double sampleRate) {
    {
        const std::lock_guard<std::mutex> lock(marksLock);
        fileNow = file;
    }
    fileRate = sampleRate;
    writeFailed = false;
    soundKept = false;
    (void)file.getParentDirectory().createDirectory();
    (void)file.deleteFile();
    if (auto stream = file.createOutputStream()) {
        juce::WavAudioFormat format;
        writer.reset(format.createWriterFor(stream.get(), sampleRate, kChannels, kWavBits, {}, 0));
        if (writer != nullptr) (void)stream.release();
    }
    if (writer == nullptr)
        std::fprintf(stderr, "null audio: could not write %s; the output is not kept\n",
                     file.getFullPathName().toRawUTF8());
}

void WavTape::writeFromQueue(int frames) {
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    queue.prepareToRead(frames, start1, size1, start2, size2);
    if (writer != nullptr && !writeFailed) {
        const auto writeRange = [this](int start, int size) {
            const float* from[kChannels] = {queuedChannels[0] + start, queuedChannels[1] + start};
            for (int c = 0; c < kChannels && !soundKept && size > 0; ++c)
                soundKept = juce::FloatVectorOperations::findMinAndMax(from[c], size) != juce::Range<float>();
            return size <= 0 || writer->writeFromFloatArrays(from, kChannels, size);
        };
        const bool written = writeRange(start1, size1) && writeRange(start2, size2);
        if (!written) {
            writeFailed = true;
            std::fprintf(stderr, "null audio: writing %s failed; the output from here on is not kept\n",
                         currentFile().getFullPathName().toRawUTF8());
        }
        unflushed = true;
    }
    queue.finishedRead(size1 + size2);
    framesTaken += size1 + size2;
}

void WavTape::fixHeader() {
    if (writer != nullptr) (void)writer->flush();
    unflushed = false;
}

void WavTape::sayDroppedFrames() {
    const std::int64_t dropped = framesDropped.exchange(0, std::memory_order_relaxed);
    if (dropped > 0)
        std::fprintf(stderr, "null audio: %lld frames were not kept in %s: the disk fell behind\n",
                     static_cast<long long>(dropped), currentFile().getFullPathName().toRawUTF8());
}

}  // namespace lr8::app
