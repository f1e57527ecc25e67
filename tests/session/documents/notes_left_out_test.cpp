#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/load_report.h"
#include "json/value.h"
#include "model/note_list.h"
#include "model/pattern.h"
#include "support/headless_lyrane.h"
#include "support/standard_error_capture.h"

namespace lr8::app {
namespace {

// `count` notes of distinct starts and pitches.
std::vector<model::Note> notes(int count) {
    std::vector<model::Note> made;
    for (int k = 0; k < count; ++k) made.push_back(model::Note{static_cast<double>(k % 16), 0.5, 20.0 + k / 16, 1, 0});
    return made;
}

model::NoteList listOf(int count) {
    model::NoteList list;
    list.notes = notes(count);
    return list;
}

struct Case {
    const char* name;
    int slot;                                       // 0..3
    bool captured;                                  // CAPTURED, else ORIGINAL
    std::function<void(model::Pattern&)> overfill;  // P3 of that set, past 1,024 notes
    std::vector<std::string> said;                  // the lines, in order
};

// Each kind of list of a pattern just past the bound of 1,024 notes, cut as
// the document is read and said by the slot's role, the set and position,
// which list was cut and that list's own count: never the document's place,
// never every list of the pattern added together.
std::vector<Case> cases() {
    const std::string past = " past 1024, the most a pattern takes, left out";
    return {
        {"the pattern",
         1,
         true,
         [](model::Pattern& p) {
             p.part.usesNotes = true;
             for (const model::Note& note : notes(1030)) p.part.notes.push_back(std::make_shared<model::Note>(note));
         },
         {"KEYS CAPTURED P3, the pattern: 6 notes" + past}},
        {"its undo history, two steps and an edit under way",
         1,
         true,
         [](model::Pattern& p) {
             p.xf().undo = {listOf(1030), listOf(1025)};
             p.xf().pending = listOf(1026);
         },
         {"KEYS CAPTURED P3, its undo history: 9 notes" + past}},
        {"a memory",
         2,
         false,
         [](model::Pattern& p) { p.xf().dumps[1] = listOf(1026); },
         {"LEAD ORIGINAL P3, its memories: 2 notes" + past}},
        {"the original before recording",
         3,
         false,
         [](model::Pattern& p) { p.xf().orig = listOf(1025); },
         {"PAD ORIGINAL P3, its original before recording: 1 note" + past}},
        {"the pattern and its undo history at once",
         0,
         false,
         [](model::Pattern& p) {
             p.part.usesNotes = true;
             for (const model::Note& note : notes(1025)) p.part.notes.push_back(std::make_shared<model::Note>(note));
             p.xf().undo = {listOf(1100)};
         },
         {"BASS ORIGINAL P3, the pattern: 1 note" + past, "BASS ORIGINAL P3, its undo history: 76 notes" + past}},
    };
}

// A session whose one pattern is overfilled as the case says.
void overfill(test::HeadlessLyrane& h, const Case& c) {
    Slot& slot = h.app->slots[static_cast<std::size_t>(c.slot)];
    model::PatternSet& set = c.captured ? h.app->ensureSets(slot).captured : slot.original;
    c.overfill(*set[2]);
}

TEST(NotesLeftOut, AProjectOpenedSaysEachListCutByTheSlotsRoleSetAndPosition) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        test::HeadlessLyrane written;
        overfill(written, c);
        test::HeadlessLyrane opening;
        files::LoadReport report;
        const std::string said =
            test::standardErrorOf([&] { report = opening.app->loadProjectText(written.app->projectText()); });
        ASSERT_TRUE(report.ok) << report.errors[0];
        std::vector<std::string> warned;
        std::string told;
        for (const std::string& line : c.said) {
            warned.push_back(line);
            told += line + "\n";
        }
        EXPECT_EQ(report.warnings, warned);
        EXPECT_EQ(said, told);
    }
}

TEST(NotesLeftOut, TheStoredSessionReadAtStartSaysEachListCutTheSameWay) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        test::HeadlessLyrane written;
        overfill(written, c);
        const std::string session = json::stringifyJson(written.app->sessionValue(), 0);
        std::string told;
        for (const std::string& line : c.said) told += "The stored session: " + line + ".\n";
        EXPECT_EQ(test::standardErrorOf([&] {
                      test::HeadlessLyrane started({{Lyrane::kSessionName, session}});
                  }),
                  told);
    }
}

}  // namespace
}  // namespace lr8::app
