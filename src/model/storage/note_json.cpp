/*
 * Turns notes, note lists and division velocities into JSON values and back. A list is written
 * through notesText as one Raw text value instead of a tree. Reading tries readNotesText on such
 * text first and, when that refuses, parses the items one by one through a sink on the
 * NoteReading's budget, while a list already held as a tree is walked element by element. The
 * overloads without a NoteReading make one that ends with the call, so a caller who needs the
 * left-out counts or a shared budget must pass its own.
 */
#include "model/storage/note_json.h"

#include <cmath>

#include "model/pattern.h"
#include "model/storage/json_members.h"
#include "model/storage/note_text.h"

namespace lr8::model {

using json::jsonNumber;
using json::Value;

Value noteToJson(const Note& note) {
    Value object = Value::object();
    // Four fixed members plus one for each optional one, the conditions counting as 0 or 1: a note
    // with r of 2 and rec set reserves 6. The members follow the order in which appendNoteText
    // writes and NotesCursor::note expects them, so a change of order or of a condition has to be
    // made in all three.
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
    // The one way to fail, tested before the first write, so a refused value leaves the note as it
    // was.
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

namespace {

// The notes of a list not as the writer writes it, each built on the
// document's budget while the list has room, the rest read past.
class NoteListSink : public json::ItemSink {
public:
    explicit NoteListSink(std::vector<Note>& notes) : notes_(notes) {}

    bool wants(char first) override {
        // An item that is not an object is refused without being counted, as the tree branch of
        // notesFromJson skips it before its bound test: with the list full, 5 adds nothing to
        // past_ and {} adds one.
        if (first != '{') return false;  // only objects are notes
        if (notes_.size() < kPatternNoteLimit) return true;
        ++past_;
        return false;
    }

    void take(Value&& item) override {
        Note note;
        // The result needs no test, since wants lets through only items that open with a brace.
        noteFromJson(item, note);
        notes_.push_back(note);
    }

    std::size_t past() const { return past_; }

private:
    std::vector<Note>& notes_;
    std::size_t past_ = 0;
};

}  // namespace

std::size_t NotesLeftOut::total() const {
    std::size_t sum = 0;
    for (std::size_t count : byKind) sum += count;
    return sum;
}

std::vector<Note> notesFromJson(const Value* value) {
    json::ValueBudget budget;
    NoteReading reading(budget);
    return notesFromJson(value, reading);
}

std::vector<Note> notesFromJson(const Value* value, NoteReading& reading) {
    std::vector<Note> notes;
    // A missing member and a value that is not an array both give an empty list and leave the
    // counts of the reading unchanged.
    if (!value || !json::isArray(*value)) return notes;
    std::size_t past = 0;
    if (value->kind != Value::Raw) {
        for (const Value& element : value->items) {
            Note note;
            if (!noteFromJson(element, note)) continue;
            if (notes.size() < kPatternNoteLimit) {
                notes.push_back(note);
            } else {
                ++past;
            }
        }
    } else if (!readNotesText(value->text, kPatternNoteLimit, notes, past)) {
        // Not as the writer writes it: read as any JSON, one note at a time.
        // A list the budget cannot hold leaves it spent, which the document's
        // reader answers; what was read so far stays.
        NoteListSink sink(notes);
        json::parseJsonItems(value->text, sink, reading.budget());
        // Replaces the count instead of adding to it, as readNotesText may have counted some notes
        // before it met text it refuses. It emptied the list then too, so the sink started from
        // zero.
        past = sink.past();
    }
    reading.leaveOut(past);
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
        // The fraction is cut only after the range test, so 15.9 becomes 15 while -0.5 was refused
        // and not turned into 0. Of two pairs that come to the same index, such as 3.2 and 3.9,
        // the later one wins.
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
    // A div of 0 or 1 is left out and reads back as 0, so a stored 1 does not come back as 1.
    if (list.div > 1) object.set("div", jsonNumber(list.div));
    if (!list.divVel.empty()) object.set("divVel", divVelToJson(list.divVel));
    if (list.hasDir) object.set("dir", jsonNumber(list.dir));
    if (list.t) object.set("t", jsonNumber(*list.t));
    return object;
}

bool noteListFromJson(const Value& value, NoteList& list) {
    json::ValueBudget budget;
    NoteReading reading(budget);
    return noteListFromJson(value, list, reading);
}

bool noteListFromJson(const Value& value, NoteList& list, NoteReading& reading) {
    if (value.kind != Value::Object) return false;
    list.notes = notesFromJson(value.find("notes"), reading);
    list.density = numberMember(value, "density", 100);
    list.prob = 100;
    list.seed = numberMember(value, "seed", 1);
    list.div = numberMember(value, "div", 0);
    list.divVel = divVelFromJson(value.find("divVel"));
    const Value* dir = value.find("dir");
    list.hasDir = dir && dir->kind == Value::Number;
    list.dir = 3;
    const Value* stamp = value.find("t");
    // The list may hold a stamp from earlier use; without the reset it would survive a "t" that is
    // missing or not a number.
    list.t.reset();
    if (stamp && stamp->kind == Value::Number) list.t = stamp->number;
    return true;
}

}  // namespace lr8::model
