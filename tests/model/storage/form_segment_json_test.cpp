/*
 * Checks the JSON of one form entry: its position, kind, source and optional variation with
 * curves. Reading refuses an entry whose position or kind is unusable but repairs lesser members,
 * so the tests look at both the returned flag and what is left in the target. The variation
 * carries chaos settings, whose expected text comes from chaosSettingsToJson.
 */
#include "model/storage/form_segment_json.h"

#include <gtest/gtest.h>

#include "model/storage/chaos_state_json.h"
#include "model/json_test_text.h"

namespace lr8::model {
namespace {

using json::Value;
using json_test::parse;
using json_test::text;

TEST(FormSegmentJsonTest, ReadsPositionsKindsAndSources) {
    // A position loses its fraction before the range 1 to 16 applies: 3.9 gives 3 and 16.5 gives
    // 16, while 17 is refused. A source outside that range becomes 0 and the entry is still
    // accepted.
    const struct Case {
        const char* document;
        bool accepted;
        int at;
        const char* kind;
        int src;
    } cases[] = {
        {R"({"at": 3, "kind": "playback", "src": 5})", true, 3, "playback", 5},
        {R"({"at": 3.9, "kind": "plain"})", true, 3, "plain", 0},
        {R"({"at": 16.5, "kind": "plain"})", true, 16, "plain", 0},
        {R"({"at": 0, "kind": "plain"})", false, 0, "", 0},
        {R"({"at": 17, "kind": "plain"})", false, 0, "", 0},
        {R"({"at": 3, "kind": "PLAIN"})", false, 0, "", 0},
        {R"({"kind": "plain"})", false, 0, "", 0},
        {R"({"at": "3", "kind": "plain"})", false, 0, "", 0},
        {R"({"at": 3, "kind": 1})", false, 0, "", 0},
        {R"([3])", false, 0, "", 0},
        {R"({"at": 3, "kind": "playback", "src": 17})", true, 3, "playback", 0},
        {R"({"at": 3, "kind": "playback", "src": -2})", true, 3, "playback", 0},
        {R"({"at": 3, "kind": "playback", "src": 16.5})", true, 3, "playback", 16},
        {R"({"at": 3, "kind": "playback", "src": 3})", true, 3, "playback", 3},
        {R"({"at": 3, "kind": "playback", "src": "5"})", true, 3, "playback", 0},
        // Numbers that cannot be positions never become one.
        {R"({"at": nan, "kind": "plain"})", false, 0, "", 0},
        {R"({"at": inf, "kind": "plain"})", false, 0, "", 0},
        {R"({"at": -1e300, "kind": "plain"})", false, 0, "", 0},
        {R"({"at": 2, "kind": "plain", "src": nan})", true, 2, "plain", 0},
        {R"({"at": 2, "kind": "plain", "src": 1e300})", true, 2, "plain", 0},
        {R"({"at": 2, "kind": "plain", "src": -inf})", true, 2, "plain", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        FormSegment segment;
        // Marker values: a refused entry must leave both untouched, an accepted one must replace
        // the 9 and clear the seed.
        segment.at = 9;
        segment.seed = 4;
        ASSERT_EQ(formEntryFromJson(parse(c.document), segment), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(segment.at, 9);
            EXPECT_EQ(segment.seed, 4);
            continue;
        }
        EXPECT_EQ(segment.at, c.at);
        EXPECT_EQ(segment.kind, c.kind);
        EXPECT_EQ(segment.src, c.src);
        EXPECT_FALSE(segment.seed || segment.prob || segment.dir || segment.vary);
    }
}

TEST(FormSegmentJsonTest, WritesOnlyPresentMembersAndDropsSeedProbDirOnRead) {
    FormSegment segment;
    segment.at = 3;
    segment.kind = "playback";
    segment.src = 5;
    EXPECT_EQ(text(formEntryToJson(segment)), R"({"at":3,"kind":"playback","src":5})");

    segment.src = 0;
    segment.seed = 42;
    segment.prob = 50;
    segment.dir = 1;
    EXPECT_EQ(text(formEntryToJson(segment)), R"({"at":3,"kind":"playback","seed":42,"prob":50,"dir":1})");
    FormSegment read;
    // The 42, 50 and 1 are written but not taken back, so the entry read here would not write the
    // same text again.
    ASSERT_TRUE(formEntryFromJson(formEntryToJson(segment), read));
    EXPECT_FALSE(read.seed || read.prob || read.dir);
}

TEST(FormSegmentJsonTest, VariationWritesAndReadsItsCurves) {
    FormSegment segment;
    segment.vary.emplace();
    const std::string defaultSet = text(chaosSettingsToJson(ChaosSettings{}));
    // A variation at its defaults writes its set and seed; a false walk and empty curves are left
    // out.
    EXPECT_EQ(text(formEntryToJson(segment)),
              R"({"at":1,"kind":"plain","vary":{"set":)" + defaultSet + R"(,"seed":1}})");

    // Changes through this reference land in the entry written below; it stays valid as long as
    // segment.vary is not reset or replaced.
    FormVary& vary = *segment.vary;
    vary.set.amount = 80;
    vary.seed = 321;
    vary.walk = true;
    vary.energy = {0.5, -1};
    vary.groove = {1};
    FormSegment read;
    ASSERT_TRUE(formEntryFromJson(parse(text(formEntryToJson(segment))), read));
    ASSERT_TRUE(read.vary);
    EXPECT_TRUE(formVaryEquals(*read.vary, vary));

    const struct Case {
        const char* vary;
        // Curve values are limited to -1 to 1 and keep their places: 2, -3, 0.5, "x" becomes 1,
        // -1, 0.5, 0. An object instead of an array gives an empty curve.
        std::vector<double> energy;
        bool walk;
    } cases[] = {
        {R"({"energy": [2, -3, 0.5, "x"]})", {1, -1, 0.5, 0}, false},
        {R"({"walk": 1})", {}, false},
        {R"({"walk": true, "energy": {}})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vary);
        ASSERT_TRUE(
            formEntryFromJson(parse(std::string(R"({"at": 1, "kind": "plain", "vary": )") + c.vary + "}"), read));
        ASSERT_TRUE(read.vary);
        EXPECT_EQ(read.vary->energy, c.energy);
        EXPECT_EQ(read.vary->walk, c.walk);
        // Before the first case read held seed 321 and amount 80, so finding defaults shows that
        // the variation is rebuilt, not merged.
        EXPECT_EQ(read.vary->seed, 1);
        EXPECT_EQ(text(chaosSettingsToJson(read.vary->set)), defaultSet);
    }
    // A variation that is no object is dropped, including the one read held before, while the
    // entry is still accepted.
    ASSERT_TRUE(formEntryFromJson(parse(R"({"at": 1, "kind": "plain", "vary": []})"), read));
    EXPECT_FALSE(read.vary);
}

}  // namespace
}  // namespace lr8::model
