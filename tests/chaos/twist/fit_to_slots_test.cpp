/*
 * Tests how a changed line is adapted to the other slots. The fitting step compares the new notes
 * with the line as it was before and works only on what is new: onsets move toward the kick or
 * away from another slot's onset, colour notes that rub are taken back, and changed pitches look
 * for the harmony. The role decides which of these rules apply, the keep flags can switch them
 * off, and the optional stats count what was done.
 */
#include "chaos/twist/fit_to_slots.h"

#include <gtest/gtest.h>

#include "support/chaos_lines.h"
#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::lineOf;

const Keep kNoKeep{};
// The first flag holds the pitches. The tests below set the second for the contour and the fourth
// for the ends.
const Keep kKeepPitch{true, false, false, false};
using test::kCMajor;

std::vector<double> startsOf(const std::vector<LineNote>& notes) {
    std::vector<double> out;
    for (const LineNote& n : notes) out.push_back(n.start);
    return out;
}

std::vector<double> pitchesOf(const std::vector<LineNote>& notes) {
    std::vector<double> out;
    for (const LineNote& n : notes) out.push_back(n.pitch);
    return out;
}

Context roleWithKicks(const char* role, std::vector<double> kicks) {
    Context c;
    c.role = role;
    c.kickSteps = std::move(kicks);
    return c;
}

TEST(FitToSlots, BassMovesOntoANearbyKick) {
    struct Case {
        const char* what;
        std::vector<double> starts, beforeStarts, kicks;
        Keep keep;
        std::vector<double> expected;
    };
    // Only a start that the earlier line did not have may move: in the first case 5 is new and
    // goes to the kick at 4, while 8 was there already. In the case with 4.5, moving 5 to 4 would
    // change the order of the notes, so it stays. With kept ends, 1 and 13 stay although the kicks
    // at 0 and 12 are a step away; without that flag both move.
    const Case cases[] = {
        {"a step early onto 4", {0, 5, 8}, {0, 6, 8}, {0, 4, 8, 12}, kNoKeep, {0, 4, 8}},
        {"equal distance: the first kick listed", {0, 5, 8}, {0, 6, 8}, {4, 6}, kNoKeep, {0, 4, 8}},
        {"a start the line had before stays", {0, 5, 8}, {0, 5, 8}, {0, 4, 8, 12}, kNoKeep, {0, 5, 8}},
        {"never past another note", {0, 4.5, 5, 8}, {0, 4.5, 8}, {0, 4, 8, 12}, kNoKeep, {0, 4.5, 5, 8}},
        {"never onto an occupied kick", {0, 4, 5}, {0, 4, 7}, {4}, kNoKeep, {0, 4, 5}},
        {"kept ends stay", {1, 6, 13}, {2, 6, 14}, {0, 4, 8, 12}, Keep{false, false, false, true}, {1, 6, 13}},
        {"without kept ends the first and last move too", {1, 6, 13}, {2, 6, 14}, {0, 4, 8, 12}, kNoKeep, {0, 6, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One pitch for all notes, so that only the onsets are put to the test.
        const std::vector<double> pitches(c.starts.size(), 36);
        const std::vector<LineNote> fitted = fitToSlots(
            lineOf(c.starts, pitches), lineOf(c.beforeStarts, std::vector<double>(c.beforeStarts.size(), 36)), 16,
            roleWithKicks("BASS", c.kicks), {}, c.keep, {}, {}, nullptr, nullptr);
        EXPECT_EQ(startsOf(fitted), c.expected);
    }
}

TEST(FitToSlots, LeadStepsOutOfAnotherSlotsOnset) {
    struct Case {
        const char* what;
        std::vector<double> starts, otherStarts, expected;
    };
    // The earlier line had its middle note at 3, so the middle note counts as moved in all four
    // cases. Later is tried before earlier, and a step is taken only if no other slot starts
    // there: with 6 and 7 taken the note goes to 5, and with 5 taken too it stays at 6. The kept
    // pitch leaves the rhythm as the only thing that can change.
    const Case cases[] = {
        {"a step later", {0, 6, 10}, {6}, {0, 7, 10}},
        {"a step earlier when later is another slot's onset", {0, 6, 10}, {6, 7}, {0, 5, 10}},
        {"a note on the beat stays", {0, 8, 10}, {8}, {0, 8, 10}},
        {"nowhere to go", {0, 6, 10}, {5, 6, 7}, {0, 6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context context;
        context.role = "LEAD";
        for (double s : c.otherStarts) context.others.push_back({s, 1, 40, 1.5, false});
        const std::vector<LineNote> fitted =
            fitToSlots(lineOf(c.starts, {72, 74, 76}), lineOf({0, 3, 10}, {72, 74, 76}), 16, context, {}, kKeepPitch,
                       {}, {}, nullptr, nullptr);
        EXPECT_EQ(startsOf(fitted), c.expected);
    }
}

TEST(FitToSlots, ClashingColourIsTakenBackEverywhere) {
    Context context;
    context.others.push_back({0, 4, 64, 1.5, false});  // E held for four steps
    // F at 0 rubs against the held E; F at 8 does not, but its pitch class clashes;
    // C at 12 is fine.
    const std::vector<LineNote> notes = lineOf({0, 8, 12}, {65, 65, 60});
    FitStats stats;
    // The flags mark all three as colour notes and the list after them holds the pitch each one
    // falls back to. Both notes at 65 return to 62 although only the first sounds against the E,
    // so a pitch class is either kept or dropped throughout the line. In the harmony test below
    // that list is empty, and the flagged note is fitted instead.
    const std::vector<LineNote> fitted = fitToSlots(notes, lineOf({0, 8, 12}, {62, 62, 59}), 16, context, {}, kNoKeep,
                                                    {true, true, true}, {62, 62, 59}, &stats, nullptr);
    EXPECT_EQ(pitchesOf(fitted), (std::vector<double>{62, 62, 60}));
    EXPECT_EQ(stats.colourReverted, 2);
    EXPECT_EQ(stats.colourKept, 1);
    EXPECT_EQ(stats.fitted, 0);  // colour notes are not fitted afterwards

    // A held E ending within two steps does not clash.
    Context brief;
    brief.others.push_back({0, 1.5, 64, 1.5, false});
    FitStats none;
    fitToSlots(notes, lineOf({0, 8, 12}, {62, 62, 59}), 16, brief, {}, kNoKeep, {true, true, true}, {62, 62, 59}, &none,
               nullptr);
    EXPECT_EQ(none.colourReverted, 0);
    EXPECT_EQ(none.colourKept, 3);
}

TEST(FitToSlots, ChangedPitchesFindTheHarmony) {
    Context triad;
    // C, E and G sound through the whole loop, so every onset in the cases has the same chord
    // under it.
    for (double p : {48, 52, 55}) triad.others.push_back({0, 16, p, 1.5, false});
    struct Case {
        const char* what;
        const char* role;
        double start, pitch;
        Keep keep;
        double expected;
    };
    // On a beat the bass wants the root or the fifth: from 51 it goes down 3 to 48 and passes over
    // the third at 52, only 1 away. From 57 the fifth at 55 is nearer than the root at 60. Off the
    // beat 50 and 52 are equally near in the scale and the lower one wins. For the pad 48 and 52
    // are both 2 away and the upper one wins.
    const Case cases[] = {
        {"bass on a beat: the root below first", "BASS", 4, 51, kNoKeep, 48},
        {"bass on a beat: the fifth when nearer", "BASS", 4, 57, kNoKeep, 55},
        {"bass off the beat: the key's scale", "BASS", 5, 51, kNoKeep, 50},
        {"other roles look above first, for a sounding tone on the beat", "PAD", 4, 50, kNoKeep, 52},
        {"PITCH kept: nothing moves", "BASS", 4, 51, kKeepPitch, 51},
    };
    KeyFit key;
    key.scale = kCMajor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context context = triad;
        context.role = c.role;
        FitStats stats;
        const std::vector<LineNote> fitted =
            fitToSlots(lineOf({0, c.start, 8}, {48, c.pitch, 48}), lineOf({0, 2, 8}, {48, 50, 48}), 16, context, key,
                       c.keep, {false, true, false}, {}, &stats, nullptr);
        EXPECT_EQ(fitted[1].pitch, c.expected);
        // Only a pitch that really changed is counted, so the case with the kept pitch must report
        // 0.
        EXPECT_EQ(stats.fitted, c.expected != c.pitch ? 1 : 0);
    }
}

TEST(FitToSlots, NeverDoublesAChordTone) {
    Context context;
    context.scale = {0, 4, 7};
    KeyFit key;
    key.scale = {0, 4, 7};
    // A chord at 0 of 60 (unchanged) and 61 (changed): 60 is taken, so 61 goes to 64.
    const std::vector<LineNote> fitted =
        fitToSlots(lineOf({0, 0, 4}, {60, 61, 67}), lineOf({0, 0, 4}, {60, 62, 67}), 16, context, key, kNoKeep,
                   {false, true, false}, {}, nullptr, nullptr);
    EXPECT_EQ(pitchesOf(fitted), (std::vector<double>{60, 64, 67}));
}

TEST(FitToSlots, KeptContourFallsBackWhenTheFittedLineBreaksIt) {
    Context context;
    context.scale = kCMajor;
    KeyFit key;
    key.scale = kCMajor;
    // Before: 60, 62, 64 rising. The new line falls at its end, and its changed chord tone 61 would be fitted.
    const std::vector<LineNote> before = lineOf({0, 4, 8}, {60, 62, 64});
    const std::vector<LineNote> notes = lineOf({0, 0, 4, 8}, {60, 61, 62, 58});
    const std::vector<bool> changed = {false, true, false, false};
    FitStats kept, free;
    // The earlier line rises to its end and this one falls from 62 to 58, so the contour cannot be
    // met whatever happens to the 61. The pitches then come back as they went in, and the count
    // has to be 0 to match.
    const auto contour =
        fitToSlots(notes, before, 16, context, key, Keep{false, true, false, false}, changed, {}, &kept, nullptr);
    EXPECT_EQ(pitchesOf(contour), (std::vector<double>{60, 61, 62, 58}));
    EXPECT_EQ(kept.fitted, 0);
    // Without the contour flag the 61 is fitted. The 60 next to it in the scale already sounds in
    // the same chord, so it goes up to 62.
    const auto fitted = fitToSlots(notes, before, 16, context, key, kNoKeep, changed, {}, &free, nullptr);
    EXPECT_EQ(pitchesOf(fitted), (std::vector<double>{60, 62, 62, 58}));
    EXPECT_EQ(free.fitted, 1);
}

TEST(FitToSlots, ContourModeAimsAtTheNextUnchangedNote) {
    Context context;
    context.scale = {0, 4, 7};
    KeyFit key;
    key.scale = {0, 4, 7};
    // Rising 60 → ? → 67; the changed middle must stay above 60 and at least a step under 67.
    const std::vector<LineNote> before = lineOf({0, 4, 8}, {60, 62, 67});
    const Keep contour{false, true, false, false};
    // The scale tones nearest to 70 are 72 and 67, but neither lies under the next note at 67. The
    // 64 is the closest one that keeps the line rising.
    const auto fitted = fitToSlots(lineOf({0, 4, 8}, {60, 70, 67}), before, 16, context, key, contour,
                                   {false, true, false}, {}, nullptr, nullptr);
    EXPECT_EQ(pitchesOf(fitted), (std::vector<double>{60, 64, 67}));
}

TEST(BestRoot, ThirdsAndFifthsDecide) {
    EXPECT_EQ(bestRoot({0, 4, 7}), 0);
    // Pitch class 9 has both a third (0, three semitones up) and a fifth (4, seven up), while 0
    // has only its third at 4. The order of the list plays no part.
    EXPECT_EQ(bestRoot({9, 0, 4}), 9);
    EXPECT_EQ(bestRoot({7, 11, 2, 5}), 7);
    EXPECT_EQ(bestRoot({6, 0}), 0);  // equal scores: the lower pitch class
    // No pitch class is negative, so -1 cannot be mistaken for a root of 0.
    EXPECT_EQ(bestRoot({}), -1);
}

}  // namespace
}  // namespace lr8::chaos
