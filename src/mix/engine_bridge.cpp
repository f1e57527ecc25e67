/*
 * Carries the application's sound calls to the current AudioEngine and its slot hosts. Each
 * operation loads its own shared pointer to the engine, which keeps that engine alive until the
 * call returns even if setEngine replaces it meanwhile; without an engine it does nothing or
 * returns a fallback. Automation, echo, drum and slot switching work under the graph mutex, while
 * slot events skip that mutex and go into the host's own queue. The tempo travels from tempoSource
 * into the engine in setEcho and update, and on to the hosts in update alone.
 */
#include "mix/engine_bridge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_synth.h"
#include "mix/echo_effect.h"
#include "synths/slot/note_stage_probe.h"
#include "synths/slot/slot_synth.h"
#include "wa/gain_node.h"

namespace lr8::app {

namespace {

using Lock = std::lock_guard<std::mutex>;

// sendEvent drops any type numbered above this, so a new event type placed after Sustain reaches
// no host until this constant moves with it.
constexpr int kLastSlotEventType = static_cast<int>(synths::SlotEventType::Sustain);

// The cast turns a negative index into a huge one, so a single comparison rejects both ends: -1
// becomes 4294967295 with a 32-bit int.
bool isSlot(int slot) { return static_cast<unsigned>(slot) < static_cast<unsigned>(EngineBridge::kSlots); }
bool isLane(int lane) { return static_cast<unsigned>(lane) < static_cast<unsigned>(mix::kDrumLanes); }

// The gain node an automation target names, or null.
wa::GainNode* automationNode(mix::AudioEngine& engine, AutomationTarget target, int index) {
    // There is no default case: a number cast to the enum that matches no target falls through to
    // null, and automate then does nothing.
    switch (target) {
        case AutomationTarget::SlotOut: return isSlot(index) ? engine.slots[index].out : nullptr;
        case AutomationTarget::SlotBus: return isSlot(index) ? engine.slots[index].bus : nullptr;
        case AutomationTarget::InstrumentMaster: return engine.instrumentMaster;
        case AutomationTarget::DrumBus: return engine.drumBus;
        case AutomationTarget::DrumSend: return isLane(index) ? engine.drums->sends[index] : nullptr;
    }
    return nullptr;
}

// An automated gain is limited to +-1000 (60 dB), far past any level the
// instrument uses, so that no product along the chain can overflow. A value
// that is not finite stays so, and the parameter refuses it.
constexpr double kLargestGain = 1000.0;

float automationValue(double value) {
    // 2500 becomes 1000 and -2500 becomes -1000. Without the finite test, std::clamp would turn
    // infinity into a valid-looking 1000 instead of leaving it to be refused.
    return static_cast<float>(std::isfinite(value) ? std::clamp(value, -kLargestGain, kLargestGain) : value);
}

void applyAutomation(wa::AudioParam& gain, AutomationKind kind, float value, double time, double timeConstant) {
    // SetNow ignores time, Cancel ignores value, and only SetTargetAtTime uses timeConstant.
    switch (kind) {
        case AutomationKind::SetNow: gain.setValue(value); break;
        case AutomationKind::SetValueAtTime: gain.setValueAtTime(value, time); break;
        case AutomationKind::SetTargetAtTime: gain.setTargetAtTime(value, time, timeConstant); break;
        case AutomationKind::LinearRamp: gain.linearRampToValueAtTime(value, time); break;
        case AutomationKind::Cancel: gain.cancelScheduledValues(time); break;
    }
}

void applyEchoSetting(mix::EchoEffect& echo, EchoSetting setting, double value) {
    switch (setting) {
        case EchoSetting::Div: echo.setDivision(value); break;
        case EchoSetting::Fb: echo.setFeedback(value); break;
        case EchoSetting::Tone: echo.setTone(value); break;
        case EchoSetting::Wow: echo.setWow(value); break;
        case EchoSetting::Wet: echo.setWet(value); break;
        case EchoSetting::Resync: echo.resync(); break;
        case EchoSetting::Reapply: echo.reapply(); break;
    }
}

}  // namespace

// A null tempo is replaced by the address of a static constant, so tempoSource can be dereferenced
// from the start. A caller's own double must stay alive for as long as tempoSource points at it.
EngineBridge::EngineBridge(std::shared_ptr<mix::AudioEngine> engine, const double* tempo)
    : tempoSource(tempo != nullptr ? tempo : &kDefaultTempo), engine_(engine) {
    bindEngine(engine);
}

// Members go in reverse order: the engine pointer, then the four hosts; the
// base's onSlotWake last.
EngineBridge::~EngineBridge() = default;

void EngineBridge::setEngine(std::shared_ptr<mix::AudioEngine> engine) {
    // Binding comes first, so that whoever loads the new engine finds hosts that are already
    // installed in it.
    bindEngine(engine);
    engine_.store(std::move(engine));
}

void EngineBridge::bindEngine(const std::shared_ptr<mix::AudioEngine>& engine) {
    // The hosts are installed under the graph mutex alone and handed over
    // under the bridge mutex alone: update() nests the bridge mutex inside the
    // graph mutex, so the two are never taken the other way round.
    std::array<std::shared_ptr<synths::SlotSynth>, kSlots> bound;
    // With an empty engine the new array stays all null, and the swap below then clears the hosts,
    // so slotSynth returns null.
    if (engine) {
        wa::AudioGraph& graph = engine->graph;
        Lock graphLock(graph.mutex());
        for (int slot = 0; slot < kSlots; ++slot) {
            auto synth = std::make_shared<synths::SlotSynth>(graph.sampleRate());
            // The source node holds its host for as long as the node exists.
            engine->setSlotSource(slot, [synth, &graph](float* const* channels, int channelCount) {
                // The callback holds the graph by reference rather than the engine by shared
                // pointer: an owner stored inside the engine's own graph would keep the engine
                // alive forever.
                synth->render(channels, channelCount, graph.currentTime());
            });
            bound[slot] = std::move(synth);
        }
    }
    Lock bridgeLock(bridgeMutex_);
    // The old hosts move into bound, which was declared before the lock and so is destroyed after
    // it. A host whose last owner was this array therefore dies with the bridge mutex already
    // released.
    synths_.swap(bound);
}

double EngineBridge::currentTime() {
    const auto engine = engine_.load();
    return engine ? engine->graph.currentTime() : 0.0;
}

double EngineBridge::sampleRate() {
    const auto engine = engine_.load();
    return engine ? engine->sampleRate() : kNoEngineSampleRate;
}

void EngineBridge::sendEvent(int slot, const SlotEvent& event) {
    const auto engine = engine_.load();
    if (!engine || !isSlot(slot)) return;

    const double now = engine->graph.currentTime();
    // Noted before the type check and the queueing, so an event that is dropped further down still
    // counts as the slot's last one.
    lastEventTimes_[slot] = now;
    // No lock is held at this point, so the callback can call setSlotActive, which takes the
    // non-recursive graph mutex.
    if (engine->slots[slot].asleep && onSlotWake) onSlotWake(slot);

    // An event for 2.05 s sent at 2.00 s has a lead of 50 ms; one sent after its time gives a
    // negative lead. A time of 0 or less means untimed and has no lead.
    if (event.type == synths::SlotEventType::NoteOn && event.time > 0.0) recordLead((event.time - now) * 1000.0);

    synths::SlotSynth* host = slotSynth(slot);
    if (host == nullptr) return;
    // Only the known types reach the host. 8 and 9 are accepted and
    // discarded; any other value is garbage and must not play a note.
    const int type = static_cast<int>(event.type);
    if (type < 0 || type > kLastSlotEventType) return;
    const bool queued = host->queueEvent(event);  // a full ring drops the event, counted
    // Stamps just the untimed note-ons, which the lead figures leave out, and only once they are
    // really in the queue.
    if (queued && event.type == synths::SlotEventType::NoteOn && event.time <= 0.0)
        synths::NoteStageProbe::global().stamp(synths::NoteStage::Ring, event.key);
}

std::uint64_t EngineBridge::takeDroppedEvents() {
    std::uint64_t dropped = 0;
    // Held over the whole sum so that bindEngine cannot swap the hosts while they are being read.
    Lock lock(bridgeMutex_);
    for (const auto& synth : synths_) {
        if (synth) dropped += synth->takeDroppedEvents();
    }
    return dropped;
}

void EngineBridge::recordLead(double leadMs) {
    double least = minLeadMs.load();
    // A failed exchange reloads least, so the loop ends once this lead is stored or another thread
    // has left a value at least as small. Leads of 50, 20 and 35 leave 20.
    while (least > leadMs && !minLeadMs.compare_exchange_weak(least, leadMs)) {
    }
    leadCount.fetch_add(1);
}

synths::SlotSynth* EngineBridge::slotSynth(int slot) {
    // The lock covers only the lookup. The returned pointer owns nothing, so it is good only while
    // synths_ or a source node still holds the host.
    Lock lock(bridgeMutex_);
    return isSlot(slot) ? synths_[slot].get() : nullptr;
}

void EngineBridge::automate(AutomationTarget target, int index, AutomationKind kind, double value, double time,
                            double timeConstant) {
    const auto engine = engine_.load();
    if (!engine) return;
    // Declared after the engine copy, so the mutex is released before that copy, possibly the last
    // owner, can destroy the engine and its graph.
    Lock lock(engine->graph.mutex());
    wa::GainNode* node = automationNode(*engine, target, index);
    if (node != nullptr) applyAutomation(node->gain, kind, automationValue(value), time, timeConstant);
}

void EngineBridge::setEcho(EchoSetting setting, double value) {
    const auto engine = engine_.load();
    if (!engine) return;
    Lock lock(engine->graph.mutex());
    // The echo reads the engine's tempo when it re-syncs, so the copy must come first; otherwise a
    // division change would be timed to the previous tempo.
    engine->tempo = *tempoSource;
    applyEchoSetting(*engine->echo, setting, value);
}

void EngineBridge::triggerDrum(int lane, double time, double velocity) {
    const auto engine = engine_.load();
    // The lane is checked before the mutex is taken, so a bad index returns without waiting for
    // the graph.
    if (!engine || !isLane(lane)) return;
    Lock lock(engine->graph.mutex());
    engine->drums->trigger(lane, time, velocity);
}

void EngineBridge::setDrumLane(int lane, const DrumLaneMix& mix) {
    const auto engine = engine_.load();
    if (!engine || !isLane(lane)) return;
    Lock lock(engine->graph.mutex());
    engine->drums->setLaneMix(lane, mix);
}

void EngineBridge::setDrumVoice(int lane, const DrumVoice& voice) {
    const auto engine = engine_.load();
    if (!engine || !isLane(lane)) return;
    Lock lock(engine->graph.mutex());
    engine->drums->setVoice(lane, voice);
}

void EngineBridge::setDrumChip(const DrumChip& chip) {
    const auto engine = engine_.load();
    if (!engine) return;
    Lock lock(engine->graph.mutex());
    engine->drums->setChip(chip);
}

void EngineBridge::setSlotActive(int slot, bool on) {
    const auto engine = engine_.load();
    if (!engine || !isSlot(slot)) return;
    Lock lock(engine->graph.mutex());
    engine->setSlotEnabled(slot, on);
}

void EngineBridge::update(double now) {
    const auto engine = engine_.load();
    if (!engine) return;
    Lock graphLock(engine->graph.mutex());
    engine->tempo = *tempoSource;
    engine->update(now);
    Lock bridgeLock(bridgeMutex_);
    for (const auto& synth : synths_) {
        // bindEngine sets no tempo on the hosts it creates, so a new host first receives the
        // current one here.
        if (synth) synth->tempo.store(*tempoSource);
    }
}

double EngineBridge::lastEventTime(int slot) { return isSlot(slot) ? lastEventTimes_[slot] : 0.0; }

double EngineBridge::outputLatency() {
    const std::shared_ptr<mix::AudioEngine> engine = engine_.load();
    return engine ? engine->outputLatency() : 0.0;
}

}  // namespace lr8::app
