#include "app/audio/engine_host_core.h"

#include <algorithm>

#include "app/audio/thread_end.h"
#include "app/midi/midi_packing.h"
#include "app/timing/device_stall.h"

namespace lr8::app {

namespace {
// How long that many frames last; 0 when the rate is not known.
std::int64_t nanosecondsOf(int frames, double sampleRate) {
    return sampleRate > 0.0 ? static_cast<std::int64_t>(frames / sampleRate * 1e9) : 0;
}

double ticksToMs(std::int64_t ticks) { return juce::Time::highResolutionTicksToSeconds(ticks) * 1000.0; }
}  // namespace

std::int64_t helperWaitLimit(std::int64_t quantumPeriod) {
    // A device that gives no rate still gets a bound: a quantum at the
    // rate a host's first engine runs at.
    const std::int64_t quantum =
        quantumPeriod > 0 ? quantumPeriod : nanosecondsOf(RenderFifo::kQuantum, EngineHostCore::kFirstSampleRate);
    // At least a nanosecond: the pool reads 0 as no limit.
    return std::max<std::int64_t>(
        1, static_cast<std::int64_t>(mix::RenderPool::kWaitShareOfQuantum * static_cast<double>(quantum)));
}

EngineHostCore::EngineHostCore(RealtimeGrant grant)
    : callbackPriority(grant.setter), grant_(grant), scratch(kInitialScratchFrames, 0.0f) {}

EngineHostCore::~EngineHostCore() { stopChainHelpers(); }

juce::String EngineHostCore::lastMidiText() const { return app::lastMidiText(lastMidi.load(), midiCount.load()); }

void EngineHostCore::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) {
    injectMidi(message.getRawData(), message.getRawDataSize());
}

void EngineHostCore::injectMidi(const std::uint8_t* bytes, int count) {
    if (!acceptsMidi(bytes, count)) return;
    lastMidi.store(packMidi(bytes, count));
    midiCount.fetch_add(1);
    if (onMidi) onMidi(bytes, count);
}

void EngineHostCore::fillPrioritiesGot(PrioritiesGot& got) const {
    got.audioCallback = callbackPriority.got();
    got.callbackRefusal = callbackPriority.refusal();
    got.chainHelpersStarted = helpersStarted_.load();
    got.chainHelpersWanted = helpersWanted_.load();
}

void EngineHostCore::prepareForDevice(juce::AudioIODevice* device, double sampleRate) {
    const thread_priority::Priorities& granted = grant_.priorities;
    callbackPriority.rearm(granted.audioCallback);
    fifo.reset();
    forgetCallbacks();
    stopChainHelpers();
    // With no room below the callback, the callback renders every job itself.
    const int count = granted.chainHelper > 0 ? chainHelpersFor(usableLogicalCpus()) : 0;
    const int block = std::max(1, device->getCurrentBufferSizeSamples());
    pool.clearStop();
    const std::int64_t blockPeriod = nanosecondsOf(block, sampleRate);
    pool.setBlockPeriod(blockPeriod);
    const std::int64_t quantumPeriod = nanosecondsOf(RenderFifo::kQuantum, sampleRate);
    pool.setQuantumPeriod(quantumPeriod);
    pool.setWaitLimit(helperWaitLimit(quantumPeriod));
    pool.setBlockWait(static_cast<std::int64_t>(mix::RenderPool::kWaitShareOfBlock * static_cast<double>(blockPeriod)));
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<ChainHelper>(pool, granted.chainHelper, grant_.setter);
        // A helper the system refuses its priority is simply left out.
        if (helper->startAtItsPriority()) {
            workers.push_back(std::move(helper));
        } else {
            endAfterItsBlock(*helper);
        }
    }
    // Started before wanted, so that a reader that sees the count wanted
    // sees the helpers of this start.
    helpersStarted_.store(static_cast<int>(workers.size()));
    helpersWanted_.store(count);
}

void EngineHostCore::stopChainHelpers() {
    pool.stop();
    for (auto& worker : workers) endAfterItsBlock(*worker);
    workers.clear();
}

void EngineHostCore::noteGapBefore(std::int64_t startTicks, int frames, double sampleRate) {
    const std::int64_t lastEnd = callbackEndTicks.load();
    if (lastEnd != 0) countWhenStall(ticksToMs(startTicks - lastEnd), frames, sampleRate);
}

void EngineHostCore::noteCallbackEnd(std::int64_t startTicks, int frames, double sampleRate) {
    const std::int64_t end = juce::Time::getHighResolutionTicks();
    callbackEndTicks.store(end);
    countWhenStall(ticksToMs(end - startTicks), frames, sampleRate);
}

void EngineHostCore::countWhenStall(double milliseconds, int frames, double sampleRate) {
    if (!DeviceStallRule::isStall(milliseconds, frames, sampleRate)) return;
    stalls.fetch_add(1);
    if (milliseconds > longestStallMs.load()) longestStallMs.store(milliseconds);
}

EngineHostCore::DeviceStalls EngineHostCore::takeDeviceStalls(double sampleRate) {
    DeviceStalls taken;
    // The start first, then the end, then the start again: a callback that
    // starts and ends between the reads shows as a recent end, never as one
    // still running from long ago, and a device stopped meanwhile (its start
    // forgotten before its end) as no callback at all.
    const std::int64_t start = callbackStartTicks.load();
    const std::int64_t end = callbackEndTicks.load();
    const std::int64_t now = juce::Time::getHighResolutionTicks();
    if (start != 0 && start > end) {
        const double heldMs = ticksToMs(now - start);
        if (callbackStartTicks.load() == start && DeviceStallRule::isStall(heldMs, lastBlock.load(), sampleRate))
            taken.heldMs = heldMs;
    } else if (end != 0) {
        const double sinceMs = ticksToMs(now - end);
        if (DeviceStallRule::isStall(sinceMs, lastBlock.load(), sampleRate)) taken.runningMs = sinceMs;
    }
    taken.ended = stalls.exchange(0);
    taken.longestMs = longestStallMs.exchange(0.0);
    return taken;
}

void EngineHostCore::forgetCallbacks() {
    // The start before the end: takeDeviceStalls reads them the other way.
    callbackStartTicks.store(0);
    callbackEndTicks.store(0);
}

void EngineHostCore::clearOutputs(float* const* outputs, int numOutputs, int frames) {
    for (int channel = 0; channel < numOutputs; ++channel) clearChannel(outputs[channel], frames);
}

void EngineHostCore::clearChannel(float* channel, int frames) {
    if (channel != nullptr) std::fill_n(channel, frames, 0.0f);
}

void EngineHostCore::notePeak(const float* left, const float* right, int frames) {
    const auto [leftMin, leftMax] = std::minmax_element(left, left + frames);
    const auto [rightMin, rightMax] = std::minmax_element(right, right + frames);
    const float blockPeak = std::max({-*leftMin, *leftMax, -*rightMin, *rightMax});
    if (blockPeak > peak.load()) peak.store(blockPeak);
}

void EngineHostCore::noteTiming(std::int64_t startTicks, int frames, double sampleRate) {
    const double elapsed = juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - startTicks);
    const double blockSeconds = frames / sampleRate;
    load.store(kLoadSmoothing * (elapsed / blockSeconds) + (1.0 - kLoadSmoothing) * load.load());
    lastBlock.store(frames);
    if (elapsed * 1000.0 > maxCallbackMs.load()) maxCallbackMs.store(elapsed * 1000.0);
    if (elapsed > kOverrunShare * blockSeconds) overruns.fetch_add(1);
}

}  // namespace lr8::app
