#include "model/storage/note_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "json/value.h"
#include "json/value_budget.h"
#include "model/pattern.h"
#include "model/storage/note_json.h"

namespace lr8::model {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Numbers of every sort a note may hold, the ones JSON cannot write too.
double anyNumber(std::mt19937& rng) {
    static const double special[] = {
        0, -0.0, 1, -1, 0.5, 1.0 / 3, 127, 2.5e-310, 1e21, 1e-7, 123456789.125, std::nan(""), kInf, -kInf};
    std::uniform_int_distribution<int> pick(0, 19);
    const int k = pick(rng);
    if (k < 14) return special[k];
    return std::uniform_real_distribution<double>(-200, 200)(rng);
}

// The field by field sameness of two notes, a NaN the same as a NaN.
bool same(double a, double b) { return a == b ? std::signbit(a) == std::signbit(b) : std::isnan(a) && std::isnan(b); }
bool same(const Note& a, const Note& b) {
    return same(a.s, b.s) && same(a.l, b.l) && same(a.p, b.p) && same(a.v, b.v) && same(a.r, b.r) && a.rec == b.rec &&
           a._fresh == b._fresh;
}

// Written straight from the notes, a note list is the text of its tree of
// noteToJson objects; read back without a tree, it gives what the JSON
// reader gives (a list with a number JSON writes as null falls back to it).
TEST(NoteText, WritesAndReadsAsTheTreeOfNoteObjects) {
    std::mt19937 rng(8402);
    for (int round = 0; round < 300; ++round) {
        std::vector<Note> notes(static_cast<std::size_t>(round % 7));
        for (Note& note : notes) {
            note = {anyNumber(rng), anyNumber(rng), anyNumber(rng), anyNumber(rng), anyNumber(rng)};
            note.rec = rng() % 3 == 0;
            note._fresh = rng() % 4 == 0;
        }
        json::Value tree;
        tree.kind = json::Value::Array;
        for (const Note& note : notes) tree.push(noteToJson(note));
        const std::string written = notesText(notes);
        ASSERT_EQ(written, json::stringifyJson(tree, 0)) << "round " << round;

        json::Value parsed;
        ASSERT_TRUE(json::parseJson(written, parsed));
        const std::vector<Note> generic = notesFromJson(&parsed);
        json::Value kept;
        kept.kind = json::Value::Raw;
        kept.text = written;
        const std::vector<Note> read = notesFromJson(&kept);
        ASSERT_EQ(read.size(), generic.size());
        for (std::size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(same(read[i], generic[i])) << "round " << round;
    }
}

// Only the writer's own text is read without a tree; any other JSON is left
// to the JSON reader, which reads it by the note rules.
TEST(NoteText, AnyOtherTextIsLeftToTheJsonReader) {
    struct Case {
        const char* text;
        bool read;  // without a tree
    };
    const Case cases[] = {
        {R"([])", true},
        {R"([{"s":1,"l":2,"p":60,"v":0.5}])", true},
        {R"([{"s":1,"l":2,"p":60,"v":0.5,"r":3,"rec":true,"_fresh":true}])", true},
        {R"([ {"s":1,"l":2,"p":60,"v":0.5}])", false},
        {R"([{"l":2,"s":1,"p":60,"v":0.5}])", false},
        {R"([{"s":1,"l":2,"p":60}])", false},
        {R"([{"s":null,"l":2,"p":60,"v":0.5}])", false},
        {R"([{"s":1,"l":2,"p":60,"v":0.5,"rec":false}])", false},
        {R"([{"s":1,"l":2,"p":60,"v":0.5,"x":1}])", false},
        {R"([{"s":+1,"l":2,"p":60,"v":0.5}])", false},
        {R"([{"s":1e400,"l":2,"p":60,"v":0.5}])", false},
        {R"([{"s":1,"l":2,"p":60,"v":0.5}] )", false},
        {R"([3])", false},
    };
    for (const Case& c : cases) {
        std::vector<Note> withoutTree;
        std::size_t past = 0;
        EXPECT_EQ(readNotesText(c.text, kPatternNoteLimit, withoutTree, past), c.read) << c.text;
        json::Value parsed;
        ASSERT_TRUE(json::parseJson(c.text, parsed)) << c.text;
        json::Value kept;
        kept.kind = json::Value::Raw;
        kept.text = c.text;
        const std::vector<Note> generic = notesFromJson(&parsed), read = notesFromJson(&kept);
        ASSERT_EQ(read.size(), generic.size()) << c.text;
        for (std::size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(same(read[i], generic[i])) << c.text;
    }
}

}  // namespace
}  // namespace lr8::model

namespace lr8::model {
namespace {

// A JSON array of `count` copies of `note`, `separator` between them.
std::string noteArray(const std::string& note, std::size_t count, const std::string& separator = ",") {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i ? separator : "") + note;
    return text + "]";
}

// A note list keeps its first 1,024 notes in whatever form it comes, reads
// past the rest and counts them; only a list not as the writer writes it
// builds trees, on the reading's budget, and only of the notes it keeps.
TEST(NoteListBound, AListKeepsItsFirst1024NotesInEveryForm) {
    struct Form {
        const char* name;
        std::string note;
        std::string separator;
        bool raw;
        std::size_t valuesPerNote;  // what a kept note costs the budget
    };
    const Form forms[] = {
        {"as the writer writes it", R"({"s":3,"l":1,"p":60,"v":0.5})", ",", true, 0},
        {"with blanks", R"({"s": 3, "l": 1, "p": 60, "v": 0.5})", ", ", true, 5},
        {"the least that reads as a note", "{}", ",", true, 1},
        {"among other items", "{}", R"(,7,"x",[1],)", true, 1},
        {"a tree already built", R"({"s":3,"l":1,"p":60,"v":0.5})", ",", false, 0},
    };
    for (const Form& form : forms) {
        for (const std::size_t count : {std::size_t{1024}, std::size_t{1030}}) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(count));
            json::Value list;
            if (form.raw) {
                list.kind = json::Value::Raw;
                list.text = noteArray(form.note, count, form.separator);
            } else {
                ASSERT_TRUE(json::parseJson(noteArray(form.note, count), list));
            }
            json::ValueBudget budget;
            NoteReading reading(budget);
            const std::vector<Note> notes = notesFromJson(&list, reading);
            ASSERT_EQ(notes.size(), kPatternNoteLimit);
            EXPECT_EQ(notes.back().s, form.note == "{}" ? 0 : 3);
            EXPECT_EQ(reading.takeLeftOut().of(NoteListKind::Pattern), count - kPatternNoteLimit);
            EXPECT_EQ(budget.taken(), kPatternNoteLimit * form.valuesPerNote);
        }
    }
    // Past the budget the list stops, the budget spent for its reader to answer.
    json::Value many;
    many.kind = json::Value::Raw;
    many.text = noteArray("{}", 100);
    json::ValueBudget small(40);
    NoteReading reading(small);
    EXPECT_EQ(notesFromJson(&many, reading).size(), 40u);
    EXPECT_TRUE(small.spent());
}

}  // namespace
}  // namespace lr8::model
