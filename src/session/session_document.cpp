/*
 * Gathers the session's settings into one JSON object and passes it on to be kept. saveSession
 * builds the object and either gives it to sessionSink, which takes over the work of turning it
 * into text, or writes the text itself through saveSetting under kSessionName. The values are read
 * from the live object, so the caller must keep them from changing meanwhile.
 */
#include "json/value.h"
#include "model/json_members.h"
#include "session/lyrane.h"

namespace lr8::app {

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
    return value;
}

// A stored document is not read back yet: the object keeps its defaults.
bool Lyrane::loadSession() { return false; }

void Lyrane::saveSession() {
    // While sounds are loading nothing is saved and the request is not remembered; a later call
    // has to save.
    if (loadingSounds) return;
    json::Value value = sessionValue();
    if (sessionSink) {
        // The value is moved, so the sink owns it and may write it after this call has returned.
        sessionSink(std::move(value));
    } else {
        saveSetting(kSessionName, json::stringifyJson(value, 0));
    }
}

}  // namespace lr8::app
