/*
 * Gathers one period's figures from the engine host, the runtime host and the hooks into a single
 * TimingFigures. Peaks and counts are swapped for their starting value as they are read, so each
 * call begins a new period and a second caller would take figures away from the first. Plain
 * loads, such as the last block and the load, leave their source as it was.
 */
#include "app/timing/timing_figures.h"

#include "mix/drums/drum_synth.h"
#include "session/runtime/runtime_host.h"

namespace lr8::app {

std::optional<TimingFigures> takeTimingFigures(EngineHost& engineHost, RuntimeHost* core,
                                               const gui::DirtyHooks& hooks) {
    const auto engine = engineHost.currentEngine();
    // Leaves before the first exchange, so figures already gathered are not lost to a call that
    // reports nothing.
    if (!engine || core == nullptr) return std::nullopt;
    TimingFigures f;
    f.playing = hooks.transportPlaying.load();
    f.sampleRate = engine->sampleRate();
    f.sequencerGapMs = core->maxLoopGap.exchange(0.0);
    f.lockWaitMs = core->maxLockWait.exchange(0.0);
    f.guiHoldMs = core->maxUiLockHold.exchange(0.0);
    // A minimum starts again from kNoLead: from 0, no later positive lead could lower it.
    f.leastLeadMs = core->bridge->minLeadMs.exchange(EngineBridge::kNoLead);
    f.notes = core->bridge->leadCount.exchange(0);
    f.lastBlock = engineHost.lastBlock.load();
    f.maxCallbackMs = engineHost.maxCallbackMs.exchange(0.0);
    f.overruns = engineHost.overruns.exchange(0);
    f.load = engineHost.load.load();
    const mix::RenderPool::Waits waits = engineHost.takeHelperWaits();
    f.longHelperWaits = waits.longOnes;
    f.longestHelperWaitMs = static_cast<double>(waits.longestNanoseconds) / 1e6;
    f.lateHelperJobs = waits.lateOnes;
    f.droppedEvents = core->bridge->takeDroppedEvents() + (engine->drums ? engine->drums->takeDroppedHits() : 0);
    // Needs f.sampleRate, filled in above.
    const EngineHost::DeviceStalls stalls = engineHost.takeDeviceStalls(f.sampleRate);
    f.deviceStalls = stalls.ended;
    f.longestDeviceStallMs = stalls.longestMs;
    f.deviceStalledForMs = stalls.runningMs;
    f.callbackHeldForMs = stalls.heldMs;
    return f;
}

}  // namespace lr8::app
