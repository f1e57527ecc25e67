// The audio side of the automation timeline: turns the scheduled events into
// one value per frame. Runs with the parameter's mutex held (try-locked by
// the audio thread); allocates nothing.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <immintrin.h>

#include "wa/audio_graph.h"
#include "wa/audio_param.h"
#include "wa/fdlibm.h"
#include "wa/vector_kernels.h"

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

void fill(float* out, int from, int to, float value) {
    if (to > from) fillVector(value, out + from, to - from);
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
    auto timeOf = [sr](double frame) { return frame / sr; };

    // 1. Nothing scheduled before the end of the range.
    if (events_.empty() || events_.front().time >= timeOf(static_cast<double>(endFrame))) {
        out[0] = base;
        lastComputedValue_ = base;
        return true;
    }
    // 2. Events inserted with a time in the past start at this range.
    if (newEvents_) {
        clampPendingEventTimes(timeOf(static_cast<double>(startFrame)));
        newEvents_ = false;
    }
    // 3. Everything lies well in the past.
    if (pastShortcut(startFrame, base, out)) return true;

    // 4. Hold the base value up to the first event.
    std::uint64_t frame = startFrame;
    int w = 0;
    float value = base;
    const double firstTime = events_.front().time;
    if (firstTime > timeOf(static_cast<double>(startFrame))) {
        const double firstFrame = std::ceil(firstTime * sr);
        const int n = static_cast<int>(
            std::clamp(firstFrame - static_cast<double>(startFrame), 0.0, static_cast<double>(count)));
        fill(out, 0, n, base);
        frame += n;
        w += n;
    }

    // 5. Walk the events.
    int lastSkipped = -1;
    for (std::size_t i = 0; i < events_.size() && w < count; ++i) {
        ParamEvent& event = events_[i];
        const ParamEvent* next = i + 1 < events_.size() ? &events_[i + 1] : nullptr;
        const double frameD = static_cast<double>(frame);
        const double now = timeOf(frameD);

        // a. An event followed by one already past is done, except a
        //    setValueAtTime that falls on this very frame.
        if (next && next->time < now) {
            const double p = event.time * sr;
            const bool setsThisFrame = event.kind == Kind::SetValue && p <= frameD && frameD < p + 1.0;
            if (!setsThisFrame) {
                lastSkipped = static_cast<int>(i);
                continue;
            }
        }

        // b. A setTarget hands over to a following ramp at the value it reached.
        if (event.kind == Kind::SetTarget && next && next->isRamp()) {
            const double p = event.time * sr;
            if (frameD - 1.0 <= p && p <= frameD) {
                value = static_cast<float>(event.value + (value - event.value) *
                                                             fdlibm::exp(-(now - event.time) / event.timeConstant));
            } else {
                value = static_cast<float>(value + (event.value - value) *
                                                       (1.0 - fdlibm::exp(-1.0 / (event.timeConstant * controlRate))));
            }
            event = ParamEvent{Kind::SetValue, value, now};
            event.needsTimeClamp = false;
        }

        // c, d. The span this event governs within the range.
        const float v1 = event.value;
        const double t1 = event.time;
        const float v2 = next ? next->value : v1;
        const double t2 = next ? next->time : timeOf(static_cast<double>(endFrame)) + 1.0;
        const double endFrameD = static_cast<double>(endFrame);
        const double spanEnd = t2 * sr >= endFrameD ? endFrameD : std::ceil(t2 * sr);
        const double spanFrames = std::min(spanEnd - static_cast<double>(startFrame), static_cast<double>(count));
        const int fillTo = std::max(w, static_cast<int>(spanFrames));

        if (next && next->kind == Kind::LinearRamp) {
            // e. Linear ramp from (t1, v1) to (t2, v2): v1 + (t - t1) * slope,
            //    stepped per frame (equal to the direct form up to rounding).
            const double k = t2 - t1 > FLT_MIN ? 1.0 / (t2 - t1) : 0.0;
            const double slope = k * (static_cast<double>(v2) - v1);
            const double first = v1 + (timeOf(static_cast<double>(frame)) - t1) * slope;
            const double perFrame = slope / sr;
            if (fillTo > w) {
                fillLinear(out + w, fillTo - w, first, perFrame);
                value = out[fillTo - 1];
                frame += fillTo - w;
            }
        } else if (next && next->kind == Kind::ExponentialRamp) {
            // f. Exponential ramp; holds v1 across a sign change or a zero.
            if (static_cast<double>(v1) * v2 > 0.0 && t1 < t2) {
                const double ratio = static_cast<double>(v2) / v1;
                const double m = fdlibm::pow(ratio, 1.0 / ((t2 - t1) * sr));
                double current = v1 * fdlibm::pow(ratio, (timeOf(static_cast<double>(frame)) - t1) / (t2 - t1));
                for (; w < fillTo; ++w, ++frame) {
                    out[w] = static_cast<float>(current);
                    current *= m;
                }
                value = static_cast<double>(frame) > t2 * sr - 0.5 ? v2 : static_cast<float>(current);
            } else {
                value = v1;
                fill(out, w, fillTo, v1);
                frame += fillTo - w;
            }
        } else if (event.kind == Kind::SetTarget) {
            // g. Approach the target frame by frame.
            const float target = v1;
            const float tau = static_cast<float>(event.timeConstant);
            const float c = static_cast<float>(1.0 - fdlibm::exp(-1.0 / (tau * controlRate)));
            const double p = t1 * sr;
            if (p <= frameD && frameD < p + 1.0) {
                value = static_cast<float>(target + (value - target) * fdlibm::exp(-(timeOf(frameD) - t1) / tau));
            } else {
                value = value + (target - value) * c;
            }
            if (setTargetHasConverged(event, value, timeOf(frameD))) {
                fill(out, w, fillTo, target);
                frame += fillTo - w;
            } else if (fillTo > w) {
                for (int j = w; j < fillTo; ++j) {
                    out[j] = value;
                    value = value + (target - value) * c;
                }
                value = out[fillTo - 1];
                frame = static_cast<std::uint64_t>(spanEnd);
            }
        } else {
            // g. setValueAtTime, or a ramp that has ended: hold its value.
            value = v1;
            fill(out, w, fillTo, v1);
            frame = static_cast<std::uint64_t>(spanEnd);
        }
        // h.
        w = fillTo;
    }

    // 6. Drop events wholly in the past, keeping the last skipped one's predecessor.
    if (lastSkipped >= 1) removeEventsBefore(lastSkipped - 1);
    // 7. Hold the last value to the end of the range.
    fill(out, w, count, value);
    lastComputedValue_ = out[count - 1];
    return false;
}

}  // namespace lr8::wa
