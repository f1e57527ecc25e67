#include "synths/synth_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "synths/dsp/engine_math.h"

namespace lr8::synths {

ParamInfo ParamInfo::continuous(std::string id, std::string group, std::string label,
                                int controlId, double defaultValue) {
    ParamInfo p;
    p.id = std::move(id);
    p.group = std::move(group);
    p.label = std::move(label);
    p.kind = ParamKind::Continuous;
    p.defaultValue = defaultValue;
    p.controlId = controlId;
    return p;
}

ParamInfo ParamInfo::toggle(std::string id, std::string group, std::string label,
                            int controlId, double defaultValue) {
    ParamInfo p = continuous(std::move(id), std::move(group), std::move(label), controlId,
                             defaultValue);
    p.kind = ParamKind::Toggle;
    p.choiceLabels = {"Off", "On"};
    p.choiceValues = {0.0, 1.0};
    return p;
}

ParamInfo ParamInfo::choice(std::string id, std::string group, std::string label,
                            int controlId, double defaultValue,
                            std::vector<std::string> choiceLabels,
                            std::vector<double> choiceValues) {
    ParamInfo p = continuous(std::move(id), std::move(group), std::move(label), controlId,
                             defaultValue);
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

ParamInfo trimRecord() {
    return ParamInfo::continuous("trim", "OUT", "Trim", kTrimControlId, 0.5);
}

// -24 dB at 0, unity at 0.5, +24 dB at 1.
float trimGainFor(double value) {
    return static_cast<float>(dbToGain((value - 0.5) * 2.0 * 24.0));
}

}  // namespace

void SynthEngine::installParams(std::vector<ParamInfo> table) {
    params = std::move(table);
    params.push_back(trimRecord());
    trimIndex = static_cast<int>(params.size()) - 1;
    values = std::make_unique<std::atomic<double>[]>(params.size());
    changed = std::make_unique<std::atomic<std::uint8_t>[]>(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        params[i].defaultValue = params[i].constrain(params[i].defaultValue);
        values[i].store(params[i].defaultValue);
        changed[i].store(0);
    }
}

int SynthEngine::findParam(const std::string& id) const {
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

double SynthEngine::paramValue(const std::string& id) const {
    const int index = findParam(id);
    return index < 0 ? 0.0 : values[index].load();
}

void SynthEngine::queueParam(const std::string& id, double value) {
    const int index = findParam(id);
    if (index < 0 || !std::isfinite(value)) return;
    values[index].exchange(params[index].constrain(value));
    changed[index].exchange(1);
    anyChanged.exchange(1);
}

void SynthEngine::resetParams() {
    for (std::size_t i = 0; i < params.size(); ++i) {
        values[i].exchange(params[i].defaultValue);
        changed[i].exchange(1);
    }
    anyChanged.exchange(1);
}

void SynthEngine::deliver(int index, double value) {
    if (index == trimIndex) {
        trimGain = trimGainFor(value);
    } else {
        setParam(index, value);
    }
}

void SynthEngine::process(float* left, float* right, int frames) {
    if (anyChanged.exchange(0) != 0) {
        const int count = static_cast<int>(params.size());
        for (int i = 0; i < count; ++i) {
            if (changed[i].exchange(0) != 0) deliver(i, values[i].load());
        }
    }
    render(left, right, frames);
    if (trimGain != 1.0f) {
        for (int n = 0; n < frames; ++n) {
            left[n] *= trimGain;
            right[n] *= trimGain;
        }
    }
}

void SynthEngine::applyAllParams() {
    const int count = static_cast<int>(params.size());
    for (int i = 0; i < count; ++i) {
        changed[i].exchange(0);
        deliver(i, values[i].load());
    }
}

const std::vector<std::string>& engineIds() {
    static const std::vector<std::string> ids{"bobby", "millie", "brown"};
    return ids;
}

std::vector<double> makeRamp(double step, int count) {
    std::vector<double> ramp(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i) * step;
    return ramp;
}

}  // namespace lr8::synths
