/*
 * Puts one JSON fragment at a time into a project, reads it through projectFromJson and checks the
 * warnings and the drum settings that come out. Bad drum values do not fail the read in these
 * cases: the report stays ok and defaults stand in, with or without a warning. The last test goes
 * the other way and pins the text that projectDrumsToJson gives, down to member order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/project/project_drums.h"
#include "files/project/project_json.h"
#include "support/project_documents.h"

// The "drums" block: mix, eleven voices with their FM settings, the echo map
// and its switch, kit and chip.
namespace lr8::files {
namespace {

using test::freshDocument;
using test::parsed;
using test::rootWith;
using Strings = std::vector<std::string>;

struct Read {
    LoadReport report;
    ProjectDocument::Drums drums;
};

// The document is local, so its drums are copied into the result. The check on ok is an EXPECT
// because a fatal ASSERT needs a function returning void; after a failed read the caller's own
// checks still run.
Read readDrums(const std::string& path, const std::string& json) {
    Read read;
    ProjectDocument out;
    projectFromJson(read.report, rootWith(path, json), freshDocument(), out);
    EXPECT_TRUE(read.report.ok);
    read.drums = out.music.drums;
    return read;
}

TEST(ProjectDrumsTest, WarningPaths) {
    const std::string v = "music.drums.voices.";
    // A block that is no object can warn twice: 3 for the whole drums block is reported as not an
    // object and then as missing, while null is only missing. CY given as null or 3 passes in
    // silence. An algo of 2.5 draws no warning, since it is rounded to 3.
    struct Case {
        const char* path;
        const char* json;
        Strings warnings;
    } cases[] = {
        {"music.drums", "", {"music.drums: missing, default used"}},
        {"music.drums", "null", {"music.drums: missing, default used"}},
        {"music.drums", "3", {"music.drums: not an object, default used", "music.drums: missing, default used"}},
        {"music.drums.voices.CY", "", {v + "CY: missing, default used"}},
        {"music.drums.voices.CY", "null", {}},
        {"music.drums.voices.CY", "3", {}},
        {"music.drums.voices.BD.fm.algo", "5", {v + "BD.fm.algo: out of range, default used"}},
        {"music.drums.voices.BD.fm.algo", "-1", {v + "BD.fm.algo: out of range, default used"}},
        {"music.drums.voices.BD.fm.algo", "2.5", {}},
        {"music.drums.voices.BD.fm.algo", "\"x\"", {v + "BD.fm.algo: not a number, default used"}},
        {"music.drums.voices.SD.params.tone", "true", {v + "SD.params.tone: not a number, default used"}},
        {"music.drums.voices.RD.fm", "[]", {v + "RD.fm: not an object, default used"}},
        {"music.drums.voices.HT.mute", "1", {v + "HT.mute: not true/false, default used"}},
        {"music.drums.mix.volume", "\"70\"", {"music.drums.mix.volume: not a number, default used"}},
        {"music.drums.kit", "{}", {"music.drums.kit: not text, default used"}},
        {"music.drums.chip", "5", {}},
        {"music.drums.echo", "1", {"music.drums.echo: not an object, default used"}},
        {"music.drums.echo",
         R"({"knobDrumEchoFb": "0.5", "knobDrumEchoSize": 2})",
         {"music.drums.echo.knobDrumEchoSize: unknown, left out"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readDrums(c.path, c.json).report.warnings, c.warnings) << c.path << " " << c.json;
    }
}

// Lanes are found by position: BD is 0, SD 1, OH 8 and CY 9. A lane is on the Fm engine when its
// "fm" object was read and on Classic otherwise.
TEST(ProjectDrumsTest, VoicesAreReadOnTheFmEngine) {
    const ProjectDocument::Drums defaults = freshDocument().music.drums;
    const Read missing = readDrums("music.drums.voices.CY", "3");
    EXPECT_EQ(missing.drums.lanes[9].voice.engine, mix::DrumEngine::Classic);

    // One bad member does not cost its neighbours: algo 5 falls back to the default while dec 0.9
    // beside it is taken.
    const Read outOfRange = readDrums("music.drums.voices.BD.fm", R"({"algo": 5, "dec": 0.9})");
    EXPECT_EQ(outOfRange.drums.lanes[0].voice.algo, defaults.lanes[0].voice.algo);
    EXPECT_EQ(outOfRange.drums.lanes[0].voice.engine, mix::DrumEngine::Fm);
    EXPECT_EQ(outOfRange.drums.lanes[0].voice.dec, 0.9);

    EXPECT_EQ(readDrums("music.drums.voices.BD.fm.algo", "2.5").drums.lanes[0].voice.algo, 3);
    EXPECT_EQ(readDrums("music.drums.voices.SD.params.tone", "true").drums.lanes[1].mix.tone, 0.5);

    const Read lane =
        readDrums("music.drums.voices.OH", R"({"params": {"level": 0.5, "send": 0.2}, "mute": true, "solo": true})");
    EXPECT_EQ(lane.drums.lanes[8].mix.level, 0.5);
    EXPECT_EQ(lane.drums.lanes[8].mix.send, 0.2);
    EXPECT_TRUE(lane.drums.lanes[8].mute);
    EXPECT_TRUE(lane.drums.lanes[8].solo);
    EXPECT_EQ(lane.drums.lanes[8].voice.engine, mix::DrumEngine::Classic);  // no "fm" read
}

// Without knobDrumEchoOn the switch follows the wet level: 0.4 gives 1 and 0 gives 0. Once the key
// is present it decides alone, and an unusable "x" reads as 0 instead of falling back to the wet
// level.
TEST(ProjectDrumsTest, EchoWetTurnsTheSwitchOnOnlyWhenTheFileHasNoSwitch) {
    struct Case {
        const char* echo;
        double on, wet, fb;
    } cases[] = {
        {R"({"knobDrumEchoWet": 0.4})", 1, 0.4, 0},
        {R"({"knobDrumEchoWet": 0.4, "knobDrumEchoOn": 0})", 0, 0.4, 0},
        {R"({"knobDrumEchoWet": 0.4, "knobDrumEchoOn": "x"})", 0, 0.4, 0},
        {R"({"knobDrumEchoWet": 0})", 0, 0, 0},
        {R"({"knobDrumEchoFb": "0.5"})", 0, 0, 0},
        {R"({"knobDrumEchoFb": 0.5})", 0, 0, 0.5},
    };
    for (const Case& c : cases) {
        const Read read = readDrums("music.drums.echo", c.echo);
        // at() throws for an absent key, so these lines also prove that the keys exist when the
        // file leaves them out.
        EXPECT_EQ(read.drums.echo.at("knobDrumEchoOn"), c.on) << c.echo;
        EXPECT_EQ(read.drums.echo.at("knobDrumEchoWet"), c.wet) << c.echo;
        EXPECT_EQ(read.drums.echo.at("knobDrumEchoFb"), c.fb) << c.echo;
        EXPECT_EQ(read.drums.echo.size(), 6u);
    }
}

TEST(ProjectDrumsTest, WrittenBlock) {
    ProjectDocument::Drums drums = freshDocument().music.drums;
    // NaN has no JSON spelling; the text below must show it as null.
    drums.echo["knobDrumEchoWow"] = std::nan("");
    const std::string text = json::stringifyJson(projectDrumsToJson(drums), 0);
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind(R"({"mix":{"volume":70,"mute":false,"solo":false},"voices":{"BD":{"params":{"level":1,)"
                         R"("tune":0,"tone":0.5,"decay":0.5,"send":0},"fm":{"algo":0,"pEnv":0,"pTime":0.01,"ratio":1,)"
                         R"("fmAmt":0.3,"fmDec":0.03,"fb":0,"warp":0,"noise":0,"dec":0.5,"drive":0,"blend":0.5},)"
                         R"("mute":false,"solo":false},"SD":)",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(R"(},"RD":{)"), std::string::npos);
    // The closing brace right after the kit shows that a chip left unset is not written at all.
    EXPECT_NE(text.find(R"("echo":{"knobDrumEchoDiv":3,"knobDrumEchoFb":0,"knobDrumEchoOn":0,)"
                        R"("knobDrumEchoTone":0,"knobDrumEchoWet":0,"knobDrumEchoWow":null},"kit":"Lyrane"})"),
              std::string::npos)
        << text;
    drums.chip = parsed(R"({"on": true, "era": 0.5, "bits": 0.33, "rate": 0.3})");
    EXPECT_NE(json::stringifyJson(projectDrumsToJson(drums), 0).find(R"("kit":"Lyrane","chip":{"on":true,)"),
              std::string::npos);

    const Read chip = readDrums("music.drums.chip", R"({"on": true, "odd": 1})");
    EXPECT_EQ(json::stringifyJson(chip.drums.chip, 0), R"({"on":true,"odd":1})");
}

}  // namespace
}  // namespace lr8::files
