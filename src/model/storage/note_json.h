#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "json/value.h"
#include "json/value_budget.h"
#include "model/note.h"
#include "model/note_list.h"

// JSON form of notes, note lists and division velocities.
namespace lr8::model {

// The note lists of a pattern, told apart in what a reading left out: the
// pattern's own notes, its undo history (the steps and the edit under way),
// its memories, its original before recording, and its twist lines.
enum class NoteListKind : std::size_t { Pattern, UndoHistory, Memory, Original, Twist };
inline constexpr std::size_t kNoteListKinds = 5;

// The notes left out past the bound, a count for each kind of list.
struct NotesLeftOut {
    std::array<std::size_t, kNoteListKinds> byKind{};

    std::size_t of(NoteListKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }
    void add(NoteListKind kind, std::size_t notes) { byKind[static_cast<std::size_t>(kind)] += notes; }
    std::size_t total() const;
};

// What the note lists of one document are read on: the document's value
// budget, on which a list not as the writer writes it builds each note it
// keeps as a tree (a list as the writer writes it builds none), and the bound
// of kPatternNoteLimit notes a list (model/pattern.h), past which a list's
// notes are read past and counted here, not kept, under the kind of list
// being read.
class NoteReading {
public:
    explicit NoteReading(json::ValueBudget& budget) : budget_(budget) {}

    json::ValueBudget& budget() { return budget_; }
    // The kind of list the notes read from now on belong to.
    void nowReading(NoteListKind kind) { kind_ = kind; }
    void leaveOut(std::size_t notes) { leftOut_.add(kind_, notes); }
    // The notes left out since the last call; the next list read is a
    // pattern's own again.
    NotesLeftOut takeLeftOut() {
        kind_ = NoteListKind::Pattern;
        return std::exchange(leftOut_, NotesLeftOut{});
    }

private:
    json::ValueBudget& budget_;
    NoteListKind kind_ = NoteListKind::Pattern;
    NotesLeftOut leftOut_;
};

json::Value noteToJson(const Note& note);
// False for a value that is not an object; members fall back one by one.
bool noteFromJson(const json::Value& value, Note& note);

// An array of noteToJson objects, kept as its text (a Raw value, see
// note_text.h): note lists are most of a pattern's text.
json::Value notesToJson(const std::vector<Note>& notes);
json::Value notesToJson(const SharedNotes& notes);
// Every object element read by noteFromJson, up to the bound; empty when not
// an array (a Raw array included). Without a reading, on a budget of its own.
std::vector<Note> notesFromJson(const json::Value* value);
std::vector<Note> notesFromJson(const json::Value* value, NoteReading& reading);

// Stored "prob" and "dir" are deliberately not read back: a snapshot reads
// with prob 100 and direction 3 (hasDir survives).
json::Value noteListToJson(const NoteList& list);
bool noteListFromJson(const json::Value& value, NoteList& list);
bool noteListFromJson(const json::Value& value, NoteList& list, NoteReading& reading);

// [[step index, value], ...] in increasing index order.
json::Value divVelToJson(const DivVelocities& divVel);
// Pairs of exactly two numbers with 0 <= index < 16; others are skipped.
DivVelocities divVelFromJson(const json::Value* value);

}  // namespace lr8::model
