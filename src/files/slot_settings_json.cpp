/*
 * Converts the voice, chip and reverb records to JSON objects and back. Each reader starts from a
 * complete record and passes every field's present value as the fallback for its own member, so a
 * partial object changes only what it names. The writers put out all fields under the same member
 * names the readers look for. A renamed or added field therefore has to change in both functions
 * of its pair, or it silently falls back to its default on the next read.
 */
#include "files/slot_settings_json.h"

#include "files/json_fields.h"

namespace lr8::files {

namespace {

// Accepts null so that callers can hand over the result of a member lookup directly; a missing
// block then reads like one of the wrong kind.
bool isObject(const json::Value* value) {
    return value != nullptr && value->kind == json::Value::Object;
}

}  // namespace

VoiceSettings readVoiceSettings(const json::Value* value, const VoiceSettings& defaults) {
    // With the object {"poly": true}, only poly is taken from the file and the other eight fields
    // stay as the caller's defaults gave them.
    VoiceSettings v = defaults;
    if (!isObject(value)) return v;
    const json::Value& o = *value;
    v.poly = readBoolMember(o, "poly", v.poly);
    v.unison = readBoolMember(o, "unison", v.unison);
    v.delay = readBoolMember(o, "delay", v.delay);
    v.time = readUnitNumber(o, "time", v.time);
    v.feedback = readUnitNumber(o, "feedback", v.feedback);
    v.stereo = readUnitNumber(o, "stereo", v.stereo);
    v.mix = readUnitNumber(o, "mix", v.mix);
    v.sync = readBoolMember(o, "sync", v.sync);
    // The bounds 0 and 10 match the eleven note values of delay_sync.
    v.div = readIndexMember(o, "div", 0, 10, v.div);
    return v;
}

json::Value voiceSettingsToJson(const VoiceSettings& s) {
    json::Value o = json::Value::object();
    o.set("poly", s.poly);
    o.set("unison", s.unison);
    o.set("delay", s.delay);
    o.set("time", s.time);
    o.set("feedback", s.feedback);
    o.set("stereo", s.stereo);
    o.set("mix", s.mix);
    o.set("sync", s.sync);
    // Indexes are stored as JSON numbers; values this small pass through a double exactly.
    o.set("div", static_cast<double>(s.div));
    return o;
}

ChipSettings readChipSettings(const json::Value* value) {
    ChipSettings c;
    if (!isObject(value)) return c;
    const json::Value& o = *value;
    c.on = readBoolMember(o, "on", c.on);
    // Five waves, 0 to 4, one for each value column of the tables in chip_fold.cpp; a new wave
    // needs a column there as well.
    c.wave = readIndexMember(o, "wave", 0, 4, c.wave);
    c.arp = readIndexMember(o, "arp", 0, 3, c.arp);
    c.speed = readUnitNumber(o, "speed", c.speed);
    c.vibrato = readUnitNumber(o, "vibrato", c.vibrato);
    c.bits = readUnitNumber(o, "bits", c.bits);
    c.rate = readUnitNumber(o, "rate", c.rate);
    c.steps = readUnitNumber(o, "steps", c.steps);
    c.width = readUnitNumber(o, "width", c.width);
    c.era = readUnitNumber(o, "era", c.era);
    return c;
}

json::Value chipSettingsToJson(const ChipSettings& c) {
    json::Value o = json::Value::object();
    o.set("on", c.on);
    o.set("wave", static_cast<double>(c.wave));
    o.set("arp", static_cast<double>(c.arp));
    o.set("speed", c.speed);
    o.set("vibrato", c.vibrato);
    o.set("bits", c.bits);
    o.set("rate", c.rate);
    o.set("steps", c.steps);
    o.set("width", c.width);
    o.set("era", c.era);
    return o;
}

ReverbSettings readReverbSettings(const json::Value* value) {
    ReverbSettings r;
    if (!isObject(value)) return r;
    const json::Value& o = *value;
    r.on = readBoolMember(o, "on", r.on);
    r.size = readUnitNumber(o, "size", r.size);
    r.decay = readUnitNumber(o, "decay", r.decay);
    r.mix = readUnitNumber(o, "mix", r.mix);
    return r;
}

json::Value reverbSettingsToJson(const ReverbSettings& r) {
    json::Value o = json::Value::object();
    o.set("on", r.on);
    o.set("size", r.size);
    o.set("decay", r.decay);
    o.set("mix", r.mix);
    return o;
}

}  // namespace lr8::files
