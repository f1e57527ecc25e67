/*
 * Keeps an engine's parameter values and carries them from the threads that set them to the one
 * that renders. Setters store a constrained value and raise flags; process() lowers the flags and
 * hands changed values to setParam(), apart from the trim, which it applies itself as a gain after
 * rendering. installParams() has to run before the other parameter calls, since it creates the
 * storage they use.
 */
#include "synths/synth_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "synths/dsp/engine_math.h"

namespace lr8::synths {

ParamInfo ParamInfo::continuous(std::string id, std::string group, std::string label, int controlId,
                                double defaultValue) {
    ParamInfo p;
    p.id = std::move(id);
    p.group = std::move(group);
    p.label = std::move(label);
    p.kind = ParamKind::Continuous;
    p.defaultValue = defaultValue;
    p.controlId = controlId;
    return p;
}

ParamInfo ParamInfo::toggle(std::string id, std::string group, std::string label, int controlId, double defaultValue) {
    ParamInfo p = continuous(std::move(id), std::move(group), std::move(label), controlId, defaultValue);
    p.kind = ParamKind::Toggle;
    p.choiceLabels = {"Off", "On"};
    p.choiceValues = {0.0, 1.0};
    return p;
}

ParamInfo ParamInfo::choice(std::string id, std::string group, std::string label, int controlId, double defaultValue,
                            std::vector<std::string> choiceLabels, std::vector<double> choiceValues) {
    ParamInfo p = continuous(std::move(id), std::move(group), std::move(label), controlId, defaultValue);
    p.kind = ParamKind::Choice;
    p.choiceLabels = std::move(choiceLabels);
    p.choiceValues = std::move(choiceValues);
    return p;
}

double ParamInfo::constrain(double x) const {
    if (kind != ParamKind::Continuous && !choiceValues.empty()) {
        double best = choiceValues.front();
        double bestDistance = std::fabs(x - best);
        for (double candidate : choiceValues) {
            const double distance = std::fabs(x - candidate);
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    }
    return std::clamp(x, 0.0, 1.0);
}

namespace {

ParamInfo trimRecord() { return ParamInfo::continuous("trim", "OUT", "Trim", kTrimControlId, 0.5); }

// -24 dB at 0, unity at 0.5, +24 dB at 1.
float trimGainFor(double value) { return static_cast<float>(dbToGain((value - 0.5) * 2.0 * 24.0)); }

}  // namespace

// The trim goes last, so the engine's own table positions remain the indexes setParam() receives.
// The arrays are replaced here, so no other thread may be using parameters meanwhile. No flag is
// raised: the defaults reach the engine through applyAllParams() or resetParams().
void SynthEngine::installParams(std::vector<ParamInfo> table) {
    params_ = std::move(table);
    params_.push_back(trimRecord());
    trimIndex_ = static_cast<int>(params_.size()) - 1;
    values_ = std::make_unique<std::atomic<double>[]>(params_.size());
    changed_ = std::make_unique<std::atomic<std::uint8_t>[]>(params_.size());
    for (std::size_t i = 0; i < params_.size(); ++i) {
        params_[i].defaultValue = params_[i].constrain(params_[i].defaultValue);
        values_[i].store(params_[i].defaultValue);
        changed_[i].store(0);
    }
}

int SynthEngine::findParam(const std::string& id) const {
    for (std::size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// An unknown id reads as 0, just like a parameter set to 0.
double SynthEngine::paramValue(const std::string& id) const {
    const int index = findParam(id);
    return index < 0 ? 0.0 : values_[index].load();
}

// The order is value, own flag, shared flag, and delivery goes through them in reverse. A write
// that lands during a delivery is therefore either picked up by it or still flagged for the next.
// Several writes between deliveries collapse into the last.
void SynthEngine::queueParam(const std::string& id, double value) {
    const int index = findParam(id);
    if (index < 0 || !std::isfinite(value)) return;
    values_[index].exchange(params_[index].constrain(value));
    changed_[index].exchange(1);
    anyChanged_.exchange(1);
}

// Flags every parameter, even those already at their default; the defaults were constrained on
// installation.
void SynthEngine::resetParams() {
    for (std::size_t i = 0; i < params_.size(); ++i) {
        values_[i].exchange(params_[i].defaultValue);
        changed_[i].exchange(1);
    }
    anyChanged_.exchange(1);
}

void SynthEngine::deliver(int index, double value) {
    if (index == trimIndex_) {
        trimGain_ = trimGainFor(value);
    } else {
        setParam(index, value);
    }
}

void SynthEngine::deliverQueuedParams() {
    // With nothing queued, a call costs a single atomic exchange, which matters as process() may
    // run several times in a quantum.
    if (anyChanged_.exchange(0) == 0) return;
    const int count = static_cast<int>(params_.size());
    for (int i = 0; i < count; ++i) {
        if (changed_[i].exchange(0) != 0) deliver(i, values_[i].load());
    }
}

void SynthEngine::process(float* left, float* right, int frames) {
    deliverQueuedParams();
    render(left, right, frames);
    // The default trim of 0.5 is 0 dB, so the loop is skipped; 0.75 is +12 dB, a gain of about
    // 3.98.
    if (trimGain_ != 1.0f) {
        for (int n = 0; n < frames; ++n) {
            left[n] *= trimGain_;
            right[n] *= trimGain_;
        }
    }
}

// Delivers values whether flagged or not. Each flag is lowered before its value is read, so a
// write arriving in between is delivered again later, not lost.
void SynthEngine::applyAllParams() {
    const int count = static_cast<int>(params_.size());
    for (int i = 0; i < count; ++i) {
        changed_[i].exchange(0);
        deliver(i, values_[i].load());
    }
}

// The order matters: an engine's position here is its index for selection.
const std::vector<std::string>& engineIds() {
    static const std::vector<std::string> ids{"bobby", "millie", "brown"};
    return ids;
}

// Multiplies instead of adding up, so rounding errors do not accumulate. Step 0.25 and count 4
// give 0, 0.25, 0.5, 0.75; a negative count gives an empty ramp.
std::vector<double> makeRamp(double step, int count) {
    std::vector<double> ramp(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i) * step;
    return ramp;
}

}  // namespace lr8::synths
