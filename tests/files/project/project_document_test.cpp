/*
 * Reads JSON trees with projectFromJson and whole texts with readProjectText, and writes documents
 * back with projectToJson and toText, to pin down what is refused, defaulted, warned about and
 * kept. Many tests take a valid tree from rootWith with one member replaced or removed, and read
 * it over the defaults of freshDocument. A refusal clears ok and leaves the output document as it
 * was, while a bad member further down costs only a warning and its default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files/project/project_json.h"
#include "support/project_documents.h"

// The project text's top: refusals, "meta", "editor", unknown keys kept under
// "extensions", and the compact writer.
namespace lr8::files {
namespace {

using test::freshDocument;
using test::parsed;
using test::rootWith;
using Strings = std::vector<std::string>;

// The report is new on each call, so messages of one read never mix with the next. The caller owns
// out and may pass one that an earlier read has filled.
LoadReport readRoot(const json::Value& root, ProjectDocument& out) {
    LoadReport report;
    projectFromJson(report, root, freshDocument(), out);
    return report;
}

TEST(ProjectDocumentTest, RefusalsGiveOneErrorAndLeaveTheDocumentAlone) {
    const std::string notFormat = "not an Lyrane 8 project (format is not \"lyrane8-project\")";
    // Shared by the rows where the version is absent, text, zero, negative or fractional. 2.5
    // belongs here although it is above 1: only a whole number such as 3 gets the message about a
    // newer format.
    const std::string badVersion = "the project's version is missing or unreadable";
    // The count must be exactly four: a list of three, a list of five and an object are all
    // refused, as is a music member that is absent or no object.
    const std::string noSlots = "the project has no four slots (music.slots)";
    struct Case {
        const char* path;
        const char* json;  // empty: the member is removed
        std::string error;
    } cases[] = {
        {"format", "", notFormat},
        {"format", "\"lyrane8-Project\"", notFormat},
        {"format", "8", notFormat},
        {"version", "", badVersion},
        {"version", "1.5", badVersion},
        {"version", "\"1\"", badVersion},
        {"version", "0", badVersion},
        {"version", "-3", badVersion},
        {"version", "3", "this project was made by a newer Lyrane (format 3); this one reads up to format 1"},
        {"version", "2.5", badVersion},
        {"music", "5", noSlots},
        {"music", "", noSlots},
        {"music.slots", "[{}, {}, {}]", noSlots},
        {"music.slots", "[{}, {}, {}, {}, {}]", noSlots},
        {"music.slots", "{}", noSlots},
    };
    for (const Case& c : cases) {
        ProjectDocument out;
        // A marker to find again after the refusal: had the read begun filling the document before
        // it failed, this name would be gone.
        out.meta.name = "kept";
        const LoadReport report = readRoot(rootWith(c.path, c.json), out);
        EXPECT_FALSE(report.ok) << c.path << " " << c.json;
        // The whole list is compared, so a second error added after the first would fail the row
        // too.
        EXPECT_EQ(report.errors, Strings{c.error}) << c.path << " " << c.json;
        EXPECT_TRUE(report.warnings.empty());
        EXPECT_EQ(out.meta.name, "kept");
    }
    // Valid JSON whose top is a list, number, text or null is turned down before any member is
    // looked at.
    for (const char* root : {"[]", "5", "\"text\"", "null"}) {
        ProjectDocument out;
        EXPECT_EQ(readRoot(parsed(root), out).errors, Strings{"not a project: the file is not a JSON object"});
    }
    ProjectDocument out;
    // An empty object lacks the version and the slots as well, yet only the format is reported: it
    // is checked first and ends the read.
    EXPECT_EQ(readRoot(parsed("{}"), out).errors, Strings{notFormat});
}

TEST(ProjectDocumentTest, TextThatIsNotJsonGivesTheParsersMessage) {
    ProjectDocument out;
    out.meta.name = "kept";
    const LoadReport report = readProjectText("{\"format\": ", freshDocument(), out);
    // Fatal on purpose, because the lines below index errors[0].
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_FALSE(report.ok);
    // rfind with position 0 can match only at the start, so this tests the prefix. The parser's
    // own words between the brackets are left open.
    EXPECT_EQ(report.errors[0].rfind("the file is not readable JSON (", 0), 0u) << report.errors[0];
    EXPECT_EQ(report.errors[0].back(), ')');
    EXPECT_EQ(out.meta.name, "kept");
}

TEST(ProjectDocumentTest, VersionOneWrittenAsOnePointZeroIsRead) {
    ProjectDocument out;
    const std::string text = freshDocument().toText();
    const std::string written = "\"version\":1,";
    const std::size_t at = text.find(written);
    // Must stop the test when the writer spells the version otherwise: the splice below needs a
    // real position, and arithmetic on npos would wrap round to a wrong one.
    ASSERT_NE(at, std::string::npos);
    const std::string asDecimal = text.substr(0, at) + "\"version\":1.0," + text.substr(at + written.size());
    const LoadReport report = readProjectText(asDecimal, freshDocument(), out);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_TRUE(report.warnings.empty());
}

// Each member of the wrong kind keeps its default with one warning; a null
// keeps it silently.
TEST(ProjectDocumentTest, MetaAndEditorWarningPaths) {
    struct Case {
        const char* path;
        const char* json;
        // The exact list expected, empty where the read stays silent. A section of the root is
        // named with a leading dot (".meta"), a member below it by its path ("meta.name"). A model
        // number warns only when it is above the known one: 2 and 4 against 1 do, 0 does not.
        Strings warnings;
    } cases[] = {
        {"meta", "5", {".meta: not an object, default used"}},
        {"editor", "[]", {".editor: not an object, default used"}},
        {"meta.name", "7", {"meta.name: not text, default used"}},
        {"meta.engine", "true", {"meta.engine: not an object, default used"}},
        {"meta.engine.seq", "\"2\"", {"meta.engine.seq: not a number, default used"}},
        {"meta.engine.drums", "2", {"made with a newer drum model (2 > 1): it may sound different here"}},
        {"meta.engine.seq", "4", {"made with a newer sequencer model (4 > 1): it may sound different here"}},
        {"meta.engine.drums", "0", {}},
        {"editor.activeSlot", "\"2\"", {"editor.activeSlot: not a number, default used"}},
        {"editor.activeSlot", "null", {}},
        {"editor.editingSeq", "{}", {"editor.editingSeq: not a number, default used"}},
        {"editor.selection", "1", {"editor.selection: not an object, default used"}},
        {"editor.selection.lo", "true", {"editor.selection.lo: not a number, default used"}},
        {"editor.view", "\"orig\"", {"editor.view: not a list, default used"}},
        {"editor.generator.en", "[1]", {"editor.generator.en: not a number, default used"}},
        {"editor.drumSync", "1", {"editor.drumSync: not true/false, default used"}},
        {"editor.drumSync", "null", {}},
    };
    for (const Case& c : cases) {
        ProjectDocument out;
        const LoadReport report = readRoot(rootWith(c.path, c.json), out);
        EXPECT_TRUE(report.ok) << c.path;
        EXPECT_EQ(report.warnings, c.warnings) << c.path << " " << c.json;
    }
}

TEST(ProjectDocumentTest, MetaIsReadOverTheDefaultsAndTheEngineNumbersAreKept) {
    ProjectDocument out;
    readRoot(rootWith("meta", "5"), out);
    EXPECT_EQ(out.meta.name, "Untitled");

    // The same out is read into again. "engine" gives only drums, so seq has to come out as 1.
    readRoot(rootWith("meta", R"({"name": "Song", "migratedFrom": "old", "engine": {"drums": 2}})"), out);
    EXPECT_EQ(out.meta.name, "Song");
    EXPECT_EQ(out.meta.migratedFrom, "old");
    EXPECT_EQ(out.meta.drums, 2);
    EXPECT_EQ(out.meta.seq, 1);
    // The file's drum number 2 is written back as it was read, although the defaults hold 1;
    // saving does not relabel the project.
    EXPECT_NE(out.toText().find(R"("engine":{"drums":2,"seq":1})"), std::string::npos);

    // Numbers come from the file alone: a meta without "engine" means 1 and 1.
    ProjectDocument defaults = freshDocument();
    // Zeros make the source visible: if the missing numbers were taken from the defaults, the
    // checks below would find 0 instead of 1.
    defaults.meta.drums = 0;
    defaults.meta.seq = 0;
    LoadReport report;
    projectFromJson(report, rootWith("meta.engine", ""), defaults, out);
    EXPECT_EQ(out.meta.drums, 1);
    EXPECT_EQ(out.meta.seq, 1);
    // The assumed 1 and 1 are above the zeros in these defaults, and two warnings come back. Over
    // defaults of 1, numbers that are absent give none.
    EXPECT_EQ(report.warnings.size(), 2u);
}

TEST(ProjectDocumentTest, EditorValues) {
    struct Case {
        const char* json;
        int activeSlot;
    } slots[] = {{"2.5", 3}, {"2.4", 2}, {"7", 0}, {"-1", 0}, {"3", 3}, {"1e300", 0}};
    // Fractions are rounded, 2.5 to 3 and 2.4 to 2. A value outside 0 to 3 falls back to slot 0
    // and is not pulled to the nearest end: 7 gives 0, not 3.
    for (const Case& c : slots) {
        ProjectDocument out;
        readRoot(rootWith("editor.activeSlot", c.json), out);
        EXPECT_EQ(out.editor.activeSlot, c.activeSlot) << c.json;
    }
    ProjectDocument out;
    const LoadReport report = readRoot(rootWith("editor.view", R"(["build", 1, "song", "cap", "orig"])"), out);
    EXPECT_TRUE(report.warnings.empty());
    // Entries are judged one by one: the number 1 and the unknown "song" become "orig", "build"
    // and "cap" stay in their places, and the fifth entry is dropped. None of this warns.
    EXPECT_EQ(out.editor.view, (std::array<std::string, 4>{"build", "orig", "orig", "cap"}));

    // Each value here differs from its default, so a member the reader skipped would show up
    // below.
    readRoot(rootWith("editor", R"({"editingSeq": 5, "selectedStep": 9, "selection": {"lo": 2, "hi": 6},
                                   "generator": {"val": -0.5, "en": 0.25}, "drumSync": false})"),
             out);
    EXPECT_EQ(out.editor.editingSeq, 5);
    EXPECT_EQ(out.editor.selectedStep, 9);
    EXPECT_EQ(out.editor.selectionLo, 2);
    EXPECT_EQ(out.editor.selectionHi, 6);
    EXPECT_EQ(out.editor.generatorValence, -0.5);
    EXPECT_EQ(out.editor.generatorEnergy, 0.25);
    EXPECT_FALSE(out.editor.drumSync);
}

TEST(ProjectDocumentTest, UnknownTopLevelKeysAreKeptUnderExtensionsAndWrittenThere) {
    // "future" stands both here and at the top, to show which of the two wins.
    json::Value root = rootWith("extensions", R"({"older": 1, "future": "was here", "last": true})");
    root.set("future", parsed("[1, {\"a\": 2}]"));
    root.set("zeta", parsed("null"));
    ProjectDocument out;
    const LoadReport report = readRoot(root, out);
    EXPECT_TRUE(report.ok);
    // Only keys found at the top are reported; "older" and "last", already under "extensions",
    // pass without a warning.
    EXPECT_EQ(report.warnings, (Strings{"\"future\": not known to this Lyrane, kept as it is",
                                        "\"zeta\": not known to this Lyrane, kept as it is"}));
    const json::Value written = projectToJson(out);
    EXPECT_EQ(written.find("future"), nullptr);
    // The top's "future" replaces the older value but keeps its position between "older" and
    // "last", while "zeta" is new and goes to the end. Its null is kept as a value, not treated as
    // absent.
    EXPECT_EQ(json::stringifyJson(*written.find("extensions"), 0),
              R"({"older":1,"future":[1,{"a":2}],"last":true,"zeta":null})");

    // An "extensions" that is no object is dropped silently.
    const LoadReport dropped = readRoot(rootWith("extensions", "[1]"), out);
    EXPECT_TRUE(dropped.warnings.empty());
    // out still held the members of the read before, so an empty object also shows that nothing is
    // carried over from one read to the next.
    EXPECT_EQ(json::stringifyJson(*out.extensions, 0), "{}");
}

// A copy's own members ("lyrane8." and a name: the recovery copy's work
// count, what else a copy says of itself) are no part of the project: read
// without a word and kept nowhere, neither from the top nor from the
// "extensions" a project saved by an earlier version carried them in.
TEST(ProjectDocumentTest, ACopysOwnMembersAreDroppedWithoutAWord) {
    json::Value root = rootWith("extensions", R"({"lyrane8.workCount": "9", "older": 1})");
    root.set("lyrane8.workCount", parsed(R"("42")"));
    root.set("lyrane8.anyOther", parsed("[1]"));
    // Has no dot and no name after it, so it is treated like other unknown keys and moves under
    // "extensions".
    root.set("lyrane8", parsed("2"));
    ProjectDocument out;
    const LoadReport report = readRoot(root, out);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.warnings, (Strings{"\"lyrane8\": not known to this Lyrane, kept as it is"}))
        << "only a key of the copies' form is theirs";
    // Searching the whole written text covers the top and "extensions" at once.
    const std::string written = json::stringifyJson(projectToJson(out), 0);
    EXPECT_EQ(written.find("workCount"), std::string::npos);
    EXPECT_EQ(written.find("anyOther"), std::string::npos);
    EXPECT_EQ(json::stringifyJson(*out.extensions, 0), R"({"older":1,"lyrane8":2})");
}

TEST(ProjectDocumentTest, WriterIsCompactAndInTheFormatsOrder) {
    ProjectDocument document = freshDocument();
    const std::string text = document.toText();
    // Holds for the whole text only because no value in a fresh document contains a space; a name
    // such as "My song" would put one in.
    EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos);
    EXPECT_EQ(text.rfind(R"({"format":"lyrane8-project","version":1,"meta":{"name":"Untitled","created":"",)"
                         R"("modified":"","app":"","engine":{"drums":1,"seq":1}},"music":{"tempo":120,)",
                         0),
              0u)
        << text.substr(0, 200);
    EXPECT_NE(text.find(R"("editor":{"activeSlot":0,"editingSeq":1,"selectedStep":1,"selection":{"lo":1,"hi":1},)"
                        R"("view":["orig","orig","orig","orig"],"generator":{"val":0,"en":0},"drumSync":true},)"
                        R"("extensions":{}})"),
              std::string::npos);
    // The member is left out while there is nothing to say, and once set it comes last in "meta",
    // after "engine".
    EXPECT_EQ(text.find("migratedFrom"), std::string::npos);
    document.meta.migratedFrom = "v2";
    EXPECT_NE(document.toText().find(R"("seq":1},"migratedFrom":"v2"})"), std::string::npos);
}

TEST(ProjectDocumentTest, NonFiniteNumbersAreWrittenAsNullAndReadAsTheDefault) {
    ProjectDocument document = freshDocument();
    document.music.tempo = std::nan("");
    // JSON has no spelling for NaN or infinity, so both must turn into null for the text to stay
    // readable.
    document.editor.selectionHi = std::numeric_limits<double>::infinity();
    const std::string text = document.toText();
    EXPECT_NE(text.find(R"("tempo":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("hi":null)"), std::string::npos);
    ProjectDocument out;
    const LoadReport report = readProjectText(text, freshDocument(), out);
    EXPECT_TRUE(report.ok);
    // Null keeps the default silently, so the tempo returns as 120 and the selection's end as 1
    // with no warning to explain the change.
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(out.music.tempo, 120);
    EXPECT_EQ(out.editor.selectionHi, 1);
}

TEST(ProjectDocumentTest, RichDocumentRoundTripsToTheSameText) {
    ProjectDocument document = freshDocument();
    // Both model numbers stay at 1, since a higher one would add a warning and the test expects
    // none.
    document.meta = {"Song", "2026-01-01", "2026-02-02", "app 1", "older", 1, 1};
    document.music.tempo = 97.5;
    document.music.clockDiv = 3;
    document.music.keyRoot = 5;
    document.music.keyScale = 2;
    document.music.chain = true;
    document.music.loopFrom = 3;
    document.music.loopTo = 9;
    document.music.master = 80;
    document.music.lanes = {{"knobModWheel", "smooth", "hsl(40, 72%, 62%)", 40}};
    document.music.random = parsed(R"({"seed": [1, 2]})");
    document.music.drums.chip = parsed(R"({"on": true, "era": 0.5, "bits": 0.2, "rate": 0.3})");
    document.music.drums.lanes[3].voice.algo = 2;
    document.music.drums.lanes[3].voice.engine = mix::DrumEngine::Fm;
    document.music.drums.lanes[3].mute = true;
    auto& slot = document.music.slots[2];
    slot.voice = parsed(R"({"poly": false})");
    slot.vol = 0.75;
    slot.solo = true;
    slot.playing = "build";
    slot.recLock = true;
    slot.form.segments = parsed(R"([{"at": 2, "kind": "playback", "src": 1}])");
    slot.form.renderSig[4] = "sig";
    slot.form.from16 = true;
    // Goes through the pattern's pointer, as the build line below does, so freshDocument must
    // already have put patterns in these places.
    slot.captured[4]->part.usesNotes = true;
    slot.captured[4]->part.notes.push_back(std::make_shared<model::Note>(model::Note{1, 2, 60, 0.5}));
    slot.build[15]->drums[2].used = true;
    document.editor.activeSlot = 2;
    document.editor.view = {"cap", "orig", "build", "orig"};
    document.extensions = parsed(R"({"later": {"x": 1}})");

    const std::string text = document.toText();
    ProjectDocument out;
    const LoadReport report = readProjectText(text, freshDocument(), out);
    EXPECT_TRUE(report.ok);
    // The streamed part is evaluated only when the check fails, so warnings[0] is read only if
    // there is one.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings[0];
    // Comparing texts covers nested values and member order in one step: what the reader loses or
    // changes on the way gives a different second text.
    EXPECT_EQ(out.toText(), text);
}

}  // namespace
}  // namespace lr8::files
