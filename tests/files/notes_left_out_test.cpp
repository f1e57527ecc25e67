#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/notes_left_out.h"

namespace lr8::files {
namespace {

// The slot as the page names it, whatever the role's case, a slot without a
// role by its number; one line a kind of list cut, in a fixed order.
TEST(NotesLeftOutLines, NameTheSlotAsThePageDoesAndEachListCut) {
    struct Case {
        PageSet shown;
        std::string place;
    };
    const Case cases[] = {
        {{"BASS", 1, 0}, "BASS ORIGINAL P7"},
        {{"chords", 2, 1}, "KEYS CAPTURED P7"},
        {{"Lead", 3, 2}, "LEAD BUILD P7"},
        {{"", 4, 0}, "SLOT 4 ORIGINAL P7"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown.place(7), c.place);

    model::NotesLeftOut leftOut;
    leftOut.add(model::NoteListKind::Twist, 3);
    leftOut.add(model::NoteListKind::Memory, 1);
    std::vector<std::string> lines;
    addNotesLeftOutLines(lines, "PAD ORIGINAL P2", leftOut);
    addNotesLeftOutLines(lines, "PAD ORIGINAL P3", model::NotesLeftOut{});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PAD ORIGINAL P2, its memories: 1 note past 1024, the most a pattern takes, left out",
                         "PAD ORIGINAL P2, its twist lines: 3 notes past 1024, the most a pattern takes, left out"}));
}

}  // namespace
}  // namespace lr8::files
