/*
 * Builds the session document from the live state without changing it. Lyrane::sessionValue writes
 * the session-wide members, then the lanes, then one object per slot from slotValue, which in turn
 * takes the sets record from setsValue. Each helper returns a complete value of its own, which the
 * caller moves or places into its parent, so the result holds the state as it was during the call.
 */
#include <utility>

#include "files/project/project_session_value.h"
#include "files/slot_settings_json.h"
#include "files/sound/sound_preset.h"
#include "model/storage/json_members.h"
#include "session/lyrane.h"
#include "session/documents/session_document.h"
#include "session/documents/session_sets.h"

// The session document: the working state as one JSON object, members in the
// order the reader expects to find them.
namespace lr8::app {

namespace {

// The lane's place in the list is not written; its "id" travels with it and the array order
// carries the rest.
json::Value laneValue(const LaneInfo& lane) {
    json::Value out = json::Value::object();
    out.set("id", lane.id);
    out.set("mode", lane.mode);
    out.set("hue", json::jsonNumber(lane.hue));
    out.set("color", lane.color);
    return out;
}

}  // namespace

// The slot number is not checked before it indexes the array, so it must lie in 0..kSlots - 1, as
// the loop in sessionValue ensures.
json::Value Lyrane::slotValue(int slot) const {
    const Slot& s = slots[static_cast<std::size_t>(slot)];
    json::Value out = json::Value::object();
    out.set("role", s.role);
    out.set("sound", files::soundToJson(s.sound));
    out.set("voice", files::voiceSettingsToJson(s.voice));
    out.set("chip", files::chipSettingsToJson(s.chip));
    out.set("reverb", files::reverbSettingsToJson(s.reverb));
    out.set("muted", s.muted);
    out.set("solo", s.solo);
    out.set("off", s.off);
    out.set("vol", json::jsonNumber(s.volume));
    out.set("single", s.single);
    // The ORIGINAL patterns are stored under "song"; CAPTURED and BUILD go inside "sets" instead.
    out.set("song", files::patternsToJson(s.original));
    // A slot that has no sets gets no "sets" member at all, rather than an empty one.
    if (s.sets) out.set("sets", setsValue(*s.sets));
    return out;
}

json::Value Lyrane::sessionValue() const {
    json::Value value = json::Value::object();
    value.set("v", 1.0);
    value.set("activeSlot", static_cast<double>(activeSlot));
    value.set("bpm", json::jsonNumber(bpm));
    value.set("clockDiv", json::jsonNumber(clockDiv));
    value.set("keyRoot", json::jsonNumber(keyRoot));
    value.set("keyScale", json::jsonNumber(keyScale));
    value.set("editingSeq", json::jsonNumber(editingSeq));
    value.set("selectedStep", json::jsonNumber(selectedStep));
    value.set("selLo", json::jsonNumber(selLo));
    value.set("selHi", json::jsonNumber(selHi));
    // Asked of the transport at the time of the call, not copied from a stored field.
    value.set("playing", transportRunning());
    value.set("recMode", recMode);
    value.set("recQuantize", recQuantize);
    value.set("velocityMode", velocityMode);
    value.set("nextChain", nextChain);
    value.set("loopLo", json::jsonNumber(loopLo));
    value.set("loopHi", json::jsonNumber(loopHi));
    value.set("devAmount", json::jsonNumber(devAmount));
    value.set("devSeed", json::jsonNumber(devSeed));
    value.set("devDrums", devDrums);
    value.set("devPattern", devPattern);
    value.set("devEnergy", model::numbersToJson(devEnergy));
    value.set("devGroove", model::numbersToJson(devGroove));
    value.set("drumSync", drumSync);
    value.set("gen", writeGenMood());
    json::Value laneList = model::jsonArray();
    for (const LaneInfo& lane : lanes) laneList.push(laneValue(lane));
    value.set("lanes", std::move(laneList));
    // Slot objects carry no number of their own, so a slot is identified by its index here: every
    // slot is written, in order, even if nothing in it is used.
    json::Value slotList = model::jsonArray();
    for (int i = 0; i < kSlots; ++i) slotList.push(slotValue(i));
    value.set("slots", std::move(slotList));
    return value;
}

}  // namespace lr8::app
