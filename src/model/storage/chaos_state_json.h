#pragma once

#include "json/value.h"
#include "model/chaos_state.h"
#include "model/storage/note_json.h"

// JSON form of the twist state and of twist settings ("set").
namespace lr8::model {

json::Value chaosSettingsToJson(const ChaosSettings& settings);
// Overlays the members present onto `settings`; nothing happens when the
// value is missing or not an object.
void readChaosSettings(const json::Value* value, ChaosSettings& settings);
// False for a value that is not an object; else defaults overlaid with the value.
bool chaosSettingsFromJson(const json::Value& value, ChaosSettings& settings);

json::Value chaosStateToJson(const ChaosState& state);
// False for a value that is not an object; the caller passes a fresh record.
// Its note lines are read as notesFromJson reads them, on the reading or on a
// budget of their own.
bool chaosStateFromJson(const json::Value& value, ChaosState& state);
bool chaosStateFromJson(const json::Value& value, ChaosState& state, NoteReading& reading);

}  // namespace lr8::model
