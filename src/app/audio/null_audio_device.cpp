/*
 * Drives an audio callback in real time without hardware: a thread has it fill a two-channel
 * buffer block by block and hands each block to the WAV tape, if there is one. open() sets rate,
 * block size and buffer, start() publishes the callback and launches the thread, and stop() waits
 * for that thread before anything it uses changes. The device type shares one tape with its
 * devices, so a newly created device goes on with the same one.
 */
#include "app/audio/null_audio_device.h"

#include <chrono>
#include <thread>

#include "app/audio/thread_end.h"
#include "session/runtime/thread_priorities.h"

namespace lr8::app {

namespace {
// After a stall longer than this the pace restarts from now instead of
// calling back in a burst to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(500);
}  // namespace

NullAudioDevice::NullAudioDevice(const juce::String& deviceName, const juce::String& typeName,
                                 std::shared_ptr<WavTape> wavTape, bool ordinary)
    : juce::AudioIODevice(deviceName, typeName),
      juce::Thread("Null audio output"),
      tape(std::move(wavTape)),
      ordinaryThread(ordinary) {}

NullAudioDevice::~NullAudioDevice() { close(); }

juce::String NullAudioDevice::open(const juce::BigInteger&, const juce::BigInteger& outputChannels,
                                   double requestedRate, int requestedBlock) {
    // The thread reads rate, block size and buffer without a lock, so a running one has to end
    // before they change.
    close();
    sampleRate = requestedRate > 0.0 ? requestedRate : kDefaultSampleRate;
    blockSize = requestedBlock > 0 ? requestedBlock : kDefaultBlock;
    activeOutputs = outputChannels;
    // Clears the bits from kChannels up: a request for channels 0 to 7 leaves 0 and 1.
    activeOutputs.setRange(kChannels, activeOutputs.getHighestBit() + 1, false);
    buffer.setSize(kChannels, blockSize);
    buffer.clear();
    if (tape) tape->begin(sampleRate);
    opened = true;
    return {};
}

void NullAudioDevice::close() {
    stop();
    // Only the first close after an open reaches the tape; the destructor's repeat finds opened
    // false.
    if (opened && tape) tape->end();
    opened = false;
}

void NullAudioDevice::start(juce::AudioIODeviceCallback* newCallback) {
    if (!opened || newCallback == nullptr || isPlaying()) return;
    newCallback->audioDeviceAboutToStart(this);
    // Stored before the thread starts, because renderOneBlock() uses the pointer without a null
    // check.
    callback.store(newCallback);
    // As JUCE's ALSA type starts a sound card's thread: an ordinary one.
    if (ordinaryThread) {
        startThread(juce::Thread::Priority::high);
        return;
    }
    // It outranks the chain helpers it waits for (thread_priorities.h);
    // where real-time scheduling is refused it runs as high as an ordinary
    // thread may.
    juce::Thread::RealtimeOptions options;
    options.priority = thread_priority::kAudioCallbackJuceLevel;
    if (!startRealtimeThread(options)) startThread(juce::Thread::Priority::highest);
}

void NullAudioDevice::stop() {
    juce::AudioIODeviceCallback* running = callback.load();
    if (running == nullptr) return;
    // The thread must be gone before the pointer is cleared, for the same unchecked use in
    // renderOneBlock().
    endAfterItsBlock(*this);
    callback.store(nullptr);
    running->audioDeviceStopped();
}

void NullAudioDevice::run() {
    using Clock = std::chrono::steady_clock;
    // 480 frames at 48000 Hz make a period of 10 ms.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(blockSize / sampleRate));
    auto due = Clock::now();
    while (!threadShouldExit()) {
        renderOneBlock();
        // Counting from the last due time, not from now, keeps rendering time from adding up as
        // drift; after a short lag the sleep returns at once until the pace is regained.
        due += period;
        const auto now = Clock::now();
        if (now - due > kMaxLag) due = now;
        std::this_thread::sleep_until(due);
    }
}

void NullAudioDevice::renderOneBlock() {
    float* const* outputs = buffer.getArrayOfWritePointers();
    const int numOutputs = juce::jmin(kChannels, activeOutputs.countNumberOfSetBits());
    // What the callback leaves untouched reaches the tape as silence, not as the block before.
    buffer.clear();
    callback.load()->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, numOutputs, blockSize, {});
    if (tape) tape->push(buffer.getArrayOfReadPointers(), blockSize);
}

NullAudioDeviceType::NullAudioDeviceType(juce::File wav, bool ordinary)
    : juce::AudioIODeviceType(kTypeName),
      tape(wav == juce::File() ? nullptr : std::make_shared<WavTape>(std::move(wav))),
      ordinaryThread(ordinary) {}

juce::StringArray NullAudioDeviceType::getDeviceNames(bool wantInputNames) const {
    if (wantInputNames) return {};
    return {kDeviceName};
}

int NullAudioDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const {
    return (!asInput && device != nullptr && device->getName() == kDeviceName) ? 0 : -1;
}

juce::AudioIODevice* NullAudioDeviceType::createDevice(const juce::String& outputDeviceName, const juce::String&) {
    if (outputDeviceName != kDeviceName) return nullptr;
    return new NullAudioDevice(kDeviceName, kTypeName, tape, ordinaryThread);
}

}  // namespace lr8::app
