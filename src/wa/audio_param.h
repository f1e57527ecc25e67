#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "wa/fdlibm.h"
#include "wa/param_event.h"
#include "wa/rendering_list.h"

namespace lr8::wa {

class AudioGraph;
class Node;
class NodeOutput;

// a-rate: a value per frame; k-rate: one value per quantum.
enum class AutomationRate : int { KRate = 0, ARate = 1 };

// Where an exponential ramp from (t1, v1) to (t2, v2) stopped filling: the
// frame it reached and the value there, so that the ramp's next quantum goes
// on from it rather than taking a power again.
struct ExponentialRampCursor {
    float v1 = 0.0f;
    float v2 = 0.0f;
    double t1 = 0.0;
    double t2 = 0.0;
    std::uint64_t frame = UINT64_MAX;
    double value = 0.0;
};

// An automatable quantity of a node: an intrinsic value, a timeline of
// scheduled events and the node outputs that modulate it.
//
// Control threads schedule with the graph mutex held and take the parameter's
// own mutex inside it; the audio side only try-locks that mutex and keeps the
// previous value for a quantum when it is busy. No operation throws: a value
// that is not finite, and a negative or non-finite time or time constant, make
// the call do nothing.
class AudioParam {
public:
    // A parameter of owner, which every schedule wakes.
    AudioParam(Node& owner, float defaultValue, float minValue, float maxValue, AutomationRate rate);
    // A parameter of no node.
    AudioParam(AudioGraph& graph, float defaultValue, float minValue, float maxValue, AutomationRate rate);
    ~AudioParam();
    AudioParam(const AudioParam&) = delete;
    AudioParam& operator=(const AudioParam&) = delete;

    float defaultValue() const { return defaultValue_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    AutomationRate automationRate() const { return rate_; }
    AudioGraph& graph() const { return graph_; }
    // The node the parameter belongs to; null for one of no node.
    Node* owner() const { return owner_; }
    // The value the parameter holds between events (clamped last computed value).
    float intrinsicValue() const { return intrinsicValue_.load(std::memory_order_relaxed); }

    // ---- Control side ----
    void setValue(float value);
    void setValueAtTime(float value, double time);
    void linearRampToValueAtTime(float value, double endTime);
    void exponentialRampToValueAtTime(float value, double endTime);
    void setTargetAtTime(float target, double startTime, double timeConstant);
    void cancelScheduledValues(double cancelTime);

    // ---- Audio side (never blocks) ----
    // The final values of the current quantum by the parameter's rate:
    // automation, then connected outputs added, NaN to default, clamped.
    // Returns true when values[0..count) are known to be one value (callers
    // may then use values[0] alone); false says nothing.
    bool computeValues(float* values, int count);
    // The same with the rate given by the caller (true = a-rate).
    bool computeValues(float* values, int count, bool sampleAccurate);
    // The k-rate final value of the current quantum, inputs included.
    float value();
    // The k-rate automation value of the current quantum, inputs excluded.
    float automationValue();
    // Whether the value may change within the current quantum.
    bool hasSampleAccurateValues();
    // hasSampleAccurateValues() and, when true, computeValues() of a whole
    // quantum, with one look at the timeline. When uniform comes back true,
    // values[0] holds the one value and the rest may be left unwritten.
    bool sampleAccurateValues(float* values, bool& uniform);
    // Whether computing values would change nothing: the timeline held one
    // value at the last look, nothing has been scheduled since, and no
    // output is connected.
    bool isIdle() const { return renderingConnections_.items().empty() && timelineHolds(); }

    const std::vector<NodeOutput*>& connections() const { return connections_; }
    const std::vector<NodeOutput*>& renderingConnections() const { return renderingConnections_.items(); }

    // Guards the schedule. Every scheduling call takes it itself; whoever
    // holds it for a while makes the audio side keep the previous value.
    std::mutex& mutex() { return mutex_; }

private:
    friend class AudioGraph;

    double now() const;
    float clampToRange(float v) const;
    void insertEvent(ParamEvent event);
    // Returns true when every value is the same.
    bool automationValues(float* values, int count, bool sampleAccurate);
    // Mutex held: the a-rate automation values, clamped; true when they are
    // one value, which is then copied to every frame if fillUniform is set.
    bool timelineValues(float* values, int count, bool fillUniform);
    // Mutex held: whether scheduled events change the value within the quantum.
    bool timelineVariesInQuantum() const;
    float kRateAutomationValue();
    void addConnectedInputs(float* values, int count, bool sampleAccurate);

    // Timeline computation (mutex held): the values for the frames
    // [startFrame, endFrame) from base, at controlRate updates per second.
    // Fills out[0..count) and returns false, or returns true when one value
    // holds over the whole range, having written at least out[0].
    bool valuesForFrameRange(std::uint64_t startFrame, std::uint64_t endFrame, float base, float* out, int count,
                             double controlRate);
    void clampPendingEventTimes(double startTime);
    // Render side: true when the timeline held one value at the last look and
    // nothing has been scheduled since, so no lock and no timeline work is
    // needed. noteTimelineState records a look (mutex held).
    bool timelineHolds() const;
    void noteTimelineState(bool holding);
    bool pastShortcut(std::uint64_t startFrame, float base, float* out);
    void removeEventsBefore(int count);

    AudioParam(AudioGraph& graph, float defaultValue, float minValue, float maxValue, AutomationRate rate,
               Node* owner);
    void wakeOwner();

    Node* const owner_;
    AudioGraph& graph_;
    const float defaultValue_;
    const float minValue_;
    const float maxValue_;
    const AutomationRate rate_;
    std::atomic<float> intrinsicValue_;

    std::mutex mutex_;
    std::vector<ParamEvent> events_;
    // Bumped under mutex_ by every scheduling call.
    std::atomic<std::uint32_t> scheduleChanges_{0};
    // Render side only: what the last look at the timeline saw.
    std::uint32_t seenChanges_ = 0;
    bool holding_ = false;
    bool holdingTarget_ = false;  // holding at the end of a setTarget
    bool newEvents_ = false;
    float lastComputedValue_;
    // An exponential ramp's per-frame factor stays the same over its quanta:
    // the last one computed is kept (mutex held).
    fdlibm::PowMemo rampStep_;
    // Where the last exponential ramp's fill stopped (mutex held).
    ExponentialRampCursor rampCursor_;

    std::vector<NodeOutput*> connections_;
    RenderingList<NodeOutput*> renderingConnections_;
    // Where the graph keeps this parameter in its list of all of them.
    std::size_t graphSlot_ = 0;
};

}  // namespace lr8::wa
