#include "model/storage/note_json.h"

#include <cmath>

#include "model/storage/json_members.h"
#include "model/storage/note_text.h"

namespace lr8::model {

using json::jsonNumber;
using json::Value;

Value noteToJson(const Note& note) {
    Value object = Value::object();
    object.members.reserve(4 + (note.r != 0) + note.rec + note._fresh);
    object.set("s", jsonNumber(note.s));
    object.set("l", jsonNumber(note.l));
    object.set("p", jsonNumber(note.p));
    object.set("v", jsonNumber(note.v));
    if (note.r != 0) object.set("r", jsonNumber(note.r));
    if (note.rec) object.set("rec", Value(true));
    if (note._fresh) object.set("_fresh", Value(true));
    return object;
}

bool noteFromJson(const Value& value, Note& note) {
    if (value.kind != Value::Object) return false;
    note.s = numberMember(value, "s", 0);
    note.l = numberMember(value, "l", 1);
    note.p = numberMember(value, "p", 0);
    note.v = numberMember(value, "v", 1);
    note.r = numberMember(value, "r", 0);
    note.rec = flagMember(value, "rec");
    note._fresh = flagMember(value, "_fresh");
    return true;
}

Value rawNotes(std::string text) {
    Value raw;
    raw.kind = Value::Raw;
    raw.text = std::move(text);
    return raw;
}

Value notesToJson(const std::vector<Note>& notes) { return rawNotes(notesText(notes)); }

Value notesToJson(const SharedNotes& notes) { return rawNotes(notesText(notes)); }

std::vector<Note> notesFromJson(const Value* value) {
    std::vector<Note> notes;
    if (!value || !json::isArray(*value)) return notes;
    if (value->kind == Value::Raw) {
        if (std::optional<std::vector<Note>> written = readNotesText(value->text)) return std::move(*written);
        // Not as the writer writes it: read as any JSON.
        Value parsed;
        json::parseJson(value->text, parsed);
        return notesFromJson(&parsed);
    }
    for (const Value& element : value->items) {
        Note note;
        if (noteFromJson(element, note)) notes.push_back(note);
    }
    return notes;
}

Value divVelToJson(const DivVelocities& divVel) {
    Value array = jsonArray();
    for (const auto& [index, velocity] : divVel) {
        Value pair = jsonArray();
        pair.push(Value(static_cast<double>(index)));
        pair.push(jsonNumber(velocity));
        array.push(std::move(pair));
    }
    return array;
}

DivVelocities divVelFromJson(const Value* value) {
    DivVelocities divVel;
    if (!value || value->kind != Value::Array) return divVel;
    for (const Value& pair : value->items) {
        if (pair.kind != Value::Array || pair.items.size() != 2) continue;
        const Value& index = pair.items[0];
        const Value& velocity = pair.items[1];
        if (index.kind != Value::Number || velocity.kind != Value::Number) continue;
        // The range test also refuses NaN before the index becomes an int.
        if (!(index.number >= 0 && index.number < 16)) continue;
        divVel[static_cast<int>(std::trunc(index.number))] = velocity.number;
    }
    return divVel;
}

Value noteListToJson(const NoteList& list) {
    Value object = Value::object();
    object.set("notes", notesToJson(list.notes));
    object.set("density", jsonNumber(list.density));
    object.set("prob", jsonNumber(list.prob));
    object.set("seed", jsonNumber(list.seed));
    if (list.div > 1) object.set("div", jsonNumber(list.div));
    if (!list.divVel.empty()) object.set("divVel", divVelToJson(list.divVel));
    if (list.hasDir) object.set("dir", jsonNumber(list.dir));
    if (list.t) object.set("t", jsonNumber(*list.t));
    return object;
}

bool noteListFromJson(const Value& value, NoteList& list) {
    if (value.kind != Value::Object) return false;
    list.notes = notesFromJson(value.find("notes"));
    list.density = numberMember(value, "density", 100);
    list.prob = 100;
    list.seed = numberMember(value, "seed", 1);
    list.div = numberMember(value, "div", 0);
    list.divVel = divVelFromJson(value.find("divVel"));
    const Value* dir = value.find("dir");
    list.hasDir = dir && dir->kind == Value::Number;
    list.dir = 3;
    const Value* stamp = value.find("t");
    list.t.reset();
    if (stamp && stamp->kind == Value::Number) list.t = stamp->number;
    return true;
}

}  // namespace lr8::model
