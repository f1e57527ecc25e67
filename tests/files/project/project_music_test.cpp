/*
 * Reads projects whose JSON has been changed in the music block and checks the warnings and the
 * document that results; a few tests check the written JSON instead. Where the source of a value
 * matters, the test passes its own default document with a marked value, which shows up in the
 * result when the reader falls back to it. JSON trees are compared by their compact text, which
 * pins member order as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/project/project_json.h"
#include "files/project/project_music.h"
#include "files/sound/sound_preset.h"
#include "model/storage/pattern_json.h"
#include "support/project_documents.h"

// The "music" block: scalars, loop, key, the slots with their pattern sets
// and FORM, the automation lanes, "random", and the note marks left out.
namespace lr8::files {
namespace {

using test::freshDocument;
using test::parsed;
using test::rootWith;
using Strings = std::vector<std::string>;

struct Read {
    LoadReport report;
    ProjectDocument document;
};

// Tests that must see where a fallback comes from pass their own defaults; the others get a fresh
// document.
Read readRoot(const json::Value& root, const ProjectDocument& defaults = freshDocument()) {
    Read read;
    projectFromJson(read.report, root, defaults, read.document);
    EXPECT_TRUE(read.report.ok);
    return read;
}

TEST(ProjectMusicTest, WarningPathsOfTheMusicBlock) {
    // Paths count slots from 0 and warnings count them from 1, so a change at music.slots.0 is
    // reported as music.slots[1].
    const std::string s1 = "music.slots[1]";
    // Sets given as a list warn twice, first for the wrong type and then as missing. A loop of 7,
    // a sound of 5 and a voice of [1] are passed over in silence. Each automation lane without a
    // text id is reported, so the list of {"id": 5}, 3 and {"mode": "step"} gives the same warning
    // three times.
    struct Case {
        const char* path;
        const char* json;
        Strings warnings;
    } cases[] = {
        {"music.tempo", "\"fast\"", {"music.tempo: not a number, default used"}},
        {"music.chain", "0", {"music.chain: not true/false, default used"}},
        {"music.loop", "7", {}},
        {"music.loop.to", "\"x\"", {"music.loop.to: not a number, default used"}},
        {"music.key", "[]", {"music.key: not an object, default used"}},
        {"music.mix.master", "true", {"music.mix.master: not a number, default used"}},
        {"music.slots.1", "null", {"music.slots[2]: unreadable, default used"}},
        {"music.slots.3", "4", {"music.slots[4]: unreadable, default used"}},
        {"music.slots.0.role", "1", {s1 + ".role: not text, default used"}},
        {"music.slots.0.mix.vol", "\"1\"", {s1 + ".mix.vol: not a number, default used"}},
        {"music.slots.0.sets", "", {s1 + ".sets: missing, default used"}},
        {"music.slots.0.sets", "[]", {s1 + ".sets: not an object, default used", s1 + ".sets: missing, default used"}},
        {"music.slots.0.sets.build", "{}", {s1 + ".sets.build: not a list, default used"}},
        {"music.slots.0.sets.original", "", {}},
        {"music.slots.0.sets.playing", "\"song\"", {s1 + ".sets.playing: \"song\" unknown, ORIGINAL used"}},
        {"music.slots.0.sets.playing", "3", {s1 + ".sets.playing: not text, default used"}},
        {"music.slots.0.sets.form", "1", {s1 + ".sets.form: not an object, default used"}},
        {"music.slots.0.sets.form.segments", "{}", {s1 + ".sets.form.segments: not a list, default used"}},
        {"music.slots.0.sets.recLock", "\"no\"", {s1 + ".sets.recLock: not true/false, default used"}},
        {"music.slots.0.sound", "5", {}},
        {"music.slots.0.sound", R"({"name": "No format"})", {}},
        {"music.slots.0.voice", "[1]", {}},
        {"music.automation", "[]", {"music.automation: not an object, default used"}},
        {"music.automation.lanes", "{}", {"music.automation.lanes: not a list, default used"}},
        {"music.automation.lanes",
         R"([{"id": 5}, 3, {"mode": "step"}])",
         {"music.automation: a lane without an id, left out", "music.automation: a lane without an id, left out",
          "music.automation: a lane without an id, left out"}},
        {"music.automation.lanes", R"([{"id": "knobModWheel", "mode": 2}])", {"lane.mode: not text, default used"}},
        {"music.random", "5", {"music.random: not an object, default used"}},
    };
    for (const Case& c : cases) {
        const Read read = readRoot(rootWith(c.path, c.json));
        EXPECT_EQ(read.report.warnings, c.warnings) << c.path << " " << c.json;
    }
}

// The ends are rounded, held to 1 to 16 and put in order: 12.5 and 3 become 13 and 3 and are
// swapped to 3 and 13, while 16.6 rounds to 17 and is cut to 16. An absent end takes the default,
// here 16.
TEST(ProjectMusicTest, LoopIsRoundedLimitedAndOrdered) {
    struct Case {
        const char* json;
        double from, to;
    } cases[] = {
        {R"({"from": 12.5, "to": 3})", 3, 13},
        {R"({"from": -4, "to": 99})", 1, 16},
        {R"({"from": 5})", 5, 16},
        {R"({"from": 16.4, "to": 16.6})", 16, 16},
        {"7", 1, 16},
    };
    for (const Case& c : cases) {
        const Read read = readRoot(rootWith("music.loop", c.json));
        EXPECT_EQ(read.document.music.loopFrom, c.from) << c.json;
        EXPECT_EQ(read.document.music.loopTo, c.to) << c.json;
    }
}

TEST(ProjectMusicTest, KeyAndScalars) {
    const Read read = readRoot(rootWith("music", R"({"tempo": 133, "clockDiv": 3, "chain": true,
        "key": {"root": 4.5, "scale": -2.5}, "mix": {"master": 55}, "slots": [{}, {}, {}, {}]})"));
    const ProjectDocument::Music& music = read.document.music;
    EXPECT_EQ(music.tempo, 133);
    EXPECT_EQ(music.clockDiv, 3);
    EXPECT_TRUE(music.chain);
    // Halves round away from zero: 4.5 to 5 and -2.5 to -3. A negative scale is kept, not raised
    // to 0.
    EXPECT_EQ(music.keyRoot, 5);
    EXPECT_EQ(music.keyScale, -3);
    EXPECT_EQ(music.master, 55);
}

TEST(ProjectMusicTest, PatternListsAreAlwaysSixteenFreshPatterns) {
    ProjectDocument defaults = freshDocument();
    defaults.music.slots[0].captured[15]->length = 7;  // marks the default's pattern 16
    json::Value root = projectToJson(defaults);
    json::Value& captured = test::memberAt(root, "music.slots.0.sets.captured");
    // Damages one list in three ways: the last pattern is gone, the third is null and the fourth
    // is an empty array.
    captured.items.pop_back();
    captured.items[2] = json::Value();
    captured.items[3].items.clear();
    captured.items[3].kind = json::Value::Array;  // no object either
    const Read read = readRoot(root, defaults);
    const std::string path = "music.slots[1].sets.captured";
    // Warnings come in pattern order with the count last; the missing sixteenth is reported both
    // as a pattern and in the count.
    EXPECT_EQ(read.report.warnings,
              (Strings{path + " pattern 3: unreadable, default used", path + " pattern 4: unreadable, default used",
                       path + " pattern 16: unreadable, default used", path + ": 15 patterns instead of 16"}));
    const model::PatternSet& list = read.document.music.slots[0].captured;
    ASSERT_EQ(list.size(), 16u);
    // The marked length shows that the gap is filled from the defaults passed in.
    EXPECT_EQ(list[15]->length, 7);
    for (int i = 0; i < 16; ++i) {
        // The pointers must differ: a shared pattern would let an edit of the opened project
        // change the defaults.
        EXPECT_NE(list[i], defaults.music.slots[0].captured[i]) << "pattern " << i + 1 << " shared";
    }

    const Read empty = readRoot(rootWith("music.slots.1.sets.original", "[]"));
    // Sixteen unreadable patterns and one warning for the count.
    ASSERT_EQ(empty.report.warnings.size(), 17u);
    EXPECT_EQ(empty.report.warnings.back(), "music.slots[2].sets.original: 0 patterns instead of 16");

    // Elements after the sixteenth are not read.
    json::Value longer = projectToJson(freshDocument());
    json::Value& build = test::memberAt(longer, "music.slots.2.sets.build");
    // Read as a pattern, the 5 would add an unreadable warning; only the count is reported.
    build.push(parsed("5"));
    EXPECT_EQ(readRoot(longer).report.warnings, Strings{"music.slots[3].sets.build: 17 patterns instead of 16"});
}

TEST(ProjectMusicTest, SlotWithoutSetsKeepsTheDefaultsPlayingSetAndLock) {
    ProjectDocument defaults = freshDocument();
    // The root below comes from an unmarked document, so "cap" and the lock can reach the result
    // only through these defaults.
    defaults.music.slots[0].playing = "cap";
    defaults.music.slots[0].recLock = true;
    json::Value root = projectToJson(freshDocument());
    test::removeAt(root, "music.slots.0.sets");
    const Read read = readRoot(root, defaults);
    EXPECT_EQ(read.document.music.slots[0].playing, "cap");
    EXPECT_TRUE(read.document.music.slots[0].recLock);
    EXPECT_EQ(read.document.music.slots[0].original.size(), 16u);
}

TEST(ProjectMusicTest, SoundBlockIsTakenOnlyWhenThePresetReaderAcceptsIt) {
    Sound sound;
    sound.name = "Warm";
    sound.engine = "millie";
    const json::Value good = soundToJson(sound);
    const Read taken = readRoot(rootWith("music.slots.0.sound", json::stringifyJson(good, 0)));
    EXPECT_TRUE(taken.report.warnings.empty());
    EXPECT_EQ(json::stringifyJson(taken.document.music.slots[0].sound, 0), json::stringifyJson(good, 0));

    json::Value nameless = good;
    test::removeAt(nameless, "name");
    std::string message;
    Sound scratch;
    // The preset reader's own message is fetched first, since the project warning must quote it.
    // This also proves that the preset reader refuses a sound without a name.
    ASSERT_FALSE(readSoundPreset(json::stringifyJson(nameless, 0), scratch, &message));
    ProjectDocument defaults = freshDocument();
    defaults.music.slots[0].sound = parsed(R"({"format": "default"})");
    const Read refused = readRoot(rootWith("music.slots.0.sound", json::stringifyJson(nameless, 0)), defaults);
    EXPECT_EQ(refused.report.warnings, Strings{"music.slots[1].sound: " + message + ", the role's first sound used"});
    // The replacement is the default document's sound, unchanged.
    EXPECT_EQ(json::stringifyJson(refused.document.music.slots[0].sound, 0), R"({"format":"default"})");
}

TEST(ProjectMusicTest, FormAndLanesAreRead) {
    // The odd segment kind is kept as it came. Of the 18 entries of renderSig the second is no
    // text; it loses its value but not its place, so "p" is still found at index 15.
    const Read read = readRoot(rootWith("music.slots.1.sets.form", R"({"segments": [{"kind": "odd"}],
        "renderSig": ["a", 2, "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r"],
        "from16": true})"));
    const ProjectDocument::Form& form = read.document.music.slots[1].form;
    EXPECT_EQ(json::stringifyJson(form.segments, 0), R"([{"kind":"odd"}])");
    EXPECT_EQ(form.renderSig[0], "a");
    EXPECT_EQ(form.renderSig[1], "");
    EXPECT_EQ(form.renderSig[15], "p");
    EXPECT_TRUE(form.from16);

    const Read lanes =
        readRoot(rootWith("music.automation.lanes",
                          R"([{"id": "knobModWheel"}, {"id": "x", "mode": "smooth", "hue": 30, "color": "c"}])"));
    ASSERT_EQ(lanes.document.music.lanes.size(), 2u);
    EXPECT_EQ(lanes.document.music.lanes[0].mode, "step");
    EXPECT_EQ(lanes.document.music.lanes[1].hue, 30);
    EXPECT_EQ(lanes.document.music.lanes[1].color, "c");

    // Lanes never come from the default document.
    ProjectDocument defaults = freshDocument();
    // This lane must not reach the result even though the file has no automation to replace it.
    defaults.music.lanes = {{"knobModWheel", "step", "", 0}};
    EXPECT_TRUE(readRoot(rootWith("music.automation", ""), defaults).document.music.lanes.empty());
}

TEST(ProjectMusicTest, NoteMarksAreLeftOutOfTheFileOnly) {
    model::Pattern pattern;
    pattern.part.usesNotes = true;
    model::Note note{0, 1, 60, 1};
    note.rec = true;
    note._fresh = true;
    pattern.part.notes.push_back(std::make_shared<model::Note>(note));
    const std::string written =
        json::stringifyJson(patternListToJson({std::make_shared<model::Pattern>(pattern), nullptr}), 0);
    EXPECT_EQ(written.find("\"rec\""), std::string::npos) << written;
    EXPECT_EQ(written.find("_fresh"), std::string::npos);
    // A null pattern is written as null, which keeps its place in the list.
    EXPECT_EQ(written.substr(written.size() - 6), ",null]");

    // Notes are recognised by their shape at any depth: an object with s, l, p and v loses rec and
    // _fresh and keeps other members such as x. The second object has no v, so it does not count
    // as a note and its rec stays.
    json::Value marks = parsed(R"([{"s": 0, "l": 1, "rec": true, "p": 60, "v": 1, "_fresh": true, "x": 2},
                                   {"s": 0, "l": 1, "p": 60, "rec": true}, {"deep": [{"s":1,"l":1,"p":1,"v":1,"rec":false}]}])");
    stripNoteMarks(marks);
    EXPECT_EQ(
        json::stringifyJson(marks, 0),
        R"([{"s":0,"l":1,"p":60,"v":1,"x":2},{"s":0,"l":1,"p":60,"rec":true},{"deep":[{"s":1,"l":1,"p":1,"v":1}]}])");
}

TEST(ProjectMusicTest, SlotBlocksThatAreNullAreLeftOutAndReadAsTheDefault) {
    ProjectDocument document = freshDocument();
    document.music.slots[0].chip = parsed(R"({"on": true})");
    const json::Value slot = projectSlotToJson(document.music.slots[0]);
    EXPECT_EQ(slot.find("voice"), nullptr);
    ASSERT_NE(slot.find("chip"), nullptr);
    EXPECT_EQ(slot.members[1].key, "chip");

    // The voice is absent from the written project and so comes from these defaults, while the
    // chip is present and comes from the project itself.
    ProjectDocument defaults = freshDocument();
    defaults.music.slots[0].voice = parsed(R"({"poly": false})");
    const Read read = readRoot(projectToJson(document), defaults);
    EXPECT_EQ(json::stringifyJson(read.document.music.slots[0].voice, 0), R"({"poly":false})");
    EXPECT_EQ(json::stringifyJson(read.document.music.slots[0].chip, 0), R"({"on":true})");
}

}  // namespace
}  // namespace lr8::files
