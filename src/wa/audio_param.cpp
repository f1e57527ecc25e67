/*
 * Turns a parameter's scheduled events and connected signals into values for a quantum, without
 * making the audio side wait for the control side. The scheduling calls edit the time-ordered
 * events under the parameter's mutex, raise scheduleChanges_ and wake the owner. The audio side
 * only try-locks, and falls back on intrinsicValue_ when the lock is taken. setValue writes that
 * value at once, and evaluating the timeline stores its latest clamped result there. Once the
 * timeline is noted as holding, rendering can skip both lock and events until the change count
 * moves.
 */
#include "wa/audio_param.h"

#include <algorithm>
#include <cmath>

#include "wa/audio_graph.h"
#include "wa/node.h"
#include "wa/vector/vector_kernels.h"

namespace lr8::wa {

AudioParam::AudioParam(Node& owner, float defaultValue, float minValue, float maxValue, AutomationRate rate)
    : AudioParam(owner.graph(), defaultValue, minValue, maxValue, rate, &owner) {}

AudioParam::AudioParam(AudioGraph& graph, float defaultValue, float minValue, float maxValue, AutomationRate rate)
    : AudioParam(graph, defaultValue, minValue, maxValue, rate, nullptr) {}

AudioParam::AudioParam(AudioGraph& graph, float defaultValue, float minValue, float maxValue, AutomationRate rate,
                       Node* owner)
    : owner_(owner),
      graph_(graph),
      defaultValue_(defaultValue),
      minValue_(minValue),
      maxValue_(maxValue),
      rate_(rate),
      intrinsicValue_(defaultValue),
      lastComputedValue_(defaultValue) {
    graph_.registerParam(this);
}

AudioParam::~AudioParam() {
    // When the whole graph goes down, the outputs listed here may already be destroyed. Otherwise
    // each one has to forget this parameter, or it would keep a dangling pointer.
    if (graph_.isClosing()) return;
    for (NodeOutput* output : connections_) {
        auto& params = output->params_;
        params.erase(std::remove(params.begin(), params.end(), this), params.end());
    }
    graph_.unregisterParam(this);
}

namespace {

// The scheduling calls refuse what the Web Audio model refuses: a value that
// is not finite, and a time or time constant that is negative or not finite.
bool isFinite(float value) { return std::isfinite(value); }
bool isTime(double time) { return std::isfinite(time) && time >= 0.0; }

}  // namespace

double AudioParam::now() const { return graph_.currentTime(); }

float AudioParam::clampToRange(float v) const {
    // NaN passes unchanged.
    if (v < minValue_) return minValue_;
    if (v > maxValue_) return maxValue_;
    return v;
}

// ---- Control side ----

void AudioParam::wakeOwner() {
    if (owner_ != nullptr) owner_->wake();
}

void AudioParam::insertEvent(ParamEvent event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (events_.empty() && event.isRamp()) {
            // A ramp needs a start: the value the parameter holds now.
            events_.push_back(ParamEvent{ParamEvent::Kind::SetValue, event.initialValue, now()});
        }
        // upper_bound puts the event after others of the same time, so calls for one time keep
        // their order: with events at 1.0 and 2.0, a new one at 1.0 goes between them.
        auto position = std::upper_bound(events_.begin(), events_.end(), event.time,
                                         [](double time, const ParamEvent& e) { return time < e.time; });
        event.needsTimeClamp = true;
        newEvents_ = true;
        events_.insert(position, event);
        // Counted under the lock, together with the edit. timelineHolds compares this count with
        // the one last noted, so that a single new event ends the holding state.
        scheduleChanges_.fetch_add(1, std::memory_order_release);
    }
    // Outside the lock, which the audio side only try-locks.
    wakeOwner();
}

void AudioParam::setValue(float value) {
    if (!isFinite(value)) return;
    const float clamped = clampToRange(value);
    // Stored at once for readers that do not get the lock; the event that follows puts the same
    // value into the timeline.
    intrinsicValue_.store(clamped, std::memory_order_relaxed);
    setValueAtTime(clamped, now());
}

void AudioParam::setValueAtTime(float value, double time) {
    if (!isFinite(value) || !isTime(time)) return;
    // A time already past becomes the present: 0.5 asked for at 2.0 is scheduled at 2.0.
    insertEvent(ParamEvent{ParamEvent::Kind::SetValue, value, std::max(now(), time)});
}

void AudioParam::linearRampToValueAtTime(float value, double endTime) {
    if (!isFinite(value) || !isTime(endTime)) return;
    // For a ramp, time is its end. The current value goes along as the start that insertEvent uses
    // when no event precedes the ramp.
    insertEvent(ParamEvent{ParamEvent::Kind::LinearRamp, value, std::max(now(), endTime), intrinsicValue()});
}

void AudioParam::exponentialRampToValueAtTime(float value, double endTime) {
    // Zero is refused because an exponential curve moves by ratios and can never arrive there.
    if (!isFinite(value) || !isTime(endTime) || value == 0.0f) return;
    insertEvent(ParamEvent{ParamEvent::Kind::ExponentialRamp, value, std::max(now(), endTime), intrinsicValue()});
}

void AudioParam::setTargetAtTime(float target, double startTime, double timeConstant) {
    if (!isFinite(target) || !isTime(startTime) || !isTime(timeConstant)) return;
    const double time = std::max(now(), startTime);
    // A time constant of zero means an immediate jump, which is stored as a plain set so that no
    // curve has to divide by zero.
    if (timeConstant == 0.0) {
        setValueAtTime(target, time);
        return;
    }
    insertEvent(ParamEvent{ParamEvent::Kind::SetTarget, target, time, 0.0f, timeConstant});
}

void AudioParam::cancelScheduledValues(double cancelTime) {
    if (!isTime(cancelTime)) return;
    // Events before the present survive even when an earlier time is given. At time 0, with events
    // at 1, 2 and 3, cancelling from 2 leaves only the one at 1.
    const double from = std::max(now(), cancelTime);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.erase(
            std::remove_if(events_.begin(), events_.end(), [from](const ParamEvent& e) { return e.time >= from; }),
            events_.end());
        scheduleChanges_.fetch_add(1, std::memory_order_release);
    }
    wakeOwner();
}

// ---- Audio side ----

bool AudioParam::computeValues(float* values, int count) {
    return computeValues(values, count, rate_ == AutomationRate::ARate);
}

bool AudioParam::computeValues(float* values, int count, bool sampleAccurate) {
    if (count <= 0) return false;
    const bool uniform = automationValues(values, count, sampleAccurate);
    // Without inputs the automation values are final, as they have been clamped already.
    if (renderingConnections_.items().empty()) return uniform;
    addConnectedInputs(values, count, sampleAccurate);
    // At control rate the inputs were added to the first value only, which now stands for the
    // whole block.
    if (!sampleAccurate) fillVector(values[0], values + 1, count - 1);
    for (int i = 0; i < count; ++i) {
        // A connected signal can bring in NaN, which is replaced by the default before the range
        // is applied.
        if (std::isnan(values[i])) values[i] = defaultValue_;
    }
    clampVector(values, minValue_, maxValue_, values, count);
    // Sample-accurate values with inputs are reported as varying without comparing them, even if
    // they happen to be equal.
    return !sampleAccurate;
}

bool AudioParam::timelineHolds() const {
    // The acquire load pairs with the release increments of the scheduling calls. A state noted at
    // count 7 stops holding once an insertion makes it 8.
    return holding_ && scheduleChanges_.load(std::memory_order_acquire) == seenChanges_;
}

void AudioParam::noteTimelineState(bool holding) {
    seenChanges_ = scheduleChanges_.load(std::memory_order_relaxed);
    holding_ = holding;
    // A timeline that rests on a SetTarget is marked apart, because the sample-accurate queries
    // below do not take their shortcut for it and go on to examine the events.
    holdingTarget_ = holding && !events_.empty() && events_.back().kind == ParamEvent::Kind::SetTarget;
}

bool AudioParam::automationValues(float* values, int count, bool sampleAccurate) {
    if (!sampleAccurate) {
        fillVector(kRateAutomationValue(), values, count);
        return true;
    }
    if (timelineHolds()) {
        fillVector(clampToRange(intrinsicValue()), values, count);
        return true;
    }
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        fillVector(clampToRange(intrinsicValue()), values, count);
        return true;
    }
    return timelineValues(values, count, true);
}

// Needs mutex_ held, as both callers do. When the result is uniform and fillUniform is false, only
// values[0] is valid; the rest of the array is left unfilled.
bool AudioParam::timelineValues(float* values, int count, bool fillUniform) {
    const std::uint64_t frame = graph_.currentFrame();
    const bool uniform =
        valuesForFrameRange(frame, frame + count, intrinsicValue(), values, count, graph_.sampleRate());
    if (uniform) {
        // One value over the whole quantum: clamp it once, then copy it.
        clampVector(values, minValue_, maxValue_, values, 1);
        if (fillUniform) fillVector(values[0], values + 1, count - 1);
        intrinsicValue_.store(values[0], std::memory_order_relaxed);
    } else {
        clampVector(values, minValue_, maxValue_, values, count);
        // The last sample is what the next evaluation starts from and what is repeated if the lock
        // is then busy.
        intrinsicValue_.store(values[count - 1], std::memory_order_relaxed);
    }
    return uniform;
}

float AudioParam::kRateAutomationValue() {
    float v = intrinsicValue();
    if (timelineHolds()) return clampToRange(v);
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        const std::uint64_t frame = graph_.currentFrame();
        if (events_.empty()) {
            // With no events the value can only change through a scheduling call, so later quanta
            // need no lock until the count moves.
            noteTimelineState(true);
        } else if (events_.front().time <= static_cast<double>(frame) / graph_.sampleRate()) {
            float unused;
            // Asks for one value at a rate of one per quantum, which at 48000 Hz is 48000 / 128 =
            // 375 per second. The result is read from lastComputedValue_, not from the buffer.
            valuesForFrameRange(frame, frame + 1, v, &unused, 1, graph_.sampleRate() / kQuantumFrames);
            v = lastComputedValue_;
        } else {
            // The first event is still ahead: the value stays, but the timeline must be looked at
            // again next quantum.
            noteTimelineState(false);
        }
    }
    v = clampToRange(v);
    intrinsicValue_.store(v, std::memory_order_relaxed);
    return v;
}

void AudioParam::addConnectedInputs(float* values, int count, bool sampleAccurate) {
    const int frames = sampleAccurate ? count : 1;
    for (NodeOutput* output : renderingConnections_.items()) {
        // The source has to render this quantum before its bus is read. At control rate only the
        // first frame is then used.
        output->owner().processIfNecessary();
        const AudioBus& bus = output->bus();
        if (bus.numberOfChannels() == 1) {
            if (!bus.isSilent(0)) addVectors(values, bus.channel(0), values, frames);
        } else {
            // A stereo source is mixed down to one signal, half of each side.
            multiplyAdd(bus.channel(0), 0.5f, values, frames);
            multiplyAdd(bus.channel(1), 0.5f, values, frames);
        }
    }
}

float AudioParam::automationValue() { return kRateAutomationValue(); }

float AudioParam::value() {
    float v;
    // Connected inputs are included, so this may make their source nodes render; automationValue
    // leaves them out.
    computeValues(&v, 1, false);
    return v;
}

bool AudioParam::hasSampleAccurateValues() {
    if (!renderingConnections_.items().empty()) return true;
    if (timelineHolds() && !holdingTarget_) return false;
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    // With the lock busy the answer is the cautious one: the caller prepares for changing values
    // and may get constant ones.
    if (!lock.owns_lock()) return true;
    return timelineVariesInQuantum();
}

// False means that values was not written and the control-rate value will do. True with uniform
// set means that only values[0] was written; true without it means that the whole quantum was.
bool AudioParam::sampleAccurateValues(float* values, bool& uniform) {
    if (!renderingConnections_.items().empty()) {
        uniform = computeValues(values, kQuantumFrames, true);
        return true;
    }
    if (timelineHolds() && !holdingTarget_) return false;
    uniform = true;
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        values[0] = clampToRange(intrinsicValue());
        return true;
    }
    // The test and the evaluation share one lock, so the events cannot change between them.
    if (!timelineVariesInQuantum()) return false;
    uniform = timelineValues(values, kQuantumFrames, false);
    return true;
}

bool AudioParam::timelineVariesInQuantum() const {
    if (events_.empty()) return false;
    const std::uint64_t frame = graph_.currentFrame();
    const double sr = graph_.sampleRate();
    const ParamEvent& first = events_.front();
    const bool holds = first.kind == ParamEvent::Kind::SetValue || first.kind == ParamEvent::Kind::SetTarget;
    // Nothing happens before a set or target that starts after this quantum: for frames 384 to 512
    // at 48000 Hz, about 8 to 10.7 ms, one at 20 ms gives false. A ramp is excluded because its
    // time is its end, and it may already be moving.
    if (first.time > static_cast<double>(frame + kQuantumFrames) / sr && holds) return false;
    // Several events count as varying without a closer look, which costs at most an evaluation
    // that turns out uniform.
    if (events_.size() >= 2) return true;
    if (first.kind == ParamEvent::Kind::SetTarget) return true;
    // A lone set or ramp matters until its time has passed: one at 10 ms counts for the quantum
    // starting at 8 ms, but not for the next, at about 10.7 ms.
    return static_cast<double>(frame) / sr <= first.time;
}

}  // namespace lr8::wa
