// The audio side of the automation timeline: turns the scheduled events into
// one value per frame. Runs with the parameter's mutex held (try-locked by
// the audio thread); allocates nothing.

#include <immintrin.h>
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "wa/audio_graph.h"
#include "wa/audio_param.h"
#include "wa/fdlibm.h"
#include "wa/vector/vector_kernels.h"

namespace lr8::wa {

namespace {

using Kind = ParamEvent::Kind;

// e^-10 rounded to float: a setTarget closer than this (relative) is done.
constexpr float kSetTargetThreshold = 4.539993e-05f;
// Events further in the past than one and a half quanta are dropped.
constexpr double kPastFrames = 192.0;

bool setTargetHasConverged(const ParamEvent& event, float value, double time) {
    const float target = event.value;
    if (time > event.time + 10.0 * event.timeConstant) return true;
    if (target == 0.0f) return std::fabs(value) < kSetTargetThreshold;
    return std::fabs(target - value) < kSetTargetThreshold * std::fabs(value);
}

// out[j] = first + j * perFrame in double, rounded to float; four at a time.
void fillLinear(float* out, int count, double first, double perFrame) {
    int j = 0;
    const __m128d first2 = _mm_set1_pd(first);
    const __m128d step2 = _mm_set1_pd(perFrame);
    __m128d index01 = _mm_set_pd(1.0, 0.0);
    __m128d index23 = _mm_set_pd(3.0, 2.0);
    const __m128d four = _mm_set1_pd(4.0);
    for (; j + 4 <= count; j += 4) {
        const __m128 low = _mm_cvtpd_ps(_mm_add_pd(first2, _mm_mul_pd(index01, step2)));
        const __m128 high = _mm_cvtpd_ps(_mm_add_pd(first2, _mm_mul_pd(index23, step2)));
        _mm_storeu_ps(out + j, _mm_movelh_ps(low, high));
        index01 = _mm_add_pd(index01, four);
        index23 = _mm_add_pd(index23, four);
    }
    for (; j < count; ++j) out[j] = static_cast<float>(first + j * perFrame);
}

// Stable by time; in place, so the audio thread does not allocate.
void insertionSortByTime(std::vector<ParamEvent>& events) {
    for (std::size_t i = 1; i < events.size(); ++i) {
        for (std::size_t j = i; j > 0 && events[j].time < events[j - 1].time; --j) std::swap(events[j], events[j - 1]);
    }
}

// The part of a range being filled: where writing stands and the value the
// timeline has reached there.
struct FillState {
    float* out;
    int count;
    std::uint64_t startFrame;
    std::uint64_t endFrame;
    double sampleRate;
    double controlRate;
    std::uint64_t frame;  // the frame out[written] belongs to
    int written;
    float value;
    // Set once out[0..written) holds more than one value (bit for bit).
    bool varies = false;
    fdlibm::PowMemo* rampStep = nullptr;
    ExponentialRampCursor* rampCursor = nullptr;

    double timeOf(double atFrame) const { return atFrame / sampleRate; }
    // Fills out[from, to) with value, noting whether it differs from out[0].
    void fillWith(int from, int to, float value) {
        if (to <= from) return;
        fillVector(value, out + from, to - from);
        if (from > 0 && std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(out[0])) varies = true;
    }
};

// The frames one event governs: from the event (t1, v1) up to the next one
// (t2, v2), or past the range's end when none follows. Fills out up to fillTo.
struct Span {
    float v1;
    double t1;
    float v2;
    double t2;
    double endFrame;
    int fillTo;
};

Span spanOf(const FillState& s, const ParamEvent& event, const ParamEvent* next) {
    Span span{event.value,
              event.time,
              next ? next->value : event.value,
              next ? next->time : s.timeOf(static_cast<double>(s.endFrame)) + 1.0,
              0.0,
              0};
    const double rangeEnd = static_cast<double>(s.endFrame);
    span.endFrame = span.t2 * s.sampleRate >= rangeEnd ? rangeEnd : std::ceil(span.t2 * s.sampleRate);
    const double frames = std::min(span.endFrame - static_cast<double>(s.startFrame), static_cast<double>(s.count));
    span.fillTo = std::max(s.written, static_cast<int>(frames));
    return span;
}

// The value before the first event holds up to the frame the event falls on.
void holdUntilFirstEvent(FillState& s, double firstTime) {
    if (!(firstTime > s.timeOf(static_cast<double>(s.startFrame)))) return;
    const double firstFrame = std::ceil(firstTime * s.sampleRate);
    const int n =
        static_cast<int>(std::clamp(firstFrame - static_cast<double>(s.startFrame), 0.0, static_cast<double>(s.count)));
    s.fillWith(0, n, s.value);
    s.frame += n;
    s.written += n;
}

// An event followed by one already past is done, except a setValueAtTime that
// falls on this very frame.
bool isPassed(const FillState& s, const ParamEvent& event, const ParamEvent* next) {
    const double frame = static_cast<double>(s.frame);
    if (next == nullptr || !(next->time < s.timeOf(frame))) return false;
    const double p = event.time * s.sampleRate;
    return !(event.kind == Kind::SetValue && p <= frame && frame < p + 1.0);
}

// A setTarget followed by a ramp hands over at the value it has reached: it
// becomes a setValueAtTime of that value now, which the ramp starts from.
void handOverToRamp(FillState& s, ParamEvent& event) {
    const double frame = static_cast<double>(s.frame);
    const double now = s.timeOf(frame);
    const double p = event.time * s.sampleRate;
    if (frame - 1.0 <= p && p <= frame) {
        s.value = static_cast<float>(event.value +
                                     (s.value - event.value) * fdlibm::exp(-(now - event.time) / event.timeConstant));
    } else {
        s.value = static_cast<float>(s.value + (event.value - s.value) *
                                                   (1.0 - fdlibm::exp(-1.0 / (event.timeConstant * s.controlRate))));
    }
    event = ParamEvent{Kind::SetValue, s.value, now};
    event.needsTimeClamp = false;
}

// Linear ramp from (t1, v1) to (t2, v2): v1 + (t - t1) * slope, stepped per
// frame (equal to the direct form up to rounding).
void fillLinearRamp(FillState& s, const Span& span) {
    const double k = span.t2 - span.t1 > FLT_MIN ? 1.0 / (span.t2 - span.t1) : 0.0;
    const double slope = k * (static_cast<double>(span.v2) - span.v1);
    const double first = span.v1 + (s.timeOf(static_cast<double>(s.frame)) - span.t1) * slope;
    const double perFrame = slope / s.sampleRate;
    if (span.fillTo <= s.written) return;
    const int count = span.fillTo - s.written;
    // A slow ramp often rounds to one float over the whole span; the values
    // only ever move one way, so equal ends mean one value throughout.
    const float firstValue = static_cast<float>(first + 0 * perFrame);
    if (firstValue == static_cast<float>(first + (count - 1) * perFrame)) {
        s.fillWith(s.written, span.fillTo, firstValue);
    } else {
        fillLinear(s.out + s.written, count, first, perFrame);
        s.varies = true;
    }
    s.value = s.out[span.fillTo - 1];
    s.frame += count;
}

// out[j] = first * factor^j for j < count, rounded to float; returns the
// value for frame count. The first four values are the running product;
// from there four products run side by side, each stepping by factor^4, so
// that the frames no longer wait on one chain of multiplications (the values
// differ from the single chain's in their last bits of double precision).
double fillGeometric(float* out, int count, double first, double factor) {
    double lane[4];
    lane[0] = first;
    for (int k = 1; k < 4; ++k) lane[k] = lane[k - 1] * factor;
    const double factor4 = factor * factor * factor * factor;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        for (int k = 0; k < 4; ++k) {
            out[j + k] = static_cast<float>(lane[k]);
            lane[k] *= factor4;
        }
    }
    const int rest = std::max(count - j, 0);
    for (int k = 0; k < rest; ++k) out[j + k] = static_cast<float>(lane[k]);
    return lane[rest];
}

// Exponential ramp from (t1, v1) to (t2, v2); holds v1 across a change of
// sign or a zero.
void fillExponentialRamp(FillState& s, const Span& span) {
    if (!(static_cast<double>(span.v1) * span.v2 > 0.0 && span.t1 < span.t2)) {
        s.value = span.v1;
        s.fillWith(s.written, span.fillTo, span.v1);
        s.frame += span.fillTo - s.written;
        return;
    }
    const double ratio = static_cast<double>(span.v2) / span.v1;
    const double m = (*s.rampStep)(ratio, 1.0 / ((span.t2 - span.t1) * s.sampleRate));
    ExponentialRampCursor& cursor = *s.rampCursor;
    const bool continues = cursor.frame == s.frame && cursor.v1 == span.v1 && cursor.v2 == span.v2 &&
                           cursor.t1 == span.t1 && cursor.t2 == span.t2;
    double current = continues ? cursor.value
                               : span.v1 * fdlibm::pow(ratio, (s.timeOf(static_cast<double>(s.frame)) - span.t1) /
                                                                  (span.t2 - span.t1));
    const int count = span.fillTo - s.written;
    current = fillGeometric(s.out + s.written, count, current, m);
    s.frame += static_cast<std::uint64_t>(std::max(count, 0));
    cursor = ExponentialRampCursor{span.v1, span.v2, span.t1, span.t2, s.frame, current};
    if (span.fillTo > s.written) s.varies = true;
    s.value = static_cast<double>(s.frame) > span.t2 * s.sampleRate - 0.5 ? span.v2 : static_cast<float>(current);
}

// setTarget: approaches the target frame by frame until it has converged.
void fillSetTarget(FillState& s, const ParamEvent& event, const Span& span) {
    const float target = span.v1;
    const float tau = static_cast<float>(event.timeConstant);
    const float c = static_cast<float>(1.0 - fdlibm::exp(-1.0 / (tau * s.controlRate)));
    const double frame = static_cast<double>(s.frame);
    const double p = span.t1 * s.sampleRate;
    if (p <= frame && frame < p + 1.0) {
        s.value = static_cast<float>(target + (s.value - target) * fdlibm::exp(-(s.timeOf(frame) - span.t1) / tau));
    } else {
        s.value = s.value + (target - s.value) * c;
    }
    if (setTargetHasConverged(event, s.value, s.timeOf(frame))) {
        s.fillWith(s.written, span.fillTo, target);
        s.frame += span.fillTo - s.written;
    } else if (span.fillTo > s.written) {
        s.varies = true;
        for (int j = s.written; j < span.fillTo; ++j) {
            s.out[j] = s.value;
            s.value = s.value + (target - s.value) * c;
        }
        s.value = s.out[span.fillTo - 1];
        s.frame = static_cast<std::uint64_t>(span.endFrame);
    }
}

// setValueAtTime, or a ramp that has ended: its value holds.
void fillHold(FillState& s, const Span& span) {
    s.value = span.v1;
    s.fillWith(s.written, span.fillTo, span.v1);
    s.frame = static_cast<std::uint64_t>(span.endFrame);
}

// Fills the span of one event by the kind of the event that ends it, or by
// its own kind when nothing ramps to the next.
void fillSpan(FillState& s, const ParamEvent& event, const ParamEvent* next) {
    const Span span = spanOf(s, event, next);
    if (next != nullptr && next->kind == Kind::LinearRamp) {
        fillLinearRamp(s, span);
    } else if (next != nullptr && next->kind == Kind::ExponentialRamp) {
        fillExponentialRamp(s, span);
    } else if (event.kind == Kind::SetTarget) {
        fillSetTarget(s, event, span);
    } else {
        fillHold(s, span);
    }
    s.written = span.fillTo;
}

}  // namespace

void AudioParam::clampPendingEventTimes(double startTime) {
    bool raised = false;
    for (ParamEvent& event : events_) {
        if (!event.needsTimeClamp) continue;
        event.needsTimeClamp = false;
        if (event.time < startTime) {
            event.time = startTime;
            raised = true;
        }
    }
    if (raised) insertionSortByTime(events_);
}

bool AudioParam::pastShortcut(std::uint64_t startFrame, float base, float* out) {
    const double sr = graph_.sampleRate();
    const double startTime = static_cast<double>(startFrame) / sr;
    const ParamEvent& last = events_.back();
    if (!(startTime > last.time + kPastFrames / sr)) return false;
    if (last.kind == Kind::SetTarget && !setTargetHasConverged(last, base, startTime)) return false;
    // Every kind ends on its own value. Normally the intrinsic value already
    // holds it; after cancelScheduledValues removed a running ramp it does
    // not, and the parameter must return to the remaining event's value
    // rather than freeze where the ramp was cut.
    const float v = last.value;
    out[0] = v;
    removeEventsBefore(static_cast<int>(events_.size()) - 1);
    lastComputedValue_ = v;
    return true;
}

void AudioParam::removeEventsBefore(int count) {
    if (count > 0) events_.erase(events_.begin(), events_.begin() + count);
}

bool AudioParam::valuesForFrameRange(std::uint64_t startFrame, std::uint64_t endFrame, float base, float* out,
                                     int count, double controlRate) {
    const double sr = graph_.sampleRate();
    if (events_.empty() || events_.front().time >= static_cast<double>(endFrame) / sr) {
        // Nothing scheduled before the end of the range.
        out[0] = base;
        lastComputedValue_ = base;
        noteTimelineState(events_.empty());
        return true;
    }
    if (newEvents_) {
        // Events inserted with a time in the past start at this range.
        clampPendingEventTimes(static_cast<double>(startFrame) / sr);
        newEvents_ = false;
    }
    if (pastShortcut(startFrame, base, out)) {
        noteTimelineState(true);
        return true;
    }

    FillState s{out,  count, startFrame, endFrame, sr, controlRate, startFrame, 0, base, false, &rampStep_,
                &rampCursor_};
    holdUntilFirstEvent(s, events_.front().time);
    int lastPassed = -1;
    for (std::size_t i = 0; i < events_.size() && s.written < count; ++i) {
        ParamEvent& event = events_[i];
        const ParamEvent* next = i + 1 < events_.size() ? &events_[i + 1] : nullptr;
        if (isPassed(s, event, next)) {
            lastPassed = static_cast<int>(i);
            continue;
        }
        if (event.kind == Kind::SetTarget && next != nullptr && next->isRamp()) handOverToRamp(s, event);
        fillSpan(s, event, next);
    }
    // Events wholly in the past go, but the one before the last passed event
    // stays: it still gives the start of a ramp.
    if (lastPassed >= 1) removeEventsBefore(lastPassed - 1);
    // The last value holds to the end of the range.
    s.fillWith(s.written, count, s.value);
    lastComputedValue_ = out[count - 1];
    noteTimelineState(false);
    return !s.varies;
}

}  // namespace lr8::wa
