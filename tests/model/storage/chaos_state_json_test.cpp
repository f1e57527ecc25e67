/*
 * Pins down how chaos settings and the state around them turn into JSON and back. Writing is
 * compared as exact text, so member order and omitted members count. Reading is fed documents with
 * gaps and wrong types, which fall back member by member instead of failing. The state nests
 * settings, notes, variations and a report.
 */
#include "model/storage/chaos_state_json.h"

#include <gtest/gtest.h>

#include "model/json_test_text.h"

namespace lr8::model {
namespace {

using json::Value;
using json_test::parse;
using json_test::text;

TEST(ChaosStateJsonTest, DefaultSettingsWriteExactly) {
    // The default listen is true, yet the text has no such member: it is left out at that value,
    // and a missing one reads as true.
    EXPECT_EQ(text(chaosSettingsToJson(ChaosSettings{})),
              R"({"groups":{"rhythm":false,"melody":false,"motif":false},)"
              R"("algo":{"rhythm":"auto","melody":"auto","motif":"auto"},"amount":50,)"
              R"("keep":{"pitch":false,"contour":false,"range":false,"ends":false}})");
}

TEST(ChaosStateJsonTest, SettingsRoundTripAndReadLeniently) {
    ChaosSettings settings;
    settings.groups = {true, false, true};
    settings.algo = {"auto", "stutter", "auto"};
    settings.amount = 73;
    settings.keep = {false, true, true, false};
    settings.listen = false;
    ChaosSettings read;
    ASSERT_TRUE(chaosSettingsFromJson(parse(text(chaosSettingsToJson(settings))), read));
    EXPECT_EQ(text(chaosSettingsToJson(read)), text(chaosSettingsToJson(settings)));
    // Equal texts would not reveal a listen that was never written, as both sides would lack it,
    // so the flag is checked itself.
    EXPECT_FALSE(read.listen);

    // Each member falls back on its own: a 7 for the melody algo gives "auto" while the "echo"
    // beside it is kept, and the string "9" is not converted, so amount is 50. A listen of 1 reads
    // as false, unlike a missing one.
    const struct Case {
        const char* document;
        std::function<void(const ChaosSettings&)> check;
    } cases[] = {
        {R"({"listen": 1})", [](const ChaosSettings& s) { EXPECT_FALSE(s.listen); }},
        {R"({})",
         [](const ChaosSettings& s) {
             EXPECT_TRUE(s.listen);
             EXPECT_EQ(s.amount, 50);
         }},
        {R"({"algo": {"melody": 7, "motif": "echo"}})",
         [](const ChaosSettings& s) {
             EXPECT_EQ(s.algo[kRhythm], "auto");
             EXPECT_EQ(s.algo[kMelody], "auto");
             EXPECT_EQ(s.algo[kMotif], "echo");
         }},
        {R"({"groups": {"motif": 1, "rhythm": true}, "keep": {"ends": true, "pitch": "yes"}, "amount": "9"})",
         [](const ChaosSettings& s) {
             EXPECT_TRUE(s.groups[kRhythm]);
             EXPECT_FALSE(s.groups[kMotif]);
             EXPECT_TRUE(s.keep[kKeepEnds]);
             EXPECT_FALSE(s.keep[kKeepPitch]);
             EXPECT_EQ(s.amount, 50);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // The copy holds amount 73 and listen false, so the 50 and true expected for the empty
        // document cannot be leftovers.
        ChaosSettings s = settings;  // fromJson starts from the defaults
        ASSERT_TRUE(chaosSettingsFromJson(parse(c.document), s));
        c.check(s);
    }
    EXPECT_FALSE(chaosSettingsFromJson(parse("[]"), read));
}

TEST(ChaosStateJsonTest, ReadChaosSettingsOverlaysOnlyNamedMembers) {
    ChaosSettings settings;
    settings.groups = {true, true, true};
    settings.algo[kMelody] = "flip";
    settings.listen = false;
    const Value value = parse(R"({"groups": {"melody": false}})");
    // Unlike chaosSettingsFromJson, this keeps what the document leaves out: rhythm, "flip" and
    // the false listen survive while melody changes.
    readChaosSettings(&value, settings);
    EXPECT_TRUE(settings.groups[kRhythm]);
    EXPECT_FALSE(settings.groups[kMelody]);
    EXPECT_EQ(settings.algo[kMelody], "flip");
    EXPECT_FALSE(settings.listen);
    // A null pointer and an array both count as nothing to overlay, so motif keeps its true.
    readChaosSettings(nullptr, settings);
    const Value array = parse("[1]");
    readChaosSettings(&array, settings);
    EXPECT_TRUE(settings.groups[kMotif]);
}

TEST(ChaosStateJsonTest, StateWithoutReportWritesNullsAndReadsBack) {
    ChaosState state;
    state.base = {Note{0, 1, 60, 1, 0, false, false}};
    state.committed = state.base;
    const Value written = chaosStateToJson(state);
    EXPECT_EQ(text(written), R"({"base":[{"s":0,"l":1,"p":60,"v":1}],"committed":[{"s":0,"l":1,"p":60,"v":1}],)"
                             R"("out":null,"live":false,"set":)" +
                                 text(chaosSettingsToJson(ChaosSettings{})) +
                                 R"(,"seed":1,"vars":[null,null,null,null],"undo":[],"res":null})");
    ChaosState read;
    ASSERT_TRUE(chaosStateFromJson(parse(text(written)), read));
    EXPECT_FALSE(read.res);
    EXPECT_FALSE(read.out);
    EXPECT_EQ(read.base.size(), 1u);
    EXPECT_EQ(text(chaosStateToJson(read)), text(written));
    EXPECT_FALSE(chaosStateFromJson(parse("null"), read));
}

ChaosState stateWithReport(const TwistReport& report) {
    ChaosState state;
    state.res = report;
    return state;
}

TEST(ChaosStateJsonTest, ReportWritesOnlyWhatItHas) {
    TwistReport same;
    same.same = true;
    same.identity = 0.75;  // lost without notes
    ChaosState state = stateWithReport(same);
    EXPECT_EQ(text(*chaosStateToJson(state).find("res")), R"({"same":true,"used":{}})");

    ChaosState read;
    ASSERT_TRUE(chaosStateFromJson(chaosStateToJson(state), read));
    ASSERT_TRUE(read.res);
    EXPECT_TRUE(read.res->same);
    EXPECT_EQ(read.res->identity, 0);
    // These flags are not written as members; reading derives them from whether notes, error and
    // desc exist in the document.
    EXPECT_FALSE(read.res->hasNotes || read.res->hasError || read.res->hasDesc);

    TwistReport report;
    report.hasError = true;
    report.error = "Too few notes here for TWIST IT (it needs at least 3).";
    report.hasNotes = true;
    report.notes = {Note{}};
    report.hasDesc = true;
    report.desc = "Moved two notes.";
    report.identity = 0.5;
    // With rhythm given twice, the later "c" wins but is written in the place of the first, ahead
    // of melody.
    report.used = {{"rhythm", "a"}, {"melody", "b"}, {"rhythm", "c"}};
    state = stateWithReport(report);
    EXPECT_EQ(text(*chaosStateToJson(state).find("res")),
              R"({"error":"Too few notes here for TWIST IT (it needs at least 3).",)"
              R"("notes":[{"s":0,"l":1,"p":0,"v":1}],"desc":"Moved two notes.","identity":0.5,)"
              R"("used":{"rhythm":"c","melody":"b"}})");

    // Presence sets the flags, not type: error 3 gives hasError with an empty text, and a null
    // desc still counts. In used, the value 1 becomes "" and its name stays.
    ASSERT_TRUE(chaosStateFromJson(parse(R"({"res": {"error": 3, "desc": null, "used": {"a": 1, "b": "x"}}})"), read));
    EXPECT_TRUE(read.res->hasError);
    EXPECT_EQ(read.res->error, "");
    EXPECT_TRUE(read.res->hasDesc);
    EXPECT_FALSE(read.res->hasNotes);
    ASSERT_EQ(read.res->used.size(), 2u);
    EXPECT_EQ(read.res->used[0], (std::pair<std::string, std::string>{"a", ""}));
    EXPECT_EQ(read.res->used[1].second, "x");
}

TEST(ChaosStateJsonTest, VariationsAndUndoLinesReadLeniently) {
    ChaosState state;
    // Five variations are given for four slots, so the one with seed 99 is ignored.
    ASSERT_TRUE(
        chaosStateFromJson(parse(R"({"vars": [null, {"seed": 12}, {"set": {"amount": 5}, "key": 4}, {}, {"seed": 99}],)"
                                 R"( "undo": [[{"s": 0}], 3], "out": [], "live": 1})"),
                           state));
    EXPECT_FALSE(state.vars[0]);
    ASSERT_TRUE(state.vars[1]);
    EXPECT_EQ(state.vars[1]->seed, 12);
    EXPECT_EQ(state.vars[1]->key, "");
    EXPECT_EQ(state.vars[1]->set.amount, 50);
    EXPECT_EQ(state.vars[2]->set.amount, 5);
    EXPECT_EQ(state.vars[2]->key, "");
    // An empty object fills its slot with defaults, here seed 1, whereas null leaves the slot
    // unset.
    EXPECT_EQ(state.vars[3]->seed, 1);
    ASSERT_EQ(state.undo.size(), 2u);
    EXPECT_EQ(state.undo[0].size(), 1u);
    // The 3 is no list of notes, but it becomes an empty line instead of being dropped, so the
    // count stays 2.
    EXPECT_TRUE(state.undo[1].empty());
    // An empty array is a present result without notes, distinct from the null written when there
    // is none.
    ASSERT_TRUE(state.out);
    EXPECT_TRUE(state.out->empty());
    EXPECT_FALSE(state.live);
    EXPECT_EQ(chaosStateToJson(state).find("vars")->items.size(), 4u);
}

}  // namespace
}  // namespace lr8::model
