/*
 * Builds a pattern's JSON object block by block and reads one back into a pattern the caller has
 * already set up. Reading takes the part, drums, automation, xf and chaos blocks in turn and
 * passes one NoteReading to those that hold note lists, so they share a budget and a tally of
 * notes left out. A pattern held as text is parsed first and then takes the same path. Absence
 * differs by block: without "part" or "drums" the pattern keeps what it had, while automation, xf
 * and chaos are cleared.
 */
#include "model/storage/pattern_json.h"
#include "model/kinds.h"

#include <algorithm>

#include "json/value_budget.h"
#include "model/storage/chaos_state_json.h"
#include "model/storage/json_members.h"
#include "model/storage/note_json.h"

namespace lr8::model {

using json::jsonNumber;
using json::Value;

namespace {

// An absent list is still written, as a default Value that is not an object. The reader refuses it
// and leaves the place unset, which keeps the places in "dumps" aligned.
Value optionalNoteList(const std::optional<NoteList>& list) { return list ? noteListToJson(*list) : Value(); }

Value partToJson(const PatternPart& part) {
    Value object = Value::object();
    object.set("steps", numbersToJson(part.steps));
    object.set("gateLength", jsonNumber(part.gateLength));
    object.set("scale", jsonNumber(part.scale));
    object.set("octaveSpan", jsonNumber(part.octaveSpan));
    object.set("noteOffset", jsonNumber(part.noteOffset));
    object.set("accents", flagsToJson(part.accents));
    object.set("slides", flagsToJson(part.slides));
    object.set("velocities", numbersToJson(part.velocities));
    // The presence of the array carries usesNotes: a part that uses notes but has none writes an
    // empty array, and readPart takes that as true again.
    if (part.usesNotes) object.set("notes", notesToJson(part.notes));
    return object;
}

Value drumsToJson(const std::array<DrumLaneSteps, kDrumLaneCount>& drums) {
    Value object = Value::object();
    for (int i = 0; i < kDrumLaneCount; ++i) {
        // A lane that is not used has no member at all, and readDrums takes the presence of a
        // lane's member as used.
        if (!drums[i].used) continue;
        Value lane = Value::object();
        lane.set("pattern", flagsToJson(drums[i].on));
        lane.set("velocity", numbersToJson(drums[i].velocity));
        object.set(kDrumLaneIds[i], std::move(lane));
    }
    return object;
}

Value automationToJson(const std::vector<AutomationLane>& lanes) {
    Value object = Value::object();
    for (const AutomationLane& lane : lanes) {
        // Starts from a copy of the members automationLaneFromJson did not know, so that they
        // survive a load and a save; the points are then set beside them.
        Value laneObject = lane.extra.kind == Value::Object ? lane.extra : Value::object();
        Value points = jsonArray();
        for (const AutomationPoint& point : lane.points) {
            // A point that is not set still takes its place in the array, because a point's index
            // is its position: with only points 0 and 2 set, the array holds a number, an empty
            // value and a number.
            points.push(point.set ? jsonNumber(point.value) : Value());
        }
        laneObject.set("points", std::move(points));
        object.set(lane.param, std::move(laneObject));
    }
    return object;
}

Value xfToJson(const XfState& xf) {
    Value object = Value::object();
    object.set("density", jsonNumber(xf.density));
    object.set("prob", jsonNumber(xf.prob));
    object.set("seed", jsonNumber(xf.seed));
    if (xf.div > 1) object.set("div", jsonNumber(xf.div));
    if (!xf.divVel.empty()) object.set("divVel", divVelToJson(xf.divVel));
    Value undo = jsonArray();
    for (const NoteList& step : xf.undo) undo.push(noteListToJson(step));
    object.set("undo", std::move(undo));
    object.set(kOriginalNotesMember, optionalNoteList(xf.orig));
    Value dumps = jsonArray();
    // Every place is written, filled or not, since a memory is known by its position alone.
    for (const auto& place : xf.dumps) dumps.push(optionalNoteList(place));
    object.set("dumps", std::move(dumps));
    object.set("pending", optionalNoteList(xf.pending));
    return object;
}

void readPart(const Value& object, PatternPart& part, NoteReading& reading) {
    readNumbers16(object, "steps", part.steps);
    part.gateLength = numberMember(object, "gateLength", 6);
    part.scale = numberMember(object, "scale", 0);
    part.octaveSpan = numberMember(object, "octaveSpan", 4);
    part.noteOffset = numberMember(object, "noteOffset", 0);
    readFlags16(object, "accents", part.accents);
    readFlags16(object, "slides", part.slides);
    readNumbers16(object, "velocities", part.velocities);
    // Cleared before the early return below, so that a part stored without notes does not keep
    // those the caller's pattern came with.
    part.notes.clear();
    const Value* notes = object.find("notes");
    // isArray is used here, not a test for Value::Array, because the list may be a Raw value whose
    // text has not been read yet.
    part.usesNotes = notes && json::isArray(*notes);
    if (!part.usesNotes) return;
    // Has to come before the read, since notesFromJson counts what it leaves out under the kind
    // set at that moment.
    reading.nowReading(NoteListKind::Pattern);
    // Each note gets a shared object of its own, copied from the list just read, so the part
    // shares no note with another pattern.
    for (const Note& note : notesFromJson(notes, reading)) part.notes.push_back(std::make_shared<Note>(note));
}

void readDrums(const Value& object, std::array<DrumLaneSteps, kDrumLaneCount>& drums) {
    for (const json::Member& member : object.members) {
        const int index = drumLaneIndex(member.key);
        // An id that names no known lane gives a negative index and is passed over; without this
        // test it would index outside the array.
        if (index < 0) continue;
        DrumLaneSteps lane;
        // Sets every velocity to 1 before the stored ones are read over it.
        lane.velocity.fill(1);
        readFlags16(member.value, "pattern", lane.on);
        readNumbers16(member.value, "velocity", lane.velocity);
        lane.used = true;
        // The lane is replaced whole, not merged with what the pattern had. Lanes the object does
        // not name stay as they were, and if one is named twice the later member wins.
        drums[index] = lane;
    }
}

AutomationLane automationLaneFromJson(const json::Member& member) {
    AutomationLane lane;
    lane.param = member.key;
    lane.extra = Value::object();
    const Value& value = member.value;
    const Value* points = value.find("points");
    if (points && points->kind == Value::Array) {
        // Bounds the copy by both sizes: a longer stored array loses its tail, and a shorter one
        // leaves the last points as a new lane has them.
        const std::size_t count = std::min(points->items.size(), lane.points.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Value& point = points->items[i];
            // Anything but a number leaves the point as it is in a new lane, so the empty values
            // automationToJson writes do not turn into points with value 0.
            if (point.kind == Value::Number) lane.points[i] = {point.number, true};
        }
    }
    for (const json::Member& other : value.members) {
        // Keeps every other member in its order for automationToJson to write again. "points" is
        // held back because it is built anew from the lane's points.
        if (other.key != "points") lane.extra.members.push_back(other);
    }
    return lane;
}

void readAutomation(const Value* automation, Pattern& pattern) {
    pattern.automation.clear();
    if (!automation) {
        pattern.hasAutomation = false;
        return;
    }
    if (automation->kind != Value::Object) return;
    // Set even when the object has no members, so that an empty automation object is written back
    // as one.
    pattern.hasAutomation = true;
    for (const json::Member& member : automation->members) {
        pattern.automation.push_back(automationLaneFromJson(member));
    }
}

XfState xfFromJson(const Value& object, NoteReading& reading) {
    XfState xf;
    xf.density = numberMember(object, "density", 100);
    xf.prob = 100;
    xf.seed = numberMember(object, "seed", 1);
    xf.div = numberMember(object, "div", 0);
    xf.divVel = divVelFromJson(object.find("divVel"));
    // Each change of kind holds for all lists read until the next one, so these calls must stay
    // directly before the lists they describe. A call moved or dropped would not change the notes
    // read, only the kind their left-out count goes to.
    reading.nowReading(NoteListKind::UndoHistory);
    if (const Value* undo = object.find("undo"); undo && undo->kind == Value::Array) {
        for (const Value& element : undo->items) {
            NoteList step;
            // A step that is not an object is dropped and the later ones move up, unlike the
            // memories below, which keep their positions.
            if (noteListFromJson(element, step, reading)) xf.undo.push_back(std::move(step));
        }
    }
    auto readOptional = [&reading](const Value* value, std::optional<NoteList>& target) {
        // A new list for each call, handed over only when the read succeeds, so a refused value
        // leaves the target empty.
        NoteList list;
        if (value && noteListFromJson(*value, list, reading)) target = std::move(list);
    };
    reading.nowReading(NoteListKind::Original);
    readOptional(object.find(kOriginalNotesMember), xf.orig);
    reading.nowReading(NoteListKind::Memory);
    if (const Value* dumps = object.find("dumps"); dumps && dumps->kind == Value::Array) {
        // Places beyond those a pattern has are ignored; with fewer stored, the remaining ones
        // stay empty.
        const std::size_t count = std::min(dumps->items.size(), xf.dumps.size());
        for (std::size_t i = 0; i < count; ++i) readOptional(&dumps->items[i], xf.dumps[i]);
    }
    // An edit under way keeps the notes before it, its undo step to be.
    reading.nowReading(NoteListKind::UndoHistory);
    readOptional(object.find("pending"), xf.pending);
    return xf;
}

}  // namespace

Value patternToJson(const Pattern& pattern, bool compact) {
    Value object = Value::object();
    object.set("start", jsonNumber(pattern.start));
    object.set("length", jsonNumber(pattern.length));
    object.set("loop", jsonNumber(pattern.loop));
    object.set("direction", jsonNumber(pattern.direction));
    if (!compact) object.set("next", jsonNumber(pattern.next));
    object.set("stepLength", numbersToJson(pattern.stepLength));
    object.set("part", partToJson(pattern.part));
    if (!compact) object.set("drums", drumsToJson(pattern.drums));
    if (pattern.hasAutomation) object.set("automation", automationToJson(pattern.automation));
    if (pattern.xfBlock) object.set("xf", xfToJson(*pattern.xfBlock));
    if (pattern.chaos) object.set("chaos", chaosStateToJson(*pattern.chaos));
    if (pattern.lr8Filled) object.set("lr8Filled", Value(true));
    return object;
}

bool patternFromJson(const Value& value, Pattern& pattern) {
    json::ValueBudget budget;
    NoteReading reading(budget);
    return patternFromJson(value, pattern, reading);
}

bool patternFromJson(const Value& value, Pattern& pattern, NoteReading& reading) {
    // A pattern a large document kept as its text is read now, its note
    // lists (most of it) kept as their text in turn.
    if (value.kind == Value::Raw) {
        // The paths of the lists to leave as Raw text, with "*" standing for any element of an
        // array. It is built once and shared by all calls. A path belongs here only if its reader
        // accepts a Raw value, as notesFromJson does; divVelFromJson, for one, takes a Raw array
        // for no array and returns nothing.
        static const json::TextParts noteLists = {.deferred = {{"part", "notes"},
                                                               {"xf", "undo", "*", "notes"},
                                                               {"xf", kOriginalNotesMember, "notes"},
                                                               {"xf", "dumps", "*", "notes"},
                                                               {"xf", "pending", "notes"},
                                                               {"chaos", "base"},
                                                               {"chaos", "committed"},
                                                               {"chaos", "out"},
                                                               {"chaos", "undo", "*"},
                                                               {"chaos", "res", "notes"}}};
        Value parsed;
        // The parse draws on the same budget as the note lists read after it. The pattern is first
        // touched once the text has parsed, so text that fails leaves it unchanged. No path above
        // names the pattern itself, so the second call gets the parsed value and not Raw text
        // again.
        return json::parseJson(value.text, parsed, nullptr, noteLists, reading.budget()) &&
               patternFromJson(parsed, pattern, reading);
    }
    if (value.kind != Value::Object) return false;
    pattern.start = numberMember(value, "start", 1);
    pattern.length = numberMember(value, "length", 16);
    pattern.loop = numberMember(value, "loop", 0);
    pattern.direction = 3;
    // Falls back to the pattern's own value instead of a constant, so a compact object, which has
    // no "next", keeps what the caller set.
    pattern.next = numberMember(value, "next", pattern.next);
    readNumbers16(value, "stepLength", pattern.stepLength);
    if (const Value* part = value.find("part"); part && part->kind == Value::Object) {
        readPart(*part, pattern.part, reading);
    }
    if (const Value* drums = value.find("drums"); drums && drums->kind == Value::Object) {
        readDrums(*drums, pattern.drums);
    }
    readAutomation(value.find("automation"), pattern);
    // Reset first, so that an object without an "xf" block, or with one of the wrong kind, does
    // not leave the caller's earlier block in place.
    pattern.xfBlock.reset();
    if (const Value* xf = value.find("xf"); xf && xf->kind == Value::Object) {
        pattern.xfBlock = xfFromJson(*xf, reading);
    }
    pattern.chaos.reset();
    if (const Value* chaos = value.find("chaos"); chaos && chaos->kind == Value::Object) {
        // The state is created new and then filled in place, so nothing of an earlier one carries
        // over.
        pattern.chaos.emplace();
        chaosStateFromJson(*chaos, *pattern.chaos, reading);
    }
    pattern.lr8Filled = flagMember(value, "lr8Filled");
    return true;
}

}  // namespace lr8::model
