#include "model/storage/note_text.h"

#include <cmath>

#include "json/number_text.h"

namespace lr8::model {
namespace {

void appendMember(std::string& out, const char* key, double value) {
    out += key;
    if (std::isfinite(value)) {
        json::appendNumberText(out, value);
    } else {
        out += "null";
    }
}

template <typename Notes, typename Deref>
std::string arrayText(const Notes& notes, Deref note) {
    std::string out = "[";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i != 0) out += ',';
        appendNoteText(out, note(notes[i]));
    }
    out += ']';
    // Note lists are most of a large document's text and are held until it
    // is written: at their size, not at what growing them left over.
    out.shrink_to_fit();
    return out;
}

// Reads the writer's text at a cursor; any step it does not find makes the
// whole text fall back to the JSON reader.
class NotesCursor {
public:
    explicit NotesCursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool word(std::string_view expected) {
        if (static_cast<std::size_t>(end_ - p_) < expected.size() || std::string_view(p_, expected.size()) != expected)
            return false;
        p_ += expected.size();
        return true;
    }

    // A number in JSON's grammar, read as the JSON reader reads it.
    bool number(double& value) { return json::readPlainNumber(p_, end_, value); }

    bool note(Note& note) {
        if (!(word("{\"s\":") && number(note.s) && word(",\"l\":") && number(note.l) && word(",\"p\":") &&
              number(note.p) && word(",\"v\":") && number(note.v)))
            return false;
        if (word(",\"r\":") && !number(note.r)) return false;
        note.rec = word(",\"rec\":true");
        note._fresh = word(",\"_fresh\":true");
        return word("}");
    }

    bool atEnd() const { return p_ == end_; }

private:
    const char* p_;
    const char* end_;
};

}  // namespace

void appendNoteText(std::string& out, const Note& note) {
    appendMember(out, "{\"s\":", note.s);
    appendMember(out, ",\"l\":", note.l);
    appendMember(out, ",\"p\":", note.p);
    appendMember(out, ",\"v\":", note.v);
    if (note.r != 0) appendMember(out, ",\"r\":", note.r);
    if (note.rec) out += ",\"rec\":true";
    if (note._fresh) out += ",\"_fresh\":true";
    out += '}';
}

std::string notesText(const std::vector<Note>& notes) {
    return arrayText(notes, [](const Note& note) -> const Note& { return note; });
}

std::string notesText(const SharedNotes& notes) {
    return arrayText(notes, [](const NotePtr& note) -> const Note& { return *note; });
}

bool readNotesText(std::string_view text, std::size_t most, std::vector<Note>& notes, std::size_t& past) {
    NotesCursor cursor(text);
    notes.clear();
    past = 0;
    const auto refuse = [&notes] {
        notes.clear();
        return false;
    };
    if (!cursor.word("[")) return refuse();
    if (!cursor.word("]")) {
        do {
            Note note;
            if (!cursor.note(note)) return refuse();
            if (notes.size() < most) {
                notes.push_back(note);
            } else {
                ++past;
            }
        } while (cursor.word(","));
        if (!cursor.word("]")) return refuse();
    }
    if (!cursor.atEnd()) return refuse();
    return true;
}

}  // namespace lr8::model
