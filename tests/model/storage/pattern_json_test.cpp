/*
 * Checks how patterns are written as JSON by patternToJson and read back by patternFromJson, in
 * the full and the compact form. Hand-written documents pin down the exact text and what each
 * wrong or absent member reads as; a seeded filler then makes whole patterns for round trips.
 * Those trips compare texts: a pattern is written, read into a fresh pattern of the same index,
 * and set against a copy of the original adjusted for what the format drops or resets. Several
 * tests read a document twice, once as a parsed tree and once as raw text, and want the same
 * pattern from both.
 */
#include "model/storage/pattern_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "json/value.h"
#include "model/json_test_text.h"

namespace lr8::model {
namespace {

using json::Value;
using json_test::parse;
using json_test::text;

// Overloads the text() taken from json_test, so a pattern and a JSON value print under one name.
std::string text(const Pattern& pattern, bool compact = false) { return text(patternToJson(pattern, compact)); }

// Reads a pattern text into a fresh pattern 1.
Pattern readPattern(const std::string& document) {
    // EXPECT and not ASSERT, since an ASSERT returns without a value and this function has one to
    // return. A refused document is reported and the caller's checks still run on the pattern.
    Pattern pattern = *makePattern(0);
    EXPECT_TRUE(patternFromJson(parse(document), pattern));
    return pattern;
}

// A pattern text as a large document keeps it: read whole when it is read.
Value kept(const std::string& document) {
    Value raw;
    raw.kind = Value::Raw;
    raw.text = document;
    return raw;
}

// The element goes in as raw JSON text: "0" gives [0,0,...,0], while a string element would have
// to bring its own quotes.
std::string sixteen(const std::string& element) {
    std::string out = "[";
    for (int i = 0; i < 16; ++i) out += (i ? "," : "") + element;
    return out + "]";
}

// The texts are compared whole, so a member that moves fails the test as surely as one that
// changes. The compact form leaves out "next" and "drums" but still writes an empty "automation".
TEST(PatternJsonTest, DefaultPatternWritesFixedMembersInOrder) {
    const std::string part =
        "\"part\":{\"steps\":" + sixteen("255") +
        ",\"gateLength\":6,\"scale\":0,\"octaveSpan\":4,\"noteOffset\":0,\"accents\":" + sixteen("false") +
        ",\"slides\":" + sixteen("false") + ",\"velocities\":" + sixteen("1") + "}";
    const std::string head = "{\"start\":1,\"length\":16,\"loop\":0,\"direction\":3,";
    const std::string steps = "\"stepLength\":" + sixteen("0") + ",";
    // Index 4 gives a "next" of 5: by default a pattern is followed by the one after it, counted
    // from 1.
    const Pattern pattern = *makePattern(4);

    EXPECT_EQ(text(pattern), head + "\"next\":5," + steps + part + ",\"drums\":{},\"automation\":{}}");
    EXPECT_EQ(text(pattern, true), head + steps + part + ",\"automation\":{}}");
}

TEST(PatternJsonTest, RefusesValuesThatAreNotObjects) {
    for (const char* document : {"null", "[]", "3", "\"x\"", "true"}) {
        Pattern pattern = *makePattern(2);
        // Differs from the default loop of 0, so a refusal that had first reset the pattern would
        // show.
        pattern.loop = 4;
        EXPECT_FALSE(patternFromJson(parse(document), pattern)) << document;
        EXPECT_EQ(pattern.loop, 4);
    }
}

TEST(PatternJsonTest, MembersFallBackOneByOne) {
    // One document per case, checked on the pattern read into pattern 1.
    const struct Case {
        const char* name;
        const char* document;
        std::function<void(const Pattern&)> check;
    } cases[] = {
        {"direction is always forward", R"({"direction": 0})", [](const Pattern& p) { EXPECT_EQ(p.direction, 3); }},
        {"number members fall back to fixed defaults", R"({"start": "5", "length": null, "loop": 2, "next": "x"})",
         [](const Pattern& p) {
             // The string "5" is not converted to a number: start becomes 1, and the null length
             // becomes 16. The valid loop between them is still read, since a bad member spoils
             // only itself.
             EXPECT_EQ(p.start, 1);
             EXPECT_EQ(p.length, 16);
             EXPECT_EQ(p.loop, 2);
             EXPECT_EQ(p.next, 1);
         }},
        {"stepLength entries by kind", R"({"stepLength": [2, true, "x"]})",
         [](const Pattern& p) {
             // A number is kept and true counts as 1, while a string, like an entry beyond the end
             // of the array, gives 0.
             EXPECT_EQ(p.stepLength[0], 2);
             EXPECT_EQ(p.stepLength[1], 1);
             EXPECT_EQ(p.stepLength[2], 0);
             EXPECT_EQ(p.stepLength[15], 0);
         }},
        {"accent flags by kind", R"({"part": {"accents": [1, 0, "x", null, true]}})",
         [](const Pattern& p) {
             // A number other than 0 counts as true here. The sixth flag lies past the end of the
             // document's array and reads as false.
             const bool expected[] = {true, false, false, false, true, false};
             for (int i = 0; i < 6; ++i) EXPECT_EQ(p.part.accents[i], expected[i]) << i;
         }},
        {"part members",
         R"({"part": {"steps": [1, 254], "gateLength": 3, "scale": "2", "notes": [{"s": 2, "p": 60}, 5, {"rec": 1, "_fresh": true}]}})",
         [](const Pattern& p) {
             EXPECT_EQ(p.part.steps[0], 1);
             EXPECT_EQ(p.part.steps[1], 254);
             // Steps the array does not reach read as 255, the value an untouched grid holds.
             EXPECT_EQ(p.part.steps[2], 255);
             EXPECT_EQ(p.part.gateLength, 3);
             EXPECT_EQ(p.part.scale, 0);
             EXPECT_TRUE(p.part.usesNotes);
             // The 5 in the list is skipped and leaves no gap, so the third element of the
             // document becomes notes[1].
             ASSERT_EQ(p.part.notes.size(), 2u);
             const Note& first = *p.part.notes[0];
             EXPECT_EQ(first.s, 2);
             EXPECT_EQ(first.l, 1);
             EXPECT_EQ(first.p, 60);
             EXPECT_EQ(first.v, 1);
             EXPECT_EQ(first.r, 0);
             // Unlike the accents, rec is not set by the number 1, whereas _fresh is set by a
             // literal true.
             EXPECT_FALSE(p.part.notes[1]->rec);
             EXPECT_TRUE(p.part.notes[1]->_fresh);
         }},
        {"drum lanes by exact id",
         R"({"drums": {"BD": {"pattern": [true]}, "bd": {"pattern": [true, true]}, "RD": 7}})",
         [](const Pattern& p) {
             // Ids are matched with their case. Had "bd" been taken for "BD", its second true
             // would have set on[1].
             const DrumLaneSteps& bd = p.drums[0];
             EXPECT_TRUE(bd.used);
             EXPECT_TRUE(bd.on[0]);
             EXPECT_FALSE(bd.on[1]);
             for (double velocity : bd.velocity) EXPECT_EQ(velocity, 1);
             EXPECT_FALSE(p.drums[1].used);
             // A lane named with something other than an object still counts as used, and keeps
             // default contents: no hits, velocity 1.
             EXPECT_TRUE(p.drums[10].used);
             EXPECT_FALSE(p.drums[10].on[0]);
             EXPECT_EQ(p.drums[10].velocity[0], 1);
         }},
        {"automation points", R"({"automation": {"knobPitchBend": {"points": [0.5, null, "x"]}}})",
         [](const Pattern& p) {
             EXPECT_TRUE(p.hasAutomation);
             ASSERT_EQ(p.automation.size(), 1u);
             const AutomationLane& lane = p.automation[0];
             EXPECT_EQ(lane.param, "knobPitchBend");
             // Each point carries its own set flag, so a missing point is not confused with one at
             // value 0. The null, the string and the places past the array's end are all unset.
             EXPECT_TRUE(lane.points[0].set);
             EXPECT_EQ(lane.points[0].value, 0.5);
             for (int i = 1; i < 16; ++i) EXPECT_FALSE(lane.points[i].set);
             // Only members other than "points" are kept in extra; with none, it is an empty
             // object rather than a null.
             EXPECT_EQ(lane.extra.kind, Value::Object);
             EXPECT_TRUE(lane.extra.members.empty());
         }},
        {"missing automation", R"({})", [](const Pattern& p) { EXPECT_FALSE(p.hasAutomation); }},
        {"automation of the wrong kind", R"({"automation": []})",
         [](const Pattern& p) {
             // The flag records that the member was there, even as an array that yields no lanes.
             // Without the member, as in the case before, it is false.
             EXPECT_TRUE(p.hasAutomation);
             EXPECT_TRUE(p.automation.empty());
         }},
        {"division velocities", R"({"xf": {"divVel": [[3.7, 0.5], [16, 1], [2], [1, "x"], [-1, 1]]}})",
         [](const Pattern& p) {
             ASSERT_TRUE(p.xfBlock);
             // The index 3.7 is cut to 3. The other pairs are dropped: 16 and -1 lie outside 0 to
             // 15, [2] has no velocity and "x" is not a number. The parentheses around the
             // expected map keep the macro from splitting at its commas.
             EXPECT_EQ(p.xfBlock->divVel, (DivVelocities{{3, 0.5}}));
         }},
        {"xf prob is not read", R"({"xf": {"prob": 40}})",
         [](const Pattern& p) {
             // The 40 in the document is passed over for the fixed 100; the members that are
             // absent take their own defaults.
             ASSERT_TRUE(p.xfBlock);
             EXPECT_EQ(p.xfBlock->prob, 100);
             EXPECT_EQ(p.xfBlock->density, 100);
             EXPECT_EQ(p.xfBlock->seed, 1);
             EXPECT_EQ(p.xfBlock->div, 0);
         }},
        {"xf note lists",
         R"({"xf": {"undo": [{"notes": [{"p": 3}], "prob": 5, "dir": 0, "t": 9}, 4, {}], "dumps": [null, {}, 3, {}, {}, {}, {}], "orig": [], "pending": {"dir": "x"}}})",
         [](const Pattern& p) {
             ASSERT_TRUE(p.xfBlock);
             const XfState& xf = *p.xfBlock;
             // Undo steps close up: the 4 is skipped and the {} after it becomes undo[1].
             ASSERT_EQ(xf.undo.size(), 2u);
             EXPECT_EQ(xf.undo[0].notes.at(0).p, 3);
             EXPECT_EQ(xf.undo[0].prob, 100);
             // The reading notes that a dir was given, but not which: 0 becomes 3. In pending, the
             // string "x" does not count as given.
             EXPECT_TRUE(xf.undo[0].hasDir);
             EXPECT_EQ(xf.undo[0].dir, 3);
             EXPECT_EQ(xf.undo[0].t, 9);
             EXPECT_FALSE(xf.undo[1].t);
             EXPECT_FALSE(xf.orig);
             // Unlike the undo steps, dumps keep their positions, so null and 3 leave places 0 and
             // 2 empty. The document lists seven, and the last has no place to go.
             const bool placed[] = {false, true, false, true, true, true};
             for (int i = 0; i < 6; ++i) EXPECT_EQ(xf.dumps[i].has_value(), placed[i]) << i;
             ASSERT_TRUE(xf.pending);
             EXPECT_FALSE(xf.pending->hasDir);
         }},
        {"filled only from literal true", R"({"lr8Filled": 1})", [](const Pattern& p) { EXPECT_FALSE(p.lr8Filled); }},
    };
    // An ASSERT that fails inside a check leaves only that lambda, so the remaining cases still
    // run, and the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(readPattern(c.document));
    }
}

TEST(PatternJsonTest, PartOfTheWrongKindKeepsNotesAndStepGrid) {
    // Filled with values unlike the defaults beforehand, because on a fresh pattern keeping and
    // resetting would look the same.
    Pattern pattern = *makePattern(0);
    pattern.part.usesNotes = true;
    pattern.part.notes = {std::make_shared<Note>()};
    pattern.part.steps[3] = 7;
    pattern.drums[2].used = true;
    ASSERT_TRUE(patternFromJson(parse(R"({"part": [1], "drums": {"BD": {}}})"), pattern));
    EXPECT_TRUE(pattern.part.usesNotes);
    EXPECT_EQ(pattern.part.notes.size(), 1u);
    EXPECT_EQ(pattern.part.steps[3], 7);
    EXPECT_TRUE(pattern.drums[2].used);  // lanes not named keep their contents
    // An empty object is enough to mark a lane as used.
    EXPECT_TRUE(pattern.drums[0].used);
}

TEST(PatternJsonTest, AutomationLaneKeepsItsOtherMembersWithPointsLast) {
    Pattern pattern = readPattern(R"({"automation": {"knobPitchBend": {"points": [0.5], "color": "red"}}})");
    ASSERT_EQ(pattern.automation.size(), 1u);
    const Value* color = pattern.automation[0].extra.find("color");
    // Stops the test on a null pointer, which the next line would follow.
    ASSERT_TRUE(color);
    EXPECT_EQ(color->text, "red");

    const Value written = patternToJson(pattern, true);
    // Unset points are written as null, so the array keeps its sixteen places and each point its
    // position.
    const std::string points = "[0.5,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]";
    EXPECT_EQ(text(*written.find("automation")), "{\"knobPitchBend\":{\"color\":\"red\",\"points\":" + points + "}}");

    // When extra holds a "points" of its own, the lane's points replace its value where it stands.
    // The 3 disappears, and "points" stays ahead of "a" instead of moving to the end.
    pattern.automation[0].extra = parse(R"({"points": 3, "a": 1})");
    EXPECT_EQ(text(*patternToJson(pattern, true).find("automation")),
              "{\"knobPitchBend\":{\"points\":" + points + ",\"a\":1}}");
}

// ---- Round trip of a randomly filled pattern ----

class RandomPatternFiller {
public:
    // One seed gives the same run of patterns each time with one standard library. Another library
    // may draw differently, as the standard does not fix how the distributions work.
    explicit RandomPatternFiller(unsigned seed) : rng_(seed) {}

    Pattern pattern(int index) {
        Pattern p = *makePattern(index);
        p.start = whole(1, 16);
        p.length = whole(1, 16);
        p.loop = whole(0, 3);
        // Drawn over a range although it reads back as 3, so the round trip shows that the value
        // is reset and not just left alone.
        p.direction = whole(0, 6);
        p.next = whole(1, 16);
        for (double& ticks : p.stepLength) ticks = whole(0, 12);
        for (double& step : p.part.steps) step = whole(0, 255);
        p.part.gateLength = real(0, 12);
        p.part.scale = whole(0, 6);
        p.part.octaveSpan = whole(1, 8);
        p.part.noteOffset = whole(-24, 24);
        for (int i = 0; i < 16; ++i) {
            p.part.accents[i] = coin();
            p.part.slides[i] = coin();
            p.part.velocities[i] = real(0, 1);
        }
        p.part.usesNotes = coin();
        // Notes are added even when usesNotes is false; such notes are not written, and
        // expectedAfterRoundTrip clears them.
        for (const Note& note : notes()) p.part.notes.push_back(std::make_shared<Note>(note));
        for (DrumLaneSteps& lane : p.drums) {
            lane.used = coin();
            for (int i = 0; i < 16; ++i) {
                lane.on[i] = coin();
                lane.velocity[i] = real(0, 1);
            }
        }
        p.hasAutomation = coin();
        // Counts down to 1, so the names within a pattern differ, for example param3, param2,
        // param1. Lanes are also made when hasAutomation is false, to show that they are then
        // lost.
        for (int i = whole(0, 3); i > 0; --i) {
            AutomationPoints& points = p.automationLane("param" + std::to_string(i));
            // An unset point may still hold a value here. It is written as null, so the value does
            // not reach the texts that are compared.
            for (AutomationPoint& point : points) point = {real(-1, 1), coin()};
            // The lane just asked for is new and therefore the last one.
            if (coin()) p.automation.back().extra.set("label", Value("lane"));
        }
        if (coin()) p.xfBlock = xf();
        if (coin()) p.chaos = chaos();
        p.lr8Filled = coin();
        return p;
    }

private:
    // Both ends are included, so whole(0, 3) can give 3. The result is a double because most
    // members it fills are; uses as an index or a size cast it back.
    double whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool coin() { return whole(0, 1) == 1; }
    // Mixes values on both sides of the limit that note lists and the xf block apply to div: 0.5
    // and 1 read back as 0, while 2, 3 and 4.5 stay. A note takes its r from here too, and that
    // must come back unchanged.
    double division() {
        const double choices[] = {0, 0.5, 1, 2, 3, 4.5};
        return choices[static_cast<int>(whole(0, 5))];
    }

    std::vector<Note> notes() {
        std::vector<Note> list(static_cast<std::size_t>(whole(0, 5)));
        for (Note& note : list) {
            // Values in braces are evaluated from left to right, so the draws come in a fixed
            // order, which function arguments would not promise.
            note = {real(0, 16), real(0.25, 8), whole(0, 127), real(0, 1), division(), coin(), coin()};
        }
        return list;
    }

    NoteList noteList() {
        NoteList list;
        list.notes = notes();
        list.density = whole(0, 100);
        list.prob = whole(0, 100);
        list.seed = whole(1, 9999);
        list.div = division();
        // Indices stay within 0 to 15, the range the reading keeps; anything outside would be lost
        // on the way back.
        if (coin()) list.divVel[static_cast<int>(whole(0, 15))] = real(0, 1);
        list.hasDir = coin();
        list.dir = whole(0, 6);
        if (coin()) list.t = whole(1, 500);
        return list;
    }

    XfState xf() {
        XfState xf;
        xf.density = whole(0, 100);
        xf.prob = whole(0, 100);
        xf.seed = whole(1, 9999);
        xf.div = division();
        // The same index can be drawn twice, and the later velocity then replaces the earlier, so
        // the map may hold fewer entries than were drawn.
        for (int i = whole(0, 3); i > 0; --i) xf.divVel[static_cast<int>(whole(0, 15))] = real(0, 1);
        for (int i = whole(0, 70); i > 0; --i) xf.undo.push_back(noteList());
        if (coin()) xf.orig = noteList();
        // Each place is filled or left empty by itself, which gives gaps that have to survive the
        // trip in position.
        for (auto& place : xf.dumps) {
            if (coin()) place = noteList();
        }
        if (coin()) xf.pending = noteList();
        return xf;
    }

    ChaosSettings settings() {
        ChaosSettings set;
        for (int i = 0; i < 3; ++i) {
            set.groups[i] = coin();
            set.algo[i] = coin() ? "auto" : "recipe" + std::to_string(i);
        }
        set.amount = whole(0, 100);
        for (bool& keep : set.keep) keep = coin();
        set.listen = coin();
        return set;
    }

    ChaosState chaos() {
        ChaosState state;
        state.base = notes();
        state.committed = notes();
        if (coin()) state.out = notes();
        state.live = coin();
        state.set = settings();
        state.seed = whole(1, 9999);
        for (auto& variation : state.vars) {
            if (coin()) variation = TwistVariation{settings(), whole(1, 9999), coin() ? "" : "C minor"};
        }
        for (int i = whole(0, 3); i > 0; --i) state.undo.push_back(notes());
        // The error, notes, description and identity are filled only where their flag is set. The
        // expectation leaves the twist state as it is, so what is put here has to come back with
        // the same text.
        if (coin()) {
            TwistReport report;
            report.same = coin();
            report.hasError = coin();
            report.error = report.hasError ? "Too few notes" : "";
            report.hasNotes = coin();
            report.notes = report.hasNotes ? notes() : std::vector<Note>{};
            report.hasDesc = coin();
            report.desc = report.hasDesc ? "Swapped the ends." : "";
            report.identity = report.hasNotes ? real(0, 1) : 0;
            if (coin()) report.used = {{"rhythm", "shift"}, {"motif", "echo"}};
            state.res = report;
        }
        return state;
    }

    // Each draw moves this state on, so adding, removing or reordering one changes all the values
    // drawn after it.
    std::mt19937 rng_;
};

// What the round trip table says a pattern reads back as.
Pattern expectedAfterRoundTrip(Pattern p, bool compact, int index) {
    // Applies the changes a stored note list goes through. Writing the test as "not greater than
    // 1" also sends a NaN div to 0, which "at most 1" would let through.
    auto normalise = [](NoteList& list) {
        list.prob = 100;
        list.dir = 3;
        if (!(list.div > 1)) list.div = 0;
    };
    p.direction = 3;
    if (!p.part.usesNotes) p.part.notes.clear();
    // The compact text has no "next", so the index decides: round 3 is compact with index 3 and
    // reads back 4.
    if (compact) p.next = index + 1;
    for (DrumLaneSteps& lane : p.drums) {
        // An unused lane is not written, and the compact form writes none, so hits and velocities
        // held there come back as defaults.
        if (compact || !lane.used) lane = DrumLaneSteps{};
    }
    if (!p.hasAutomation) p.automation.clear();
    if (p.xfBlock) {
        XfState& xf = *p.xfBlock;
        xf.prob = 100;
        if (!(xf.div > 1)) xf.div = 0;
        for (NoteList& step : xf.undo) normalise(step);
        // Pointers, because the elements of a braced list are const copies and the change has to
        // reach the pattern itself. The first star gives the optional, the second its note list.
        for (auto* list : {&xf.orig, &xf.pending}) {
            if (*list) normalise(**list);
        }
        for (auto& place : xf.dumps) {
            if (place) normalise(*place);
        }
    }
    return p;
}

TEST(PatternJsonTest, RandomPatternsRoundTripByTheTable) {
    RandomPatternFiller filler(20261212);
    for (int round = 0; round < 200; ++round) {
        // The index repeats every 16 rounds and the compact form every 3. These share no factor,
        // so 48 rounds pair each index with both forms.
        const int index = round % 16;
        const bool compact = round % 3 == 0;
        const Pattern original = filler.pattern(index);
        const std::string written = text(original, compact);

        Pattern read = *makePattern(index);
        ASSERT_TRUE(patternFromJson(parse(written), read));
        const Pattern expected = expectedAfterRoundTrip(original, compact, index);
        // Both sides are written in the full form, also after a compact trip, so that "next" and
        // the drum lanes are compared too.
        ASSERT_EQ(text(read), text(expected)) << "round " << round;
        // Kept as its text, its note lists read without a tree: the same.
        Pattern readKept = *makePattern(index);
        ASSERT_TRUE(patternFromJson(kept(written), readKept));
        ASSERT_EQ(text(readKept), text(read)) << "round " << round;
        // Checked on the flags directly, apart from the texts.
        EXPECT_EQ(read.part.usesNotes, original.part.usesNotes);
        EXPECT_EQ(read.hasAutomation, original.hasAutomation);
        if (original.xfBlock) {
            // The filler makes up to 70 steps, and none may be dropped.
            EXPECT_EQ(read.xfBlock->undo.size(), original.xfBlock->undo.size());
        }
    }
}

TEST(PatternJsonTest, NonFiniteNumbersWriteAsNullAndReadBackAsDefaults) {
    Pattern pattern = *makePattern(3);
    pattern.loop = std::numeric_limits<double>::quiet_NaN();
    pattern.stepLength[2] = std::numeric_limits<double>::infinity();
    pattern.part.velocities[0] = -std::numeric_limits<double>::infinity();
    pattern.part.usesNotes = true;
    // Only the start of this note is not a number. It reads back as 0 while the length of 2 beside
    // it is kept.
    pattern.part.notes = {std::make_shared<Note>(Note{std::nan(""), 2, 60, 1, 0, false, false})};

    Pattern read = *makePattern(3);
    ASSERT_TRUE(patternFromJson(parse(text(pattern)), read));
    // Each member returns to its own default: 0 for loop and step lengths, but 1 for a velocity.
    EXPECT_EQ(read.loop, 0);
    EXPECT_EQ(read.stepLength[2], 0);
    EXPECT_EQ(read.part.velocities[0], 1);
    EXPECT_EQ(read.part.notes.at(0)->s, 0);
    EXPECT_EQ(read.part.notes.at(0)->l, 2);
}

TEST(PatternJsonTest, DocumentsFullOfWrongKindsLoadWithoutFault) {
    // Besides wrong kinds, these hold nan and inf, which standard JSON lacks, and numbers such as
    // 1e999 that are too large for a double.
    const char* documents[] = {
        R"({"start": "1", "length": {}, "loop": [], "next": nan, "stepLength": {"0": 1},
            "part": {"steps": "x", "gateLength": inf, "scale": -inf, "octaveSpan": 1e308,
                     "accents": {}, "slides": [[], {}, nan], "velocities": [nan, 1e999, -1e999],
                     "notes": [{"s": nan, "l": "x", "p": 1e400, "r": -inf}, [], null]},
            "drums": {"BD": [], "SD": {"pattern": {"a": 1}, "velocity": "x"}, "XX": {}},
            "automation": {"a": [], "b": {"points": {"x": 1}}, "c": {"points": [nan, inf]}},
            "xf": {"density": "x", "div": nan, "divVel": [[nan, 1], [inf, 1], [1e300, 1], [-0.5, 1], [0.5, 2]],
                   "undo": {"a": 1}, "dumps": {"x": 1}, "orig": 3, "pending": []},
            "chaos": {"base": {}, "out": 3, "set": [], "vars": [1, [], {"set": 3}], "undo": [1, {}],
                      "res": {"error": 3, "notes": "x", "used": []}},
            "lr8Filled": "true"})",
        R"({"part": [], "drums": [], "automation": 5, "xf": [], "chaos": []})",
        R"({"xf": {"divVel": [[1e10, 1], [2147483648, 2], [-2147483649, 3]], "dumps": [[], [], [], [], [], [], {}]}})",
    };
    for (const char* document : documents) {
        Pattern pattern = readPattern(document);
        Pattern readKept = *makePattern(0);
        EXPECT_TRUE(patternFromJson(kept(document), readKept));
        // The raw reading has to come to the same result as the parsed one on malformed input as
        // well.
        EXPECT_EQ(text(readKept), text(pattern));
        // Non-finite numbers write as null and read back as defaults, so the
        // text settles after one more round.
        const Pattern again = readPattern(text(pattern));
        EXPECT_EQ(text(readPattern(text(again))), text(again));
        if (pattern.xfBlock) {
            // Indices such as 1e10 and 2147483648 do not fit an int, and converting them is
            // undefined in C++, so they have to be turned away while still doubles.
            for (const auto& [index, velocity] : pattern.xfBlock->divVel) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, 16);
            }
        }
    }
    const Pattern first = readPattern(documents[0]);
    EXPECT_TRUE(std::isnan(first.next));  // stored as read; the player guards its use
    // Here [0.5, 2] is cut to index 0 and gives the entry. Cutting -0.5 would also give 0, but its
    // velocity of 1 must not be what remains. The nan, inf and 1e300 pairs leave nothing.
    EXPECT_EQ(first.xfBlock->divVel, (DivVelocities{{0, 2}}));
}

}  // namespace
}  // namespace lr8::model

namespace lr8::model {
namespace {

// Every note list a pattern holds stops at the bound, the pattern's own and
// those of its undo steps, stored original, memories, edit in progress and
// twist state alike, on the one reading: it counts what they left out, each
// under its kind of list.
TEST(PatternJsonTest, EveryNoteListOfAPatternStopsAtTheBound) {
    // The loop runs up to and including the limit, so the list has one note more than may be kept.
    // Each use of it therefore leaves out exactly one.
    std::string notes = "[";
    for (std::size_t i = 0; i <= kPatternNoteLimit; ++i) notes += std::string(i ? "," : "") + "{}";
    notes += "]";
    const std::string list = R"({"notes":)" + notes + "}";
    // Puts the same overlong list in thirteen places. The null among the dumps keeps its position,
    // which is why the second memory is looked up as dumps[2] further down.
    const std::string document = R"({"part":{"notes":)" + notes + R"(},"xf":{"undo":[)" + list + "," + list +
                                 R"(],"orig":)" + list + R"(,"dumps":[)" + list + ",null," + list + R"(],"pending":)" +
                                 list + R"(},"chaos":{"base":)" + notes + R"(,"committed":)" + notes + R"(,"out":)" +
                                 notes + R"(,"undo":[)" + notes + "," + notes + R"(],"res":{"notes":)" + notes + "}}}";
    // Declared before the reading that is built on it, and so destroyed after it.
    json::ValueBudget budget;
    NoteReading reading(budget);
    Pattern pattern = *makePattern(0);
    // Passing one reading in lets the counts add up over all the lists of the pattern.
    ASSERT_TRUE(patternFromJson(kept(document), pattern, reading));
    const XfState& xf = *pattern.xfBlock;
    const ChaosState& twist = *pattern.chaos;
    const std::vector<std::size_t> sizes = {
        pattern.part.notes.size(), xf.undo[0].notes.size(),   xf.undo[1].notes.size(),  xf.orig->notes.size(),
        xf.dumps[0]->notes.size(), xf.dumps[2]->notes.size(), xf.pending->notes.size(), twist.base.size(),
        twist.committed.size(),    twist.out->size(),         twist.undo[0].size(),     twist.undo[1].size(),
        twist.res->notes.size()};
    EXPECT_EQ(sizes, std::vector<std::size_t>(13, kPatternNoteLimit));
    // The pattern, undo (two steps and the edit under way), memories (two),
    // the original, and the twist lines (base, committed, out, two undo lines
    // and the report's).
    const NotesLeftOut leftOut = reading.takeLeftOut();
    // With one note left out per list, each number equals the lists of that kind, and together
    // they make the thirteen sizes above.
    EXPECT_EQ(leftOut.byKind, (std::array<std::size_t, kNoteListKinds>{1, 3, 2, 1, 6}));
    // Taking the counts also clears them, so a second call finds nothing left to report.
    EXPECT_EQ(reading.takeLeftOut().total(), 0u);
}

}  // namespace
}  // namespace lr8::model
