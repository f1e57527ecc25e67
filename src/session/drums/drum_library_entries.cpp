/*
 * Decodes single lanes of library beats and kits into the records the session uses. Both functions
 * start from a complete default and overwrite only what the entry supplies, so incomplete entries
 * still give usable lanes.
 */
#include "session/drums/drum_library_entries.h"

#include "mix/drums/drum_defaults.h"
#include "session/drums/drum_settings.h"

namespace lr8::app {
namespace {

// Zero doubles as the mark for no hit, which beatLaneSteps tests for.
double stepVelocity(char c) {
    switch (c) {
        case 'X': return 1.0;
        case 'x': return 0.75;
        case 'o': return 0.45;
        default: return 0.0;
    }
}

}  // namespace

model::DrumLaneSteps beatLaneSteps(const json::Value& lanes, int lane) {
    model::DrumLaneSteps steps;
    steps.velocity.fill(1.0);
    steps.used = true;
    const json::Value* text = lanes.find(model::kDrumLaneIds[lane]);
    if (!text || text->kind != json::Value::String) return steps;
    // Stops at the shorter of text and lane: "Xx.o" sets steps 0, 1 and 3 at 1.0, 0.75 and 0.45
    // and leaves the others off.
    for (std::size_t s = 0; s < steps.on.size() && s < text->text.size(); ++s) {
        const double velocity = stepVelocity(text->text[s]);
        if (velocity > 0) {
            steps.on[s] = true;
            steps.velocity[s] = velocity;
        }
    }
    return steps;
}

DrumLaneSound kitLaneSound(const json::Value* voices, int lane) {
    DrumLaneSound sound{{1.0, 0.0, 0.5, 0.5, mix::defaultDrumSend(lane)}, mix::defaultDrumFm(lane)};
    const json::Value* entry = voices ? voices->find(model::kDrumLaneIds[lane]) : nullptr;
    if (entry) {
        if (const json::Value* params = entry->find("params")) {
            for (const char* name : kDrumLaneMixNames) {
                const json::Value* v = params->find(name);
                if (v && v->kind == json::Value::Number) drumLaneField(sound.mix, name) = v->number;
            }
        }
        if (const json::Value* fm = entry->find("fm")) {
            readDrumAlgo(*fm, sound.voice);
            // Strict reading: a kit value that is not a number leaves the default.
            readDrumVoiceValues(*fm, sound.voice, false);
        }
    }
    // Neither reader touches the engine, so it is fixed here whatever the default voice or the kit
    // says.
    sound.voice.engine = mix::DrumEngine::Fm;
    return sound;
}

}  // namespace lr8::app
