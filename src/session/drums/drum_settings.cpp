/*
 * Maps drum mix and voice fields to their names and converts the voices to and from JSON. One
 * table of names, members and ranges drives writing, reading and lookup by name, so a voice value
 * added there is covered by all three. Reading starts from a lane's default voice and replaces
 * only values that can be used, which means damaged data costs single values and not the whole
 * set.
 */
#include "session/drums/drum_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/json_fields.h"
#include "json/number_text.h"
#include "model/drum_lanes.h"

namespace lr8::app {
namespace {

using mix::DrumVoice;

// The voice values as stored data and kits name them, with the range a value
// read from them is clamped to.
struct VoiceRange {
    const char* name;
    // A pointer to member, so that one row serves any voice: voice.*field is the value itself.
    double DrumVoice::*field;
    double min, max;
};

// Row order matters: it is the order of the written members, and the last row is the fallback of
// voiceRange.
constexpr VoiceRange kVoiceRanges[] = {
    // name    field              min    max
    {"pEnv", &DrumVoice::pEnv, 0, 60},
    {"pTime", &DrumVoice::pTime, 0.001, 0.5},
    {"ratio", &DrumVoice::ratio, 0.25, 12},
    {"fmAmt", &DrumVoice::fmAmt, 0, 1},
    {"fmDec", &DrumVoice::fmDec, 0.002, 3},
    {"fb", &DrumVoice::fb, 0, 1},
    {"warp", &DrumVoice::warp, 0, 1},
    {"noise", &DrumVoice::noise, 0, 1},
    {"dec", &DrumVoice::dec, 0.015, 4},
    {"drive", &DrumVoice::drive, 0, 1},
    {"blend", &DrumVoice::blend, 0, 1},
};

// The row of the name; any other name is blend's, the last row.
const VoiceRange& voiceRange(const std::string& name) {
    for (const VoiceRange& r : kVoiceRanges) {
        if (name == r.name) return r;
    }
    return kVoiceRanges[std::size(kVoiceRanges) - 1];
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A stored voice value as a number: text as parseFloat reads it, true 1,
// false and null 0, arrays and objects not a number.
double storedNumber(const json::Value& v) {
    // NaN stands for unreadable here; readDrumVoiceValues skips it.
    switch (v.kind) {
        case json::Value::Number: return v.number;
        case json::Value::String: return json::parseFloat(v.text);
        case json::Value::Bool: return v.boolean ? 1.0 : 0.0;
        case json::Value::Null: return 0.0;
        default: return kNaN;
    }
}

const char* engineName(mix::DrumEngine engine) {
    switch (engine) {
        case mix::DrumEngine::Fm: return "fm";
        case mix::DrumEngine::Blend: return "hybrid";
        default: return "analog";
    }
}

}  // namespace

// Returns a reference into the caller's mix, so assigning to the result changes that mix and it
// must not outlive it.
double& drumLaneField(mix::DrumLaneMix& mix, const std::string& name) {
    if (name == "level") return mix.level;
    if (name == "tune") return mix.tune;
    if (name == "tone") return mix.tone;
    if (name == "decay") return mix.decay;
    return mix.send;
}

double& drumVoiceField(DrumVoice& voice, const std::string& name) {
    // Gives access only; the range in the row is not applied to what a caller assigns.
    return voice.*voiceRange(name).field;
}

json::Value drumVoicesToJson(const DrumVoices& voices) {
    json::Value all = json::Value::object();
    for (int l = 0; l < mix::kDrumLanes; ++l) {
        const DrumVoice& voice = voices[l];
        json::Value v = json::Value::object();
        v.set("engine", engineName(voice.engine));
        v.set("algo", static_cast<double>(voice.algo));
        for (const VoiceRange& r : kVoiceRanges) v.set(r.name, json::jsonNumber(voice.*r.field));
        all.set(model::kDrumLaneIds[l], std::move(v));
    }
    return all;
}

void readDrumAlgo(const json::Value& member, DrumVoice& voice) {
    const json::Value* algo = member.find("algo");
    // Testing the range before the cast keeps the conversion to int defined, and NaN fails it as
    // well. 3.9 becomes 3, while 4 and -0.5 are refused.
    if (algo && algo->kind == json::Value::Number && algo->number >= 0 && algo->number < 4) {
        voice.algo = static_cast<int>(algo->number);
    }
}

void readDrumVoiceValues(const json::Value& member, DrumVoice& voice, bool lenient) {
    for (const VoiceRange& r : kVoiceRanges) {
        const json::Value* v = member.find(r.name);
        // A missing member keeps the voice's present value in both modes; a wrong type does so
        // only in strict mode.
        if (!v || (!lenient && v->kind != json::Value::Number)) continue;
        const double x = storedNumber(*v);
        // The finite test has to come first, since std::clamp would let NaN through. A "dec" of 10
        // becomes 4, and a lenient null, read as 0, becomes the minimum 0.015.
        if (std::isfinite(x)) voice.*r.field = std::clamp(x, r.min, r.max);
    }
}

DrumVoices drumVoicesFromJson(const json::Value& stored) {
    DrumVoices voices;
    for (int l = 0; l < mix::kDrumLanes; ++l) {
        DrumVoice voice = mix::defaultDrumFm(l);
        voice.engine = mix::DrumEngine::Fm;
        const json::Value* member = stored.find(model::kDrumLaneIds[l]);
        const bool readable = member && member->kind != json::Value::Null &&
                              !(member->kind == json::Value::Bool && !member->boolean);
        // For example, a member with "algo" 2.9 and "dec" "9" gives algorithm 2 and a decay of 4,
        // with the other values left at the lane's defaults.
        if (readable) {
            readDrumAlgo(*member, voice);
            readDrumVoiceValues(*member, voice, true);
        }
        voices[l] = voice;
    }
    return voices;
}

}  // namespace lr8::app
