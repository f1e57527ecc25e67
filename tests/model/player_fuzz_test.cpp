// Patterns as a file may hold them (NaN, infinities, huge, negative and
// fractional numbers, wrong kinds) pass through the derived view and the step
// player for many ticks. Run under the sanitizers this shows that no stored
// number becomes a bad index.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "json/value.h"
#include "model/div_view.h"
#include "model/pattern_json.h"
#include "model/step_player.h"

namespace lr8::model {
namespace {

// Writes pattern texts from a seeded generator. Every draw advances the one rng_, so adding or
// moving a call changes all the values that come after it.
class WildNumbers {
public:
    explicit WildNumbers(unsigned seed) : rng_(seed) {}

    // A JSON token: mostly sensible numbers, often hostile ones.
    std::string token(int lo, int hi) {
        // Mixes numbers beyond double range, values just outside 32-bit integers, fractions and
        // tokens of the wrong kind. The parser has to accept each spelling, nan and inf included,
        // because the test asserts that every text parses.
        static const char* const hostile[] = {"nan",    "inf",   "-inf",        "1e999",  "-1e999", "1e300",
                                              "-1e300", "0",     "-0",          "0.5",    "2.5",    "-3",
                                              "17",     "255.5", "2147483648",  "4294967296", "\"7\"", "null",
                                              "[]",     "{}",    "true",        "-2147483649"};
        // About one token in three is hostile; the rest lie between lo and hi, both included.
        if (pick(3) == 0) return hostile[pick(std::size(hostile))];
        return std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng_));
    }

    std::string array16(int lo, int hi) {
        std::string out = "[";
        for (int i = 0; i < 16; ++i) out += (i ? "," : "") + token(lo, hi);
        return out + "]";
    }

    std::string notes() {
        std::string out = "[";
        // pick(7) is drawn once, in the loop header, so there are 0 to 6 notes and an empty list
        // occurs too.
        for (std::size_t i = 0, n = pick(7); i < n; ++i) {
            out += (i ? "," : "") + std::string("{\"s\":") + token(0, 15) + ",\"l\":" + token(1, 8) +
                   ",\"p\":" + token(30, 90) + ",\"v\":" + token(0, 1) + ",\"r\":" + token(0, 4) +
                   ",\"rec\":" + (pick(4) == 0 ? "true" : "false") + "}";
        }
        return out + "]";
    }

    // Steps cover 0 to 255, so the random, tie and rest values 253 to 255 turn up among the
    // ordinary degrees.
    std::string pattern() {
        return "{\"start\":" + token(1, 16) + ",\"length\":" + token(1, 16) + ",\"loop\":" + token(0, 2) +
               ",\"next\":" + token(1, 16) + ",\"stepLength\":" + array16(0, 8) + ",\"part\":{\"steps\":" +
               array16(0, 255) + ",\"gateLength\":" + token(0, 12) + ",\"scale\":" + token(0, 6) +
               ",\"octaveSpan\":" + token(0, 8) + ",\"noteOffset\":" + token(-12, 12) +
               ",\"accents\":" + array16(0, 1) + ",\"velocities\":" + array16(0, 1) + ",\"notes\":" + notes() +
               "},\"xf\":{\"density\":" + token(0, 100) + ",\"seed\":" + token(1, 99) + ",\"div\":" + token(0, 5) +
               ",\"divVel\":[[" + token(0, 15) + "," + token(0, 1) + "]]}}";
    }

    // Returns 0 to n - 1. n must not be 0, since n - 1 would then wrap to the largest size_t.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    // Gives 0 to 7, lowered by a half about one time in five, so values that name no direction,
    // such as -0.5 or 2.5, are played as well.
    double direction() { return static_cast<double>(pick(8)) - (pick(5) == 0 ? 0.5 : 0); }

private:
    std::mt19937 rng_;
};

TEST(PlayerFuzzTest, WildPatternsPlayWithoutFault) {
    WildNumbers wild(424242);
    for (int round = 0; round < 60; ++round) {
        PatternSet patterns = makeDefaultPatterns();
        for (int i = 0; i < 16; ++i) {
            json::Value document;
            const std::string text = wild.pattern();
            // Stops at once and prints the text, which is enough to repeat the failure without the
            // generator.
            ASSERT_TRUE(json::parseJson(text, document)) << text;
            ASSERT_TRUE(patternFromJson(document, *patterns[i]));
            patterns[i]->direction = wild.direction();  // the reader always gives 3
            patterns[i]->xf().prob = static_cast<double>(wild.pick(101));
        }

        PlayCounts counts;
        for (const PatternPtr& pattern : patterns) {
            const SharedNotes& view = pattern->divView();
            // Limits how far a wild `div` can multiply the notes: at most six are stored, and the
            // view may not exceed 7 * 32 = 224.
            ASSERT_LE(view.size(), 7u * 32u);
            if (pattern->divViewCache) {
                // When a cache exists, it needs one source for each note in the view, or the two
                // could not be matched by index.
                EXPECT_EQ(pattern->divViewCache->sources.size(), view.size());
            }
            const auto kept = densityKeepSet(*pattern);
            if (kept) {
                EXPECT_LE(kept->size(), view.size());
            }
            // The result does not matter here; the call is made so that wild probabilities and
            // note fields pass through the counting code.
            for (const NotePtr& note : view) notePassesProb(counts, *pattern, note);
        }

        const double firstPattern = static_cast<double>(1 + wild.pick(16));
        PlayState state = makePlayState(patterns, firstPattern, true);
        // Keeps the draw below n: the largest case for 64 is floor(0.999 * 64) = 63.
        const Draw appDraw = [&](double n) { return std::floor(static_cast<double>(wild.pick(1000)) / 1000 * n); };
        for (int tick = 0; tick < 400; ++tick) {
            // Cues range from -2 to 17, so some name no pattern, and the cursor must still end up
            // on one that exists.
            if (wild.pick(50) == 0) cueNextPattern(state.cursor, static_cast<double>(wild.pick(20)) - 2);
            PlayTick next = advancePlayState(patterns, 3, state, appDraw);
            // One tick yields at most a release and a note on.
            ASSERT_LE(next.events.size(), 2u);
            state = next.state;
            // The cursor only ever moves to patterns of the set.
            ASSERT_TRUE(patternAt(patterns, state.cursor.pattern)) << state.cursor.pattern;
        }
    }
}

TEST(PlayerFuzzTest, CursorOnNoPatternOnlyCountsAndRests) {
    PatternSet patterns = makeDefaultPatterns();
    // Makes pattern 1 full of notes, so that wrongly falling back to it would show up as a note
    // on.
    patterns[0]->part.steps.fill(0);
    for (double n : {0.0, 17.0, 1.5, std::nan("")}) {
        PlayState state = makePlayState(patterns, n, true);
        // Starts with a note held, to show that the rests played without a pattern also release
        // it.
        state.hold.active = true;
        for (int tick = 0; tick < 20; ++tick) {
            const PlayTick next = advancePlayState(patterns, 6, state, [](double) { return 0.0; });
            for (const StepNoteEvent& event : next.events) EXPECT_FALSE(event.on);
            state = next.state;
        }
        EXPECT_FALSE(state.hold.active);
        // Steps of 6 ticks begin at ticks 0, 6, 12 and 18, which takes the count from -1 to 3.
        EXPECT_EQ(state.cursor.count, 3);
    }
    PatternSet withHole = makeDefaultPatterns();
    // Leaves a null pointer at index 4, which is pattern 5. Looking it up gives null, and a cursor
    // placed there has NaN as its step.
    withHole[4].reset();
    EXPECT_EQ(patternAt(withHole, 5), nullptr);
    EXPECT_TRUE(std::isnan(cursorAtStart(withHole, 5).step));
}

TEST(PlayerFuzzTest, UnusableWindowsPlayRestsAndDivideNothing) {
    const double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double start, length;
    } windows[] = {{1, 0}, {1, std::nan("")}, {kInf, 4}, {std::nan(""), 4}, {1, -4}, {1, 1e300}, {1, kInf}};
    for (const auto& window : windows) {
        SCOPED_TRACE(testing::Message() << window.start << " " << window.length);
        PatternSet patterns = makeDefaultPatterns();
        Pattern& p = *patterns[0];
        p.start = window.start;
        p.length = window.length;
        p.part.steps.fill(0);
        p.part.usesNotes = true;
        p.part.notes = {std::make_shared<Note>(), std::make_shared<Note>(Note{3, 1, 60, 1, 0, false, false})};
        // A huge `div` must not multiply the two notes at all, while a `div` of 2 may at most
        // double them to 4.
        p.xf().div = 1e9;
        EXPECT_LE(p.divView().size(), 2u);
        p.xf().div = 2;
        EXPECT_LE(p.divView().size(), 4u);

        PlayState state = makePlayState(patterns, 1, true);
        for (int tick = 0; tick < 50; ++tick) {
            state = advancePlayState(patterns, 2, state, [](double) { return 0.0; }).state;
        }
        // Fifty ticks at 2 per step make 25 advances, and none of these windows may move the
        // cursor off pattern 1.
        EXPECT_EQ(state.cursor.pattern, 1);
    }
}

}  // namespace
}  // namespace lr8::model
