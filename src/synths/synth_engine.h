#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "json/lr8_assert.h"

namespace lr8::synths {

enum class ParamKind : int { Continuous = 0, Toggle = 1, Choice = 2 };

// Descriptor of one engine knob or switch. Values are normalised: anything in
// 0..1 for a continuous parameter, exactly one of `choiceValues` otherwise.
struct ParamInfo {
    std::string id;
    std::string group;
    std::string label;
    ParamKind kind = ParamKind::Continuous;
    double defaultValue = 0.0;
    std::vector<std::string> choiceLabels;
    std::vector<double> choiceValues;
    // Where the value is delivered: 0..127 controller array, 10000..10003 the
    // bobby core's special controls, other ids >= 0 engine-defined; negative
    // ids are never delivered as controls (the engine or the base reads them
    // from the value store).
    int controlId = 0;

    static ParamInfo continuous(std::string id, std::string group, std::string label, int controlId,
                                double defaultValue);
    static ParamInfo toggle(std::string id, std::string group, std::string label, int controlId, double defaultValue);
    static ParamInfo choice(std::string id, std::string group, std::string label, int controlId, double defaultValue,
                            std::vector<std::string> choiceLabels, std::vector<double> choiceValues);

    // The nearest choice (the earlier one on a tie) for stepped parameters,
    // otherwise the value clamped to [0, 1].
    double constrain(double x) const;
};

// Control id of the output trim every engine gets after its own parameters.
inline constexpr int kTrimControlId = -900;

// Base of the bobby, millie and brown engines. The slot host plays an engine
// through the eleven virtual operations; the base owns the parameter table, a
// lock-free value store written on the message thread and delivered on the
// audio thread by `process`, and the output trim.
class SynthEngine {
public:
    SynthEngine() = default;
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    virtual ~SynthEngine() = default;
    virtual std::string id() const = 0;
    virtual std::string displayName() const = 0;
    // (Re)builds the DSP for the sample rate, then calls applyAllParams().
    virtual void prepare(double sampleRate, int maxBlock) = 0;
    virtual void noteOn(int note, int velocity) = 0;
    virtual void noteOff(int note) = 0;
    virtual void pitchBend(int value) = 0;  // 0..16383, centre 8192
    virtual void allNotesOff() = 0;
    virtual void setTempo(double bpm) = 0;
    // Delivers the value of params()[index] (an index, not a control id).
    virtual void setParam(int index, double value) = 0;
    // Writes (not adds) `frames` samples into both buffers.
    virtual void render(float* left, float* right, int frames) = 0;
    // Audio thread: every voice ends at once and every line that still
    // carries what the engine played (filters, chorus, echo) is emptied, as a
    // new prepare leaves them, so that nothing it played sounds again. The
    // stored settings stay and are delivered again; nothing is allocated.
    virtual void silence() = 0;

    const std::vector<ParamInfo>& paramTable() const { return params_; }
    int findParam(const std::string& id) const;
    // Stored value (possibly queued and not yet delivered); 0.0 for unknown ids.
    double paramValue(const std::string& id) const;
    // Stored value by table index; safe from any thread.
    double storedValue(int index) const {
        LR8_ASSERT(index >= 0 && index < static_cast<int>(params_.size()));
        return values_[index].load();
    }
    int trimParamIndex() const { return trimIndex_; }
    float outputTrimGain() const { return trimGain_; }

    // Message thread: constrain and store; NaN/inf and unknown ids are ignored.
    void queueParam(const std::string& id, double value);
    // Message thread: every parameter back to its default, all flagged.
    void resetParams();

    // Audio thread: delivers the values queued since the last delivery. The slot
    // host calls it before a quantum's events, so that a setting queued before a
    // note (poly mode, say) already holds for that note.
    void deliverQueuedParams();
    // Audio thread: delivers changed values, renders, applies the trim.
    void process(float* left, float* right, int frames);
    // Delivers every stored value; engines call it at the end of prepare().
    void applyAllParams();

protected:
    // Called once at the end of each engine's constructor: appends "trim" and
    // sets every value to its (constrained) default, nothing flagged.
    void installParams(std::vector<ParamInfo> table);

private:
    void deliver(int index, double value);

    std::vector<ParamInfo> params_;
    std::unique_ptr<std::atomic<double>[]> values_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> changed_;
    std::atomic<std::uint8_t> anyChanged_{0};
    int trimIndex_ = -1;
    float trimGain_ = 1.0f;
};

// The engine ids in index order: "bobby", "millie", "brown".
const std::vector<std::string>& engineIds();

// A new engine for the id (exact match); null for any other text.
std::unique_ptr<SynthEngine> createEngine(const std::string& engineId);

// A new bobby engine on its own, for callers that need no other kind.
std::unique_ptr<SynthEngine> makeBobby();

// 0, step, 2*step, ... (count entries), for the engines' curve tables.
std::vector<double> makeRamp(double step, int count);

}  // namespace lr8::synths
