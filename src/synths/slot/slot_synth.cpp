#include "synths/slot/slot_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "synths/slot/engine_values.h"

namespace lr8::synths {

namespace {

constexpr double kStartTempo = 120.0;
constexpr double kTempoEpsilon = 1e-9;
constexpr float kOutputLimit = 32.0f;
constexpr float kReverbDamping = 0.6f;
constexpr float kReverbPreDelay = 0.1f;

std::vector<std::unique_ptr<SynthEngine>> factoryEngines() {
    std::vector<std::unique_ptr<SynthEngine>> engines;
    for (const std::string& id : engineIds()) engines.push_back(createEngine(id));
    return engines;
}

// A NaN time counts as already due, so it sorts to the front.
double dueTime(const SlotEvent& event) {
    return std::isnan(event.time) ? -std::numeric_limits<double>::infinity() : event.time;
}

// A non-finite setting would poison the audio path; the stored value stays.
void storeFinite(std::atomic<double>& target, double value) {
    if (std::isfinite(value)) target.exchange(value);
}

bool outOfRange(float sample) { return !std::isfinite(sample) || std::fabs(sample) > kOutputLimit; }

}  // namespace

SlotSynth::SlotSynth(double sampleRate) : SlotSynth(sampleRate, factoryEngines()) {}

SlotSynth::SlotSynth(double sampleRate, std::vector<std::unique_ptr<SynthEngine>> engines)
    : rate(sampleRate), engineList(std::move(engines)) {
    for (auto& each : engineList) {
        each->prepare(rate, wa::kQuantumFrames);
        each->setTempo(kStartTempo);
    }
    pending.reserve(kPendingCapacity);
    reverb.init(rate);
}

void SlotSynth::selectEngine(int index) {
    if (index >= 0 && index < static_cast<int>(engineList.size())) requestedEngine.exchange(index);
}

void SlotSynth::setChip(const ChipSettings& settings) {
    chipArpMode.exchange(settings.on ? std::clamp(settings.arp, 0, 3) : 0);
    storeFinite(chipSpeed, settings.speed);
    storeFinite(chipVibrato, settings.on ? settings.vibrato : 0.0);
    storeFinite(chipBits, settings.bits);
    storeFinite(chipRate, settings.rate);
    storeFinite(chipSteps, settings.steps);
    storeFinite(chipWidth, settings.width);
    chipOn.exchange(settings.on);
}

void SlotSynth::setReverb(const ReverbSettings& settings) {
    storeFinite(reverbMix, settings.on ? std::clamp(settings.mix, 0.0, 1.0) : 0.0);
    storeFinite(reverbSize, std::clamp(settings.size, 0.0, 1.0));
    storeFinite(reverbDecay, std::clamp(settings.decay, 0.0, 1.0));
    reverbChanges.fetch_add(1);
}

SlotSynth::ChipSnapshot SlotSynth::readChip() const {
    ChipSnapshot snapshot;
    snapshot.arpMode = chipArpMode.load();
    snapshot.speed = chipSpeed.load();
    snapshot.vibrato = chipVibrato.load();
    snapshot.output = {chipBits.load(), chipRate.load(), chipSteps.load(), chipWidth.load()};
    snapshot.on = chipOn.load();
    snapshot.arpActive = snapshot.on && snapshot.arpMode != ArpOff;
    return snapshot;
}

void SlotSynth::render(float* const* outputs, int channels, double now) {
    switchEngineIfRequested();
    chip = readChip();
    applyChipTransitions();
    giveTempo();
    drainRing(now);
    sortPending();
    renderEvents(now);
    if (chip.on) chipOutput.process(blockLeft.data(), blockRight.data(), wa::kQuantumFrames, rate, chip.output);
    applyReverbSettings();
    reverb.process(blockLeft.data(), blockRight.data(), wa::kQuantumFrames);
    guardOutput();
    if (channels >= 1) std::copy(blockLeft.begin(), blockLeft.end(), outputs[0]);
    if (channels >= 2) std::copy(blockRight.begin(), blockRight.end(), outputs[1]);
}

void SlotSynth::switchEngineIfRequested() {
    const int requested = requestedEngine.load();
    if (requested == currentEngine) return;
    engine().allNotesOff();
    currentEngine = requested;
    arpeggiator.clear();
}

void SlotSynth::applyChipTransitions() {
    if (arpWasActive && !chip.arpActive) arpeggiator.stop(engine());
    if (chipWasOn && !chip.on) vibrato.restoreBend(engine());
    if (!chipWasOn && chip.on) {
        chipOutput.restart();
        vibrato.restart();
    }
    arpWasActive = chip.arpActive;
    chipWasOn = chip.on;
}

void SlotSynth::giveTempo() {
    const double current = tempo.load();
    // Written as "not above" so that a NaN tempo is never handed on.
    if (!(std::fabs(current - tempoGiven) > kTempoEpsilon)) return;
    tempoGiven = current;
    for (auto& each : engineList) each->setTempo(current);
}

void SlotSynth::drainRing(double now) {
    using enum SlotEventType;
    SlotEvent event;
    while (ring.pop(event)) {
        if (event.type == DropPending) {
            std::erase_if(pending, [now](const SlotEvent& e) { return e.time > now; });
        } else if (event.type == AllNotesOffNow) {
            pending.clear();
            engine().allNotesOff();
            arpeggiator.clear();
        } else if (pending.size() < kPendingCapacity) {
            pending.push_back(event);
        }
    }
}

// Insertion sort: stable, in place, and cheap because the events left from
// earlier quanta are already in order.
void SlotSynth::sortPending() {
    for (std::size_t i = 1; i < pending.size(); ++i) {
        const SlotEvent event = pending[i];
        std::size_t j = i;
        for (; j > 0 && dueTime(pending[j - 1]) > dueTime(event); --j) pending[j] = pending[j - 1];
        pending[j] = event;
    }
}

void SlotSynth::renderEvents(double now) {
    const double end = now + wa::kQuantumFrames / rate;
    int cursor = 0;
    std::size_t applied = 0;
    for (; applied < pending.size(); ++applied) {
        const SlotEvent& event = pending[applied];
        if (event.time >= end) break;
        const int offset =
            event.time > now
                ? std::clamp(static_cast<int>(std::floor((event.time - now) * rate)), 0, wa::kQuantumFrames - 1)
                : 0;
        if (offset > cursor) {
            renderSegment(cursor, offset);
            cursor = offset;
        }
        applyEvent(event);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(applied));
    if (cursor < wa::kQuantumFrames) renderSegment(cursor, wa::kQuantumFrames);
}

void SlotSynth::renderSegment(int from, int to) {
    while (from < to) {
        int count = to - from;
        if (chip.on) {
            const int toVibrato = vibrato.tick(engine(), chip.vibrato, rate);
            if (chip.arpActive && arpeggiator.sounding()) {
                count = std::min(count, arpeggiator.tick(engine(), chip.arpMode,
                                                         arpStepLength(rate, chip.speed)));
            }
            count = std::min(count, toVibrato);
            arpeggiator.advance(count);
            vibrato.advance(count);
        }
        engine().process(blockLeft.data() + from, blockRight.data() + from, count);
        from += count;
    }
}

void SlotSynth::applyEvent(const SlotEvent& event) {
    using enum SlotEventType;
    if (!std::isfinite(event.value)) return;
    if (chip.arpActive && (event.type == NoteOn || event.type == NoteOff)) {
        if (event.type == NoteOff) {
            arpeggiator.noteOff(engine(), event.key);
        } else if (arpeggiator.noteOn(engine(), event.key, event.value, chip.arpMode,
                                      arpStepLength(rate, chip.speed))) {
            vibrato.noteStarted();
        }
        return;
    }
    switch (event.type) {
        case NoteOn:
            if (chip.on) vibrato.noteStarted();
            engine().noteOn(event.key, noteVelocity(event.value));
            break;
        case NoteOff:
            engine().noteOff(event.key);
            break;
        case AllNotesOff:
            arpeggiator.clear();
            engine().allNotesOff();
            break;
        case PitchBend:
            vibrato.receiveBend(event.value);
            engine().pitchBend(bendPosition(event.value));
            break;
        default:
            break;  // mod wheel, sustain and unknown types have no effect
    }
}

void SlotSynth::applyReverbSettings() {
    const int changes = reverbChanges.load();
    if (changes == reverbChangesApplied) return;
    reverbChangesApplied = changes;
    reverb.setTargets({static_cast<float>(reverbMix.load()), static_cast<float>(reverbSize.load()),
                       static_cast<float>(reverbDecay.load()), kReverbDamping, kReverbPreDelay});
}

void SlotSynth::guardOutput() {
    const bool broken = std::any_of(blockLeft.begin(), blockLeft.end(), outOfRange) ||
                        std::any_of(blockRight.begin(), blockRight.end(), outOfRange);
    if (!broken) return;
    blockLeft.fill(0.0f);
    blockRight.fill(0.0f);
    engine().prepare(rate, wa::kQuantumFrames);  // a new DSP core with the stored values
    reverb.reset();
    // A non-finite sample would otherwise stay in the output stage's envelope
    // and silence every later quantum.
    chipOutput.restart();
    engine().setTempo(tempoGiven);
}

}  // namespace lr8::synths
