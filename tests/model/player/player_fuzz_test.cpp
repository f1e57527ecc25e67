// Patterns as a file may hold them (NaN, infinities, huge, negative and
// fractional numbers, wrong kinds) pass through the derived view and the step
// player for many ticks. Run under the sanitizers this shows that no stored
// number becomes a bad index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "json/value.h"
#include "model/div_view.h"
#include "model/storage/pattern_json.h"
#include "model/player/step_player.h"

namespace lr8::model {
namespace {

// Makes random pattern text and numbers from one generator with a fixed seed. Every call advances
// the same state, so adding or moving a call changes all the input after it. The sequence can also
// differ between platforms: the standard fixes the output of mt19937 but not that of
// uniform_int_distribution, nor the order in which the calls inside one + expression run.
class WildNumbers {
public:
    explicit WildNumbers(unsigned seed) : rng_(seed) {}

    // A JSON token: mostly sensible numbers, often hostile ones.
    std::string token(int lo, int hi) {
        static const char* const hostile[] = {
            "nan", "inf", "-inf",  "1e999",      "-1e999",     "1e300", "-1e300", "0",  "-0", "0.5",  "2.5",
            "-3",  "17",  "255.5", "2147483648", "4294967296", "\"7\"", "null",   "[]", "{}", "true", "-2147483649"};
        // One token in three is hostile on average; the others are whole numbers from lo to hi,
        // both included.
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
        // n is drawn once, before the loop, and gives 0 to 6 notes.
        for (std::size_t i = 0, n = pick(7); i < n; ++i) {
            // The std::string around the second piece is needed: without it the first + would try
            // to add two character pointers.
            out += (i ? "," : "") + std::string("{\"s\":") + token(0, 15) + ",\"l\":" + token(1, 8) +
                   ",\"p\":" + token(30, 90) + ",\"v\":" + token(0, 1) + ",\"r\":" + token(0, 4) +
                   ",\"rec\":" + (pick(4) == 0 ? "true" : "false") + "}";
        }
        return out + "]";
    }

    // Direction and probability are not written here, so the tests set them on the pattern after
    // reading it.
    std::string pattern() {
        return "{\"start\":" + token(1, 16) + ",\"length\":" + token(1, 16) + ",\"loop\":" + token(0, 2) +
               ",\"next\":" + token(1, 16) + ",\"stepLength\":" + array16(0, 8) +
               ",\"part\":{\"steps\":" + array16(0, 255) + ",\"gateLength\":" + token(0, 12) +
               ",\"scale\":" + token(0, 6) + ",\"octaveSpan\":" + token(0, 8) + ",\"noteOffset\":" + token(-12, 12) +
               ",\"accents\":" + array16(0, 1) + ",\"velocities\":" + array16(0, 1) + ",\"notes\":" + notes() +
               "},\"xf\":{\"density\":" + token(0, 100) + ",\"seed\":" + token(1, 99) + ",\"div\":" + token(0, 5) +
               ",\"divVel\":[[" + token(0, 15) + "," + token(0, 1) + "]]}}";
    }

    // Gives 0 to n - 1. n must be at least 1, because n - 1 wraps to the largest size_t for 0;
    // callers check for empty lists first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    // Gives whole numbers from 0 to 7, and in about one case of five a half less, so -0.5 and 6.5
    // can come up too.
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
            ASSERT_TRUE(json::parseJson(text, document)) << text;
            ASSERT_TRUE(patternFromJson(document, *patterns[i]));
            patterns[i]->direction = wild.direction();  // the reader always gives 3
            patterns[i]->xf().prob = static_cast<double>(wild.pick(101));
        }

        PlayCounts counts;
        for (const PatternPtr& pattern : patterns) {
            const SharedNotes& view = pattern->divView();
            // The text holds at most 6 notes. With the 16 played notes per stored note that the
            // later test allows this makes 96, so 224 is a loose limit against runaway division.
            ASSERT_LE(view.size(), 7u * 32u);
            // An undivided pattern has no cache, so the pointer has to be tested before the
            // sources are read.
            if (pattern->divViewCache) {
                EXPECT_EQ(pattern->divViewCache->sources.size(), view.size());
            }
            const auto kept = densityKeepSet(*pattern);
            if (kept) {
                EXPECT_LE(kept->size(), view.size());
            }
            for (const NotePtr& note : view) notePassesProb(counts, *pattern, note);
        }

        const double firstPattern = static_cast<double>(1 + wild.pick(16));
        PlayState state = makePlayState(patterns, firstPattern, true);
        // Gives whole numbers from 0 to n - 1: for n = 4 the largest pick, 999, makes 3.996, which
        // is cut to 3.
        const Draw appDraw = [&](double n) { return std::floor(static_cast<double>(wild.pick(1000)) / 1000 * n); };
        for (int tick = 0; tick < 400; ++tick) {
            // The cue runs from -2 to 17, so it includes numbers on both sides of the valid 1 to
            // 16.
            if (wild.pick(50) == 0) cueNextPattern(state.cursor, static_cast<double>(wild.pick(20)) - 2);
            PlayTick next = advancePlayState(patterns, 3, state, appDraw);
            ASSERT_LE(next.events.size(), 2u);
            state = next.state;
            // The cursor only ever moves to patterns of the set.
            ASSERT_TRUE(patternAt(patterns, state.cursor.pattern)) << state.cursor.pattern;
        }
    }
}

// A number for a field that the editors or a file could set: mostly in the
// usual range, often hostile.
double wildNumber(WildNumbers& wild, int lo, int hi) {
    static const double hostile[] = {std::nan(""), HUGE_VAL,      -HUGE_VAL,    1e300, -1e300,
                                     2147483648.0, -2147483649.0, 4294967296.0, 0.0,   -0.0,
                                     0.5,          2.5,           17,           -3,    1e-300};
    if (wild.pick(3) == 0) return hostile[wild.pick(std::size(hostile))];
    // Both ends are included, and hi must not be below lo, or the count passed to pick would be
    // wrong.
    return lo + static_cast<double>(wild.pick(static_cast<std::size_t>(hi - lo + 1)));
}

// One change as the editors, the undo list or a file reload could make it
// between two ticks.
void editPattern(WildNumbers& wild, PatternSet& patterns, double& undoCounter) {
    // slot is a reference to the pointer in the set, so that the reload case can put another
    // pattern in its place. p refers to the pattern that was there when the function began.
    PatternPtr& slot = patterns[wild.pick(patterns.size())];
    Pattern& p = *slot;
    // The empty list is handled here because pick cannot take 0.
    const auto anyNote = [&]() -> Note* {
        return p.part.notes.empty() ? nullptr : p.part.notes[wild.pick(p.part.notes.size())].get();
    };
    switch (wild.pick(16)) {
        case 0: p.start = wildNumber(wild, 1, 16); break;
        case 1: p.length = wildNumber(wild, 1, 16); break;
        case 2: p.direction = wildNumber(wild, 0, 6); break;
        case 3:
            p.next = wildNumber(wild, 1, 16);
            p.loop = wildNumber(wild, 0, 2);
            break;
        case 4: p.stepLength[wild.pick(16)] = wildNumber(wild, 0, 8); break;
        case 5: p.part.steps[wild.pick(16)] = wildNumber(wild, 0, 255); break;
        case 6:
            p.part.gateLength = wildNumber(wild, 0, 12);
            p.part.scale = wildNumber(wild, 0, 6);
            p.part.octaveSpan = wildNumber(wild, 0, 8);
            break;
        case 7:
            if (Note* n = anyNote()) {
                // One field of the five is overwritten in place. The note object stays the same,
                // so the cached view has to notice the change from the values in its key.
                double* fields[] = {&n->s, &n->l, &n->p, &n->v, &n->r};
                *fields[wild.pick(5)] = wildNumber(wild, 0, 15);
                n->rec = wild.pick(4) == 0;
            }
            break;
        case 8:
            p.editWithUndo(
                [&] {
                    p.part.usesNotes = true;
                    p.part.notes.push_back(std::make_shared<Note>(Note{wildNumber(wild, 0, 15), wildNumber(wild, 1, 8),
                                                                       wildNumber(wild, 30, 90), 1, 0, false, false}));
                },
                false, undoCounter);
            break;
        case 9:
            if (!p.part.notes.empty()) p.part.notes.erase(p.part.notes.begin() + wild.pick(p.part.notes.size()));
            break;
        case 10: p.xf().div = wildNumber(wild, 0, 16); break;
        case 11: p.editWithUndo([&] { p.xf().density = wildNumber(wild, 0, 100); }, true, undoCounter); break;
        case 12:
            p.xf().prob = wildNumber(wild, 0, 100);
            p.xf().seed = wildNumber(wild, 1, 99);
            break;
        case 13: p.xf().divVel[static_cast<int>(wild.pick(16))] = wildNumber(wild, 0, 1); break;
        case 14: p.undo(); break;
        case 15: {  // reloaded from its own JSON, or replaced by a clone
            if (wild.pick(2) == 0) {
                // The clone is finished before the assignment lets go of the old pattern. After
                // this line p may refer to a pattern that no longer exists and must not be used.
                slot = clonePattern(p);
            } else {
                // The text value is complete before the pattern is overwritten, so reading back
                // into the same object is possible.
                const json::Value written = patternToJson(p, false);
                patternFromJson(written, p);
            }
            break;
        }
    }
}

TEST(PlayerFuzzTest, ViewAndPlayerTickTogetherWhilePatternsChange) {
    WildNumbers wild(90210);
    int dividedSteps = 0;
    int thinnedSteps = 0;
    int gatedNotes = 0;
    for (int round = 0; round < 24; ++round) {
        PatternSet patterns = makeDefaultPatterns();
        for (const PatternPtr& pattern : patterns) {
            json::Value document;
            ASSERT_TRUE(json::parseJson(wild.pattern(), document));
            ASSERT_TRUE(patternFromJson(document, *pattern));
            pattern->direction = wild.direction();
        }
        // Rounds 5, 11, 17 and 23 may get a hostile step duration; the other 20 use 1 to 6 ticks.
        const double stepTicks = round % 6 == 5 ? wildNumber(wild, 1, 6) : static_cast<double>(1 + wild.pick(6));
        // The application draw may even answer outside its range.
        const Draw appDraw = [&](double n) {
            return wild.pick(10) == 0 ? wildNumber(wild, 0, 100)
                                      : std::floor(static_cast<double>(wild.pick(1000)) / 1000 * n);
        };
        PlayState state = makePlayState(patterns, static_cast<double>(1 + wild.pick(16)), true);
        PlayCounts counts;
        double undoCounter = 0;

        for (int tick = 0; tick < 2000; ++tick) {
            if (wild.pick(8) == 0) editPattern(wild, patterns, undoCounter);
            if (wild.pick(100) == 0) cueNextPattern(state.cursor, wildNumber(wild, 1, 16));
            // Has to be read before the state advances, since the call below returns a state whose
            // tick has moved on.
            const bool stepStarts = state.tickInStep == 0;
            const PlayTick next = advancePlayState(patterns, stepTicks, state, appDraw);
            ASSERT_LE(next.events.size(), 2u);
            state = next.state;
            const Pattern* played = patternAt(patterns, state.cursor.pattern);
            ASSERT_TRUE(played) << state.cursor.pattern;
            if (!stepStarts) continue;

            // As the sequencer does at a step: the view is held while the
            // density choice asks for it again, then each note is gated.
            Pattern& p = *patterns[static_cast<std::size_t>(state.cursor.pattern) - 1];
            const SharedNotes& view = p.divView();
            const auto kept = densityKeepSet(p);
            // Edits can add notes during the run, so the limit grows with the list: at most one
            // played note per step for each stored one.
            ASSERT_LE(view.size(), 16 * p.part.notes.size());
            for (const NotePtr& note : view) {
                ASSERT_TRUE(note);
                // Without a set every note goes on to the gate. Notes left out by density skip it,
                // so their counts do not move.
                if (kept && !kept->count(note.get())) continue;
                gatedNotes += notePassesProb(counts, p, note) ? 1 : 0;
            }
            thinnedSteps += kept ? 1 : 0;
            if (kept) {
                for (const Note* chosen : *kept) {
                    ASSERT_TRUE(
                        std::any_of(view.begin(), view.end(), [&](const NotePtr& n) { return n.get() == chosen; }));
                }
            }
            // A different address means that the view was derived, and only then is divViewCache
            // known to be set for the lines below.
            if (&view != &p.part.notes) {
                // Every note as played maps back to a note of the pattern.
                ++dividedSteps;
                const std::vector<Note*>& sources = p.divViewCache->sources;
                ASSERT_EQ(sources.size(), view.size());
                for (const Note* source : sources) {
                    ASSERT_TRUE(std::any_of(p.part.notes.begin(), p.part.notes.end(),
                                            [&](const NotePtr& n) { return n.get() == source; }));
                }
            }
            // The drum lanes play the forward step of the window; only a real
            // step may index them.
            if (const auto index = stepIndex(forwardStep(p.start, p.length, std::max(0.0, state.cursor.count)))) {
                ASSERT_LT(*index, 16u);
                (void)p.drums[0].on[*index];
            }
        }
    }
    // The run reached every part of the view, not only its short cuts.
    EXPECT_GT(dividedSteps, 100);
    // These limits keep the test from passing on input that hardly ever divides, thins or plays
    // anything.
    EXPECT_GT(thinnedSteps, 100);
    EXPECT_GT(gatedNotes, 100);
}

TEST(PlayerFuzzTest, CursorOnNoPatternOnlyCountsAndRests) {
    PatternSet patterns = makeDefaultPatterns();
    patterns[0]->part.steps.fill(0);
    // 0 and 17 lie just outside the set, and 1.5 would reach pattern 1 if it were cut to a whole
    // number, which is why that pattern's steps are changed from their default.
    for (double n : {0.0, 17.0, 1.5, std::nan("")}) {
        PlayState state = makePlayState(patterns, n, true);
        // A note is marked as held by hand, so the run has something to release even though the
        // cursor names no pattern.
        state.hold.active = true;
        for (int tick = 0; tick < 20; ++tick) {
            const PlayTick next = advancePlayState(patterns, 6, state, [](double) { return 0.0; });
            for (const StepNoteEvent& event : next.events) EXPECT_FALSE(event.on);
            state = next.state;
        }
        EXPECT_FALSE(state.hold.active);
        // 20 ticks at 6 per step cover three full steps and part of a fourth; the count moves on
        // to 3 although nothing plays.
        EXPECT_EQ(state.cursor.count, 3);
    }
    PatternSet withHole = makeDefaultPatterns();
    // Leaves an empty slot at index 4, which is pattern number 5. Lookup gives null and the cursor
    // has no step, shown as NaN.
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
        // A division of a billion must not create that many notes: the list stays at the 2 stored
        // ones at most. With div 2 below, the limit is 2 notes times 2 copies.
        p.xf().div = 1e9;
        EXPECT_LE(p.divView().size(), 2u);
        p.xf().div = 2;
        EXPECT_LE(p.divView().size(), 4u);

        PlayState state = makePlayState(patterns, 1, true);
        for (int tick = 0; tick < 50; ++tick) {
            state = advancePlayState(patterns, 2, state, [](double) { return 0.0; }).state;
        }
        // Pattern 1 is chained to itself, so the cursor has to be there still after 25 steps,
        // whatever the window holds.
        EXPECT_EQ(state.cursor.pattern, 1);
    }
}

}  // namespace
}  // namespace lr8::model
