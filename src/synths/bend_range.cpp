/*
 * Works out how far an engine bends for a set of parameter values, without needing the engine that
 * is playing. A table pairs an engine id with the knob that sets its range and the function that
 * turns the knob's value into semitones. The lookup finds the row, takes the knob's description
 * from an engine built only for that, constrains the value with it and converts the result.
 */
#include "synths/bend_range.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "synths/bobby/bobby_controls.h"
#include "synths/brown/brown_controls.h"
#include "synths/millie/millie_voice_tables.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

namespace {

struct EngineBend {
    const char* engine;
    const char* param;  // the knob that sets the range
    BendRange (*range)(double value);
};

constexpr std::array<EngineBend, 3> kEngineBends = {{
    {"bobby", "bend_dco",
     [](double v) {
         // Bobby's default of 0.166666672 times 12 rounds to 2 semitones.
         return BendRange{bobbyBendRange(v), bobbyBendRange(v)};
     }},
    {"millie", "bend_range",
     [](double v) {
         const double range = millie_tables::bendRangeOf(v);
         // Down follows the knob in full; up stops at the cap, so the two sides can differ.
         return BendRange{range, std::min(range, millie_tables::kMaxBendUpSemitones)};
     }},
    {"brown", "bend_dco",
     [](double v) {
         return BendRange{brownBendRange(v), brownBendRange(v)};
     }},
}};

// The engine's description of its knob, made once: an engine that is never
// prepared holds no DSP, only its table.
const ParamInfo* knobOf(const EngineBend& bend) {
    // Built on the first call, in the order of the rows, so a row's index is also its engine's
    // index.
    static const std::vector<std::unique_ptr<SynthEngine>> engines = [] {
        std::vector<std::unique_ptr<SynthEngine>> made;
        for (const EngineBend& each : kEngineBends) made.push_back(createEngine(each.engine));
        return made;
    }();
    // The index comes from the address, so `bend` must be an element of the table itself, never a
    // copy.
    const auto at = static_cast<std::size_t>(&bend - kEngineBends.data());
    const SynthEngine& engine = *engines[at];
    const int index = engine.findParam(bend.param);
    return index < 0 ? nullptr : &engine.paramTable()[static_cast<std::size_t>(index)];
}

}  // namespace

BendRange bendRangeOf(const std::string& engineId, const ParamValues& params) {
    for (const EngineBend& bend : kEngineBends) {
        if (engineId != bend.engine) continue;
        const ParamInfo* knob = knobOf(bend);
        if (knob == nullptr) break;
        const auto own = params.find(bend.param);
        // A NaN or infinite value counts as missing and gives way to the knob's default.
        const bool usable = own != params.end() && std::isfinite(own->second);
        return bend.range(knob->constrain(usable ? own->second : knob->defaultValue));
    }
    return {};
}

}  // namespace lr8::synths
