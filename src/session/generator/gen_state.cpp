/*
 * Makes the generator's state on demand, moves its mood to and from JSON, and ends the audition
 * when the generator closes.
 */
#include "generator/note_shaping.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::ensureGenState() {
    if (!gen) gen = std::make_shared<GenState>();
}

void Lyrane::readGenMood(const json::Value& mood) {
    ensureGenState();
    const auto read = [&mood](const char* key, double& field) {
        const json::Value* value = mood.find(key);
        // A missing key or a non-number leaves the field as it was; 1.7 is stored as 1.
        if (value && value->kind == json::Value::Number) field = clampRange(value->number, -1, 1);
    };
    read("val", gen->valence);
    read("en", gen->energy);
}

json::Value Lyrane::writeGenMood() const {
    json::Value mood = json::Value::object();
    mood.set("val", gen ? gen->valence : 0.0);
    mood.set("en", gen ? gen->energy : 0.0);
    return mood;
}

void Lyrane::closeGenerator() {
    ensureGenState();
    if (!gen->open) return;
    endAudition();
    gen->open = false;
    notifyChanged();
}

}  // namespace lr8::app
