/*
 * Checks the JSON value that projectToSessionValue builds from a project document. Each test takes
 * a fresh document, changes a few music or editor fields, converts it, and then compares the
 * written text or walks the value by key. The comparisons pin the order of the members as well as
 * their values. The last test sets the session form of a pattern list against patternListToJson,
 * which writes the same patterns without their note marks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "files/project/project_music.h"
#include "files/project/project_session_value.h"
#include "support/project_documents.h"

// The project in the shape of the session document.
namespace lr8::files {
namespace {

using test::freshDocument;
using test::parsed;

std::string text(const json::Value& value) { return json::stringifyJson(value, 0); }

TEST(ProjectSessionValueTest, TopLevelMembersInTheSessionReadersKeys) {
    ProjectDocument document = freshDocument();
    // JSON has no way to write NaN, so this tempo has to come out as "bpm":null in the text below.
    document.music.tempo = std::nan("");
    document.music.keyRoot = 4;
    document.editor.activeSlot = 2;
    document.editor.generatorValence = 0.5;
    document.music.lanes = {{"knobModWheel", "smooth", "hsl(10, 72%, 62%)", 10}};
    const json::Value value = projectToSessionValue(document);
    const std::string written = text(value);
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix.
    // Everything after the opening of "slots" is left open, so changes inside the slots don't
    // break this check.
    EXPECT_EQ(written.rfind(R"({"v":1,"activeSlot":2,"bpm":null,"clockDiv":6,"keyRoot":4,"keyScale":0,)"
                            R"("editingSeq":1,"selectedStep":1,"selLo":1,"selHi":1,"playing":false,"drumSync":true,)"
                            R"("gen":{"val":0.5,"en":0},"lanes":[{"id":"knobModWheel","mode":"smooth","hue":10,)"
                            R"x("color":"hsl(10, 72%, 62%)"}],"slots":[)x",
                            0),
              0u)
        << written.substr(0, 300);
    for (const char* absent : {"loopLo", "nextChain", "recMode", "devAmount", "meta", "drums"}) {
        EXPECT_EQ(value.find(absent), nullptr) << absent;
    }
}

TEST(ProjectSessionValueTest, AlwaysFourSlotObjects) {
    ProjectDocument document = freshDocument();
    // Slot 3 gets a null voice, a sound object with nothing but its format, and a number where a
    // list of segments belongs. The slot must still come out with its full set of keys.
    document.music.slots[3].voice = json::Value();
    document.music.slots[3].sound = parsed(R"({"format": "lyrane8.sound"})");
    document.music.slots[3].mute = true;
    document.music.slots[3].playing = "cap";
    document.music.slots[3].form.segments = parsed("5");
    document.editor.view[3] = "build";
    const json::Value value = projectToSessionValue(document);
    const json::Value* slots = value.find("slots");
    ASSERT_EQ(slots->items.size(), 4u);
    const json::Value& slot = slots->items[3];
    std::string keys;
    // Joining the keys in stored order makes one comparison catch a missing, an extra and a moved
    // member.
    for (const json::Member& member : slot.members) keys += member.key + ",";
    EXPECT_EQ(keys, "role,sound,muted,solo,off,vol,single,song,sets,");
    std::string setKeys;
    for (const json::Member& member : slot.find("sets")->members) setKeys += member.key + ",";
    EXPECT_EQ(setKeys, "src,view,captured,build,recLock,segments,renderSig,from16,");
    EXPECT_EQ(slot.find("sets")->find("src")->text, "cap");
    EXPECT_EQ(slot.find("sets")->find("view")->text, "build");
    // The segments were set to the number 5, and a value that is no list is written as an empty
    // one.
    EXPECT_EQ(text(*slot.find("sets")->find("segments")), "[]");
    EXPECT_EQ(slot.find("sets")->find("renderSig")->items.size(), 16u);
    EXPECT_TRUE(slot.find("muted")->boolean);
    EXPECT_EQ(slot.find("song")->items.size(), 16u);
}

TEST(ProjectSessionValueTest, PatternsKeepTheirNoteMarksAndEmptyEntriesAreNull) {
    ProjectDocument document = freshDocument();
    model::Note note{0, 1, 60, 1};
    note.rec = true;
    document.music.slots[0].original[0]->part.usesNotes = true;
    // The shared note is a copy, so rec has to be set before this line to reach the document.
    document.music.slots[0].original[0]->part.notes.push_back(std::make_shared<model::Note>(note));
    document.music.slots[0].build[5] = nullptr;
    const json::Value value = projectToSessionValue(document);
    const json::Value& slot = value.find("slots")->items[0];
    EXPECT_NE(text(slot.find("song")->items[0]).find(R"("rec":true)"), std::string::npos);
    EXPECT_EQ(slot.find("sets")->find("build")->items[5].kind, json::Value::Null);
    // Each pattern is kept as its text, with "next" and "drums".
    const json::Value& first = slot.find("song")->items[0];
    // A Raw value carries finished JSON text and no member tree, which is why the keys are
    // searched for in first.text and not with find().
    EXPECT_EQ(first.kind, json::Value::Raw);
    EXPECT_NE(first.text.find(R"("next":)"), std::string::npos);
    EXPECT_NE(first.text.find(R"("drums":)"), std::string::npos);
    EXPECT_EQ(text(patternListToJson(document.music.slots[0].original)).find(R"("rec")"), std::string::npos);
}

}  // namespace
}  // namespace lr8::files
