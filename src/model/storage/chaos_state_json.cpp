/*
 * Converts twist settings and the whole twist state to JSON and back. Writing puts null for an
 * empty optional and leaves out some members that carry nothing; reading treats such a null or gap
 * as empty or keeps what the caller had. The state's note lines, its undo lines and the report's
 * notes all go through one NoteReading, so they share its budget.
 */
#include "model/storage/chaos_state_json.h"

#include <algorithm>

#include "model/storage/json_members.h"
#include "model/storage/note_json.h"

namespace lr8::model {

using json::jsonNumber;
using json::Value;

namespace {

// Writes each flag under the name at the same index, so the two arrays must keep the same order.
template <std::size_t N>
Value flagsObject(const std::array<bool, N>& flags, const std::array<const char*, N>& names) {
    Value object = Value::object();
    for (std::size_t i = 0; i < N; ++i) object.set(names[i], Value(flags[i]));
    return object;
}

// Flags named in the object become true only for the literal true; unnamed
// flags keep their values.
template <std::size_t N>
void readFlagsObject(const Value* object, const std::array<const char*, N>& names, std::array<bool, N>& flags) {
    if (!object) return;
    for (std::size_t i = 0; i < N; ++i) {
        if (object->find(names[i])) flags[i] = flagMember(*object, names[i]);
    }
}

// A missing value and one that is not a string both give the fallback; a number in a text member
// is not converted.
std::string textOr(const Value* value, const std::string& fallback) {
    return value && value->kind == Value::String ? value->text : fallback;
}

// The has flags are not written themselves: the presence of a member stands for them, so an empty
// error text is still written while hasError is set. The identity goes with the notes and is left
// out without them.
Value reportToJson(const TwistReport& report) {
    Value object = Value::object();
    if (report.same) object.set("same", Value(true));
    if (report.hasError) object.set("error", Value(report.error));
    if (report.hasNotes) object.set("notes", notesToJson(report.notes));
    if (report.hasDesc) object.set("desc", Value(report.desc));
    if (report.hasNotes) object.set("identity", jsonNumber(report.identity));
    Value used = Value::object();
    for (const auto& [family, recipe] : report.used) used.set(family, Value(recipe));
    object.set("used", std::move(used));
    return object;
}

TwistReport reportFromJson(const Value& object, NoteReading& reading) {
    TwistReport report;
    report.same = flagMember(object, "same");
    if (const Value* error = object.find("error")) {
        // Presence alone sets the flag: an error that is not a string reads as an empty text with
        // hasError true.
        report.hasError = true;
        report.error = textOr(error, "");
    }
    if (const Value* notes = object.find("notes")) {
        report.hasNotes = true;
        report.notes = notesFromJson(notes, reading);
    }
    if (const Value* desc = object.find("desc")) {
        report.hasDesc = true;
        report.desc = textOr(desc, "");
    }
    report.identity = numberMember(object, "identity", 0);
    const Value* used = object.find("used");
    if (used && used->kind == Value::Object) {
        for (const json::Member& member : used->members) {
            // Appended in the order of the object's members; a family is not checked against the
            // known names.
            report.used.emplace_back(member.key, textOr(&member.value, ""));
        }
    }
    return report;
}

}  // namespace

Value chaosSettingsToJson(const ChaosSettings& settings) {
    Value object = Value::object();
    object.set("groups", flagsObject(settings.groups, kTwistFamilyNames));
    Value algo = Value::object();
    for (std::size_t i = 0; i < kTwistFamilyNames.size(); ++i) {
        algo.set(kTwistFamilyNames[i], Value(settings.algo[i]));
    }
    object.set("algo", std::move(algo));
    object.set("amount", jsonNumber(settings.amount));
    object.set("keep", flagsObject(settings.keep, kTwistKeepNames));
    // Written just for false; when the member is missing, readChaosSettings keeps the value its
    // caller had.
    if (!settings.listen) object.set("listen", Value(false));
    return object;
}

void readChaosSettings(const Value* value, ChaosSettings& settings) {
    if (!value || value->kind != Value::Object) return;
    readFlagsObject(value->find("groups"), kTwistFamilyNames, settings.groups);
    if (const Value* algo = value->find("algo")) {
        for (std::size_t i = 0; i < kTwistFamilyNames.size(); ++i) {
            // An id that is present but not a string becomes auto, while a missing one leaves the
            // family's setting alone.
            if (const Value* id = algo->find(kTwistFamilyNames[i])) settings.algo[i] = textOr(id, "auto");
        }
    }
    settings.amount = numberMember(*value, "amount", 50);
    readFlagsObject(value->find("keep"), kTwistKeepNames, settings.keep);
    if (value->find("listen")) settings.listen = flagMember(*value, "listen");
}

bool chaosSettingsFromJson(const Value& value, ChaosSettings& settings) {
    if (value.kind != Value::Object) return false;
    // Reset first, so that flags and ids missing from the value do not keep what the caller had
    // there.
    settings = ChaosSettings{};
    readChaosSettings(&value, settings);
    return true;
}

Value chaosStateToJson(const ChaosState& state) {
    Value object = Value::object();
    object.set("base", notesToJson(state.base));
    object.set("committed", notesToJson(state.committed));
    // Null marks an absent output and keeps it apart from an empty list of notes; on reading,
    // anything but an array leaves it unset.
    object.set("out", state.out ? notesToJson(*state.out) : Value());
    object.set("live", Value(state.live));
    object.set("set", chaosSettingsToJson(state.set));
    object.set("seed", jsonNumber(state.seed));
    Value vars = jsonArray();
    for (const auto& variation : state.vars) {
        if (!variation) {
            // A null holds the place of an empty slot, since chaosStateFromJson assigns entries by
            // index: a variation in slot 2 must still come third in the array.
            vars.push(Value());
            continue;
        }
        Value entry = Value::object();
        entry.set("set", chaosSettingsToJson(variation->set));
        entry.set("seed", jsonNumber(variation->seed));
        entry.set("key", Value(variation->key));
        vars.push(std::move(entry));
    }
    object.set("vars", std::move(vars));
    Value undo = jsonArray();
    for (const NoteLine& line : state.undo) undo.push(notesToJson(line));
    object.set("undo", std::move(undo));
    object.set("res", state.res ? reportToJson(*state.res) : Value());
    return object;
}

// Gives the note lines a budget of their own that lasts for this one call.
bool chaosStateFromJson(const Value& value, ChaosState& state) {
    json::ValueBudget budget;
    NoteReading reading(budget);
    return chaosStateFromJson(value, state, reading);
}

bool chaosStateFromJson(const Value& value, ChaosState& state, NoteReading& reading) {
    if (value.kind != Value::Object) return false;
    // Set before the first notesFromJson call, so that the reading knows the kind of the lines
    // that follow.
    reading.nowReading(NoteListKind::Twist);
    state.base = notesFromJson(value.find("base"), reading);
    state.committed = notesFromJson(value.find("committed"), reading);
    const Value* out = value.find("out");
    state.out.reset();
    if (out && json::isArray(*out)) state.out = notesFromJson(out, reading);
    state.live = flagMember(value, "live");
    readChaosSettings(value.find("set"), state.set);
    state.seed = numberMember(value, "seed", 1);
    const Value* vars = value.find("vars");
    if (vars && vars->kind == Value::Array) {
        // The array may be longer or shorter than the slots: extra entries are ignored, and slots
        // without an entry keep their value.
        const std::size_t count = std::min(vars->items.size(), state.vars.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Value& entry = vars->items[i];
            // Passes over a null or other unusable entry without closing the gap, so later
            // variations stay in their own slots.
            if (entry.kind != Value::Object) continue;
            TwistVariation variation;
            readChaosSettings(entry.find("set"), variation.set);
            variation.seed = numberMember(entry, "seed", 1);
            variation.key = textOr(entry.find("key"), "");
            state.vars[i] = std::move(variation);
        }
    }
    state.undo.clear();
    const Value* undo = value.find("undo");
    if (undo && undo->kind == Value::Array) {
        for (const Value& line : undo->items) state.undo.push_back(notesFromJson(&line, reading));
    }
    state.res.reset();
    const Value* res = value.find("res");
    if (res && res->kind == Value::Object) state.res = reportFromJson(*res, reading);
    return true;
}

}  // namespace lr8::model
