/*
 * Renders a slot's sound one quantum at a time. Setters on other threads leave settings in atomics
 * and events in a ring, and render() collects both at the start of the quantum. Events then wait
 * in a sorted pending list until their time falls inside the quantum, where they split the block
 * into segments so that each one takes effect at its own frame. The selected engine fills the
 * block, an engine being faded out is added, and chip output, reverb and the output guard follow
 * in that order. The engine switch has to come first, because the later steps act on whichever
 * engine is current.
 */
#include "synths/slot/slot_synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "synths/slot/engine_values.h"
#include "synths/slot/note_stage_probe.h"
#include "wa/finite_value.h"

namespace lr8::synths {

namespace {

constexpr double kStartTempo = 120.0;
constexpr double kTempoEpsilon = 1e-9;
// About 30 dB over full scale: a sample beyond this is treated as a failure, not as loud playing.
constexpr float kOutputLimit = 32.0f;
constexpr float kReverbDamping = 0.6f;
constexpr float kReverbPreDelay = 0.1f;

std::vector<std::unique_ptr<SynthEngine>> factoryEngines() {
    std::vector<std::unique_ptr<SynthEngine>> engines;
    for (const std::string& id : engineIds()) engines.push_back(createEngine(id));
    return engines;
}

// Sent "at once", as the keyboards send their notes.
bool isLive(const SlotEvent& event, SlotEventType type) { return event.type == type && event.time <= 0.0; }

// The finite test is needed for NaN, which compares false against the limit and would pass.
bool outOfRange(float sample) { return !std::isfinite(sample) || std::fabs(sample) > kOutputLimit; }

}  // namespace

SlotSynth::SlotSynth(double sampleRate) : SlotSynth(sampleRate, factoryEngines()) {}

// The fade is 240 frames at 48 kHz, a little under two quanta. The minimum of one frame keeps the
// gain division in addFadingEngine() away from zero.
SlotSynth::SlotSynth(double sampleRate, std::vector<std::unique_ptr<SynthEngine>> engines)
    : rate_(sampleRate),
      engineList_(std::move(engines)),
      fadeFrames_(std::max(1, static_cast<int>(std::lround(kSwitchFadeSeconds * sampleRate)))) {
    for (auto& each : engineList_) {
        each->prepare(rate_, wa::kQuantumFrames);
        each->setTempo(kStartTempo);
    }
    reverb_.init(rate_);
}

// Relaxed order is enough for the counter, since no other data is published through it.
bool SlotSynth::queueEvent(const SlotEvent& event) {
    if (ring_.push(event)) return true;
    droppedEvents_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// Checking here lets the audio thread index the engine list without a test of its own. Of several
// requests within one quantum, the last one wins.
void SlotSynth::selectEngine(int index) {
    if (index >= 0 && index < static_cast<int>(engineList_.size())) requestedEngine_.exchange(index);
}

// Switching off also stores arp mode 0 and vibrato 0, whatever the settings carry.
void SlotSynth::setChip(const ChipSettings& settings) {
    chipArpMode_.exchange(settings.on ? std::clamp(settings.arp, 0, 3) : 0);
    wa::keepIfFinite(chipSpeed_, settings.speed);
    wa::keepIfFinite(chipVibrato_, settings.on ? settings.vibrato : 0.0);
    wa::keepIfFinite(chipBits_, settings.bits);
    wa::keepIfFinite(chipRate_, settings.rate);
    wa::keepIfFinite(chipSteps_, settings.steps);
    wa::keepIfFinite(chipWidth_, settings.width);
    chipOn_.exchange(settings.on);
}

void SlotSynth::setReverb(const ReverbSettings& settings) {
    wa::keepIfFinite(reverbMix_, settings.on ? std::clamp(settings.mix, 0.0, 1.0) : 0.0);
    wa::keepIfFinite(reverbSize_, std::clamp(settings.size, 0.0, 1.0));
    wa::keepIfFinite(reverbDecay_, std::clamp(settings.decay, 0.0, 1.0));
    // Raised after the three values are stored, so that a reader who sees the new count also finds
    // values at least that new.
    reverbChanges_.fetch_add(1);
}

SlotSynth::ChipSnapshot SlotSynth::readChip() const {
    ChipSnapshot snapshot;
    snapshot.arpMode = chipArpMode_.load();
    snapshot.speed = chipSpeed_.load();
    snapshot.vibrato = chipVibrato_.load();
    snapshot.output = {chipBits_.load(), chipRate_.load(), chipSteps_.load(), chipWidth_.load()};
    snapshot.on = chipOn_.load();
    snapshot.arpActive = snapshot.on && snapshot.arpMode != ArpOff;
    return snapshot;
}

void SlotSynth::render(float* const* outputs, int channels, double now) {
    switchEngineIfRequested();
    // One snapshot serves the whole quantum, so its segments and the output stage agree on whether
    // chip mode is on.
    chip_ = readChip();
    applyChipTransitions();
    giveTempo();
    // process() delivers parameters too, but a note on at frame 0 is applied before the first
    // process() call and would start with the old values.
    engine().deliverQueuedParams();
    drainRing(now);
    pending_.sort();
    renderEvents(now);
    // Added ahead of chip output and reverb, so that the fading sound keeps running through the
    // same effects as before the switch.
    addFadingEngine();
    if (chip_.on) chipOutput_.process(blockLeft_.data(), blockRight_.data(), wa::kQuantumFrames, rate_, chip_.output);
    applyReverbSettings();
    reverb_.process(blockLeft_.data(), blockRight_.data(), wa::kQuantumFrames);
    guardOutput();
    if (channels >= 1) std::copy(blockLeft_.begin(), blockLeft_.end(), outputs[0]);
    if (channels >= 2) std::copy(blockRight_.begin(), blockRight_.end(), outputs[1]);
    renderedAny_ = true;
}

// Pending events are not cleared by a switch and go to the new engine. Switching from A to B and
// back to A within the fade silences A, starts the fade of B and lets A begin from silence, so the
// fading engine is never also the current one.
void SlotSynth::switchEngineIfRequested() {
    const int requested = requestedEngine_.load();
    if (requested == currentEngine_) return;
    engine().allNotesOff();
    // One engine fades at a time: one still fading ends here.
    endFade();
    // Its notes release as they would, and fade out under them. (Before the
    // first quantum it has sounded nothing.)
    if (renderedAny_) {
        fadingEngine_ = currentEngine_;
        fadeFramesLeft_ = fadeFrames_;
    }
    currentEngine_ = requested;
    arpeggiator_.clear();
    liveGate_.clear();
    // The wheel belongs to the player, not to the engine: the engine taking
    // over meets it where it is now, not where it was when last played.
    vibrato_.giveBendTo(engine());
}

void SlotSynth::addFadingEngine() {
    if (fadingEngine_ < 0) return;
    engineList_[static_cast<std::size_t>(fadingEngine_)]->process(fadeLeft_.data(), fadeRight_.data(),
                                                                  wa::kQuantumFrames);
    // At 240 fade frames the gain starts at 240/240 and ends at 1/240. The first quantum uses 128
    // of them and the second the remaining 112; the rest of that second block is rendered but not
    // added.
    for (int n = 0; n < wa::kQuantumFrames && fadeFramesLeft_ > 0; ++n, --fadeFramesLeft_) {
        const float gain = static_cast<float>(fadeFramesLeft_) / static_cast<float>(fadeFrames_);
        blockLeft_[static_cast<std::size_t>(n)] += gain * fadeLeft_[static_cast<std::size_t>(n)];
        blockRight_[static_cast<std::size_t>(n)] += gain * fadeRight_[static_cast<std::size_t>(n)];
    }
    if (fadeFramesLeft_ == 0) endFade();
}

// The engine is no longer rendered, so the release of its notes would stand
// still where the fade left it and go on when it is selected again: its
// voices end now instead, its settings kept.
void SlotSynth::endFade() {
    if (fadingEngine_ < 0) return;
    engineList_[static_cast<std::size_t>(fadingEngine_)]->silence();
    fadingEngine_ = -1;
}

// Compares this quantum's snapshot with the last one, so that the work is done once per change.
// Going from one arp mode to another is no transition, as the arpeggiator stays active.
void SlotSynth::applyChipTransitions() {
    if (arpWasActive_ && !chip_.arpActive) arpeggiator_.stop(engine());
    if (chipWasOn_ && !chip_.on) vibrato_.restoreBend(engine());
    if (!chipWasOn_ && chip_.on) {
        chipOutput_.restart();
        vibrato_.restart();
    }
    arpWasActive_ = chip_.arpActive;
    chipWasOn_ = chip_.on;
}

void SlotSynth::giveTempo() {
    const double current = tempo.load();
    // Written as "not above" so that a NaN tempo is never handed on.
    if (!(std::fabs(current - tempoGiven_) > kTempoEpsilon)) return;
    tempoGiven_ = current;
    // Engines that are not selected get the tempo as well, so a later switch needs no catching up.
    for (auto& each : engineList_) each->setTempo(current);
}

// The two immediate commands act in ring order, not at a frame. With a note on, AllNotesOffNow and
// a second note on in the ring, only the second note on is left to play.
void SlotSynth::drainRing(double now) {
    using enum SlotEventType;
    SlotEvent event;
    while (ring_.pop(event)) {
        if (event.type == DropPending) {
            pending_.dropLaterThan(now);
        } else if (event.type == AllNotesOffNow) {
            pending_.clear();
            engine().allNotesOff();
            arpeggiator_.clear();
            liveGate_.clear();
        } else {
            addPending(event);
        }
    }
}

void SlotSynth::addPending(const SlotEvent& event) {
    switch (pending_.add(event)) {
        case PendingEvents::Added::Taken: return;
        case PendingEvents::Added::TakenForANoteOn: break;
        case PendingEvents::Added::Refused:
            // No note on waits that it could end before it starts: a release
            // sounds too soon rather than never.
            if (event.type != SlotEventType::NoteOn) {
                applyEvent(event);
                return;
            }
            break;
    }
    // Reached when a note on was lost, either the new one or one removed from the list to make
    // room.
    droppedEvents_.fetch_add(1, std::memory_order_relaxed);
}

// Relies on the list being sorted: the cursor only moves forward and the loop can stop at the
// first event past the end. At 48 kHz an event 1.01 ms after now lands on frame 48; late and live
// events land on frame 0. Events sharing a frame are applied one after another with no rendering
// between them.
void SlotSynth::renderEvents(double now) {
    // Goes through applyEvent() so that the release reaches the arpeggiator while that is active.
    const auto release = [this](int key) { applyEvent({SlotEventType::NoteOff, key, 0.0, 0.0}); };
    liveGate_.releaseDue(now, release);
    const double end = now + wa::kQuantumFrames / rate_;
    int cursor = 0;
    std::size_t applied = 0;
    for (; applied < pending_.size(); ++applied) {
        const SlotEvent& event = pending_[applied];
        // An event exactly at the end belongs to the next quantum, at its frame 0.
        if (event.time >= end) break;
        const int offset = event.time > now ? std::clamp(static_cast<int>(std::floor((event.time - now) * rate_)), 0,
                                                         wa::kQuantumFrames - 1)
                                            : 0;
        if (offset > cursor) {
            renderSegment(cursor, offset);
            cursor = offset;
        }
        // (A note on whose value is not finite is dropped: it starts nothing.)
        if (event.type == SlotEventType::NoteOn && std::isfinite(event.value)) {
            const bool live = isLive(event, SlotEventType::NoteOn);
            if (live) NoteStageProbe::global().quantumApplies(event.key, now);
            liveGate_.started(event.key, now, live, release);
        } else if (isLive(event, SlotEventType::NoteOff) && !liveGate_.mayRelease(event.key, now)) {
            // The event still counts as applied and leaves the list; a later release of the key
            // can then come from the gate's own callback.
            continue;
        }
        applyEvent(event);
    }
    // Removed only after the loop, which holds references into the list.
    pending_.removeFront(applied);
    if (cursor < wa::kQuantumFrames) renderSegment(cursor, wa::kQuantumFrames);
}

// Cuts the segment further wherever a vibrato update or an arpeggio step is due. With 128 frames
// to render and 30 left until the vibrato update, it renders 30, updates, then renders 98. Both
// ticks run before process(), so what they change is heard from the first frame of the piece.
void SlotSynth::renderSegment(int from, int to) {
    while (from < to) {
        int count = to - from;
        if (chip_.on) {
            const int toVibrato = vibrato_.tick(engine(), chip_.vibrato, rate_);
            if (chip_.arpActive && arpeggiator_.sounding()) {
                count = std::min(count, arpeggiator_.tick(engine(), chip_.arpMode, arpStepLength(rate_, chip_.speed)));
            }
            count = std::min(count, toVibrato);
            // Both counters move by the frames really rendered, which may be fewer than either
            // tick returned.
            arpeggiator_.advance(count);
            vibrato_.advance(count);
        }
        engine().process(blockLeft_.data() + from, blockRight_.data() + from, count);
        from += count;
    }
}

void SlotSynth::applyEvent(const SlotEvent& event) {
    using enum SlotEventType;
    if (!std::isfinite(event.value)) return;
    // The arpeggiator takes over notes only; bends and all-notes-off still go through the switch
    // below.
    if (chip_.arpActive && (event.type == NoteOn || event.type == NoteOff)) {
        if (event.type == NoteOff) {
            arpeggiator_.noteOff(engine(), event.key);
        } else if (arpeggiator_.noteOn(engine(), event.key, event.value, chip_.arpMode,
                                       arpStepLength(rate_, chip_.speed))) {
            vibrato_.noteStarted();
        }
        return;
    }
    switch (event.type) {
        case NoteOn:
            if (chip_.on) vibrato_.noteStarted();
            engine().noteOn(event.key, noteVelocity(event.value));
            break;
        case NoteOff: engine().noteOff(event.key); break;
        case AllNotesOff:
            // Unlike AllNotesOffNow, this timed form leaves the pending list alone, so later notes
            // still play.
            arpeggiator_.clear();
            liveGate_.clear();
            engine().allNotesOff();
            break;
        case PitchBend:
            // Remembered with chip mode off too, because an engine switch reads the bend from
            // here.
            vibrato_.receiveBend(event.value);
            engine().pitchBend(bendPosition(event.value));
            break;
        default: break;  // mod wheel, sustain and unknown types have no effect
    }
}

void SlotSynth::applyReverbSettings() {
    // The count is read before the values, so a change arriving in between raises it again and is
    // picked up next quantum. The applied count starts at -1, which makes the first quantum set
    // the targets.
    const int changes = reverbChanges_.load();
    if (changes == reverbChangesApplied_) return;
    reverbChangesApplied_ = changes;
    reverb_.setTargets({static_cast<float>(reverbMix_.load()), static_cast<float>(reverbSize_.load()),
                        static_cast<float>(reverbDecay_.load()), kReverbDamping, kReverbPreDelay});
}

// Checks the finished block, where the source of a bad sample can no longer be told, so the
// quantum is silenced and the engines, reverb and chip output are all dealt with.
void SlotSynth::guardOutput() {
    const bool broken = std::any_of(blockLeft_.begin(), blockLeft_.end(), outOfRange) ||
                        std::any_of(blockRight_.begin(), blockRight_.end(), outOfRange);
    if (!broken) return;
    blockLeft_.fill(0.0f);
    blockRight_.fill(0.0f);
    endFade();
    engine().prepare(rate_, wa::kQuantumFrames);  // a new DSP core with the stored values
    reverb_.reset();
    // A non-finite sample would otherwise stay in the output stage's envelope
    // and silence every later quantum.
    chipOutput_.restart();
    // giveTempo() sends only changes and would not repeat the tempo for the new core.
    engine().setTempo(tempoGiven_);
    vibrato_.giveBendTo(engine());  // the new core starts centred
}

}  // namespace lr8::synths
