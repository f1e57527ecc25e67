/*
 * Runs whole twists and checks the notes, the flags and the sentence shown to the user. A request
 * switches families on, may name a recipe for each, and carries the amount, the seed, the keep
 * flags, the role and an optional context. The chosen recipes change the line first; then come the
 * corrections, such as moving it back into its register, folding notes into the role's range and
 * fitting them to the other slots, and each adds its own remark to the sentence. Several cases
 * depend on one particular seed, so a change in the order or number of draws shows up here.
 */
#include "chaos/twist/twist_engine.h"

#include <gtest/gtest.h>

#include "chaos/similarity.h"
#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::lineOf;

// The map names a recipe by family. Role, keep flags and context stay at their defaults, and the
// tests that need them set them on the returned request.
TwistRequest request(bool rhythm, bool melody, bool motif, std::map<std::string, std::string> algos = {},
                     double amount = 1, double seed = 1) {
    TwistRequest r;
    r.rhythm = rhythm;
    r.melody = melody;
    r.motif = motif;
    r.algos = std::move(algos);
    r.amount = amount;
    r.seed = seed;
    return r;
}

std::vector<LineNote> notesAt(const std::vector<std::pair<double, double>>& startPitch) {
    std::vector<LineNote> notes;
    for (const auto& [start, pitch] : startPitch) notes.push_back({start, 1, pitch, 0.8});
    return notes;
}

// The size is checked first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap around, and compare would throw out_of_range.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TwistIt, RefusesLinesOfFewerThanThreeEvents) {
    // Events are counted by onset and not by note: the two notes at 0 form one chord, so these
    // three notes are only two events.
    const std::vector<LineNote> chordAndNote = {{0, 2, 60, 1}, {0, 2, 64, 1}, {4, 1, 62, 1}};
    const TwistResult r = twistIt(chordAndNote, 16, request(true, true, true));
    EXPECT_TRUE(r.tooFew);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, "Too few notes here for TWIST IT (it needs at least 3).");
    EXPECT_EQ(r.sentence, "");
}

TEST(TwistIt, NothingToDoWithoutFamilyOrAmount) {
    const std::vector<LineNote> line = lineOf({0, 4, 8, 12}, {60, 64, 62, 67});
    for (const TwistRequest& r : {request(false, false, false), request(true, true, true, {}, 0),
                                  request(true, true, true, {}, -0.5)}) {
        const TwistResult result = twistIt(line, 16, r);
        EXPECT_TRUE(result.unchanged);
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(result.sentence, "");
        // A line compared with itself would score 1. The 0 shows that no comparison took place.
        EXPECT_EQ(result.identity, 0);
    }
}

TEST(TwistIt, FamilySentencesJoinInOrder) {
    // Equal gaps and lengths: swapping them changes nothing.
    const std::vector<LineNote> line = lineOf({0, 4, 8, 12}, {60, 64, 62, 67});
    // The intervals +4, -2, +5 become -4, +2, -5, so the line reads 60, 56, 58, 53 and its mean
    // falls from 63.25 to 56.75.
    const TwistResult r = twistIt(line, 16, request(true, true, false, {{"rhythm", "swap"}, {"melody", "mirror"}}));
    EXPECT_TRUE(r.changed);
    // The mirrored line falls about half an octave on average: it comes back up.
    EXPECT_EQ(r.sentence, "RHYTHM: Swap has nothing to do here. Rhythm kept; your intervals mirrored (every interval "
                          "upside down). The line moved back up into its register.");
    // A recipe that was tried and found nothing to do is still listed, so this list alone does not
    // say what changed.
    EXPECT_EQ(r.recipes, (std::vector<std::pair<std::string, std::string>>{{"rhythm", "swap"}, {"melody", "mirror"}}));
    ASSERT_EQ(r.notes.size(), 4u);
    EXPECT_EQ(r.notes[1].start, 4);
}

TEST(TwistIt, FailedFamiliesSayWhy) {
    const Keep contour{false, true, false, false};
    struct Case {
        const char* what;
        std::vector<LineNote> line;
        TwistRequest request;
        Keep keep;
        std::string sentence;
    };
    // A step up or down at the off-beat middle note breaks the rising contour either way.
    const std::vector<LineNote> rising = lineOf({0, 1, 4}, {60, 62, 64});
    // Two reasons are kept apart. KEEP is named when a recipe did produce lines but each one broke
    // a flag; the other wording is used when the recipe itself gave no result. If several families
    // fail, their sentences follow one another.
    const Case cases[] = {
        {"KEEP refused every attempt", rising, request(false, true, false, {{"melody", "neighbour"}}), contour,
         "MELODY: KEEP holds it back."},
        {"the named recipe cannot act", rising, request(false, true, false, {{"melody", "mirror"}}), contour,
         "MELODY: Mirror has nothing to do here."},
        {"two families fail", lineOf({0, 4, 8, 12}, {60, 64, 62, 67}),
         request(true, false, true, {{"rhythm", "swap"}, {"motif", "invert"}}), {},
         "RHYTHM: Swap has nothing to do here. MOTIF: Invert has nothing to do here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwistRequest r = c.request;
        r.keep = c.keep;
        const TwistResult result = twistIt(c.line, 16, r);
        EXPECT_TRUE(result.unchanged);
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(result.sentence, c.sentence);
        // An unchanged result carries no notes, so a caller has to hold on to its own line and
        // must not replace it with this empty list.
        EXPECT_TRUE(result.notes.empty());
    }
}

TEST(TwistIt, BringsTheLineBackIntoItsRegister) {
    // An ostinato of the high opening notes lifts the line's mean by about two octaves.
    const std::vector<LineNote> line =
        lineOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {96, 98, 100, 48, 49, 51, 54, 58, 63, 69});
    // The ostinato puts 96 and 98 in place of the notes from the fifth on. The mean goes from 68.6
    // to 92.4, a rise of 23.8, and 24 semitones down is the nearest whole number of octaves.
    const TwistResult r = twistIt(line, 16, request(false, false, true, {{"motif", "fragment"}}));
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.sentence, "The first two notes of the motif (C\u2013D) turned into an ostinato. The line moved back "
                          "down into its register.");
    // The shift applies to the whole line, so the 48 that the recipe left alone ends up at 24.
    const double expected[] = {72, 74, 76, 24, 72, 74, 72, 74, 72, 74};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.notes[i].pitch, expected[i]);

    // Moving the line by octaves would change its range as well as its first and last notes, so
    // either flag rules the correction out.
    for (const Keep& keep : {Keep{false, false, true, false}, Keep{false, false, false, true}}) {
        TwistRequest held = request(false, false, true, {{"motif", "fragment"}});
        held.keep = keep;
        const TwistResult kept = twistIt(line, 16, held);
        ASSERT_TRUE(kept.changed);
        EXPECT_EQ(kept.sentence.find("register"), std::string::npos) << kept.sentence;
    }
}

TEST(TwistIt, FoldsIntoTheRolesRegisterUnlessContourIsKept) {
    const std::vector<LineNote> line =
        notesAt({{1, 36}, {2, 37}, {4, 36}, {7, 41}, {8, 44}, {10, 41}, {12, 37}, {14, 37}});
    TwistRequest r = request(false, true, true, {{"melody", "respace"}}, 1, 762);
    r.role = "BASS";
    const TwistResult folded = twistIt(line, 16, r);
    ASSERT_TRUE(folded.changed);
    // The order of the remarks follows the order of the work: the line moves as a whole first, and
    // only notes still outside the role's range are folded one by one.
    EXPECT_TRUE(endsWith(folded.sentence, " The line moved back down into its register. 3 notes folded into the BASS register."))
        << folded.sentence;
    // 36 and 44 are the lowest and highest pitch of the input line, which the limits take into
    // account.
    const auto [low, high] = roleRegister("BASS", 36, 44);
    for (const LineNote& n : folded.notes) {
        EXPECT_GE(n.pitch, low);
        EXPECT_LE(n.pitch, high);
    }
    // Folding single notes by an octave can turn a rise into a fall, so a kept contour excludes
    // it.
    r.keep.contour = true;
    EXPECT_EQ(twistIt(line, 16, r).sentence.find("folded"), std::string::npos);
}

TEST(RoleRegister, RolesAndTheLinesOwnRange) {
    struct Case {
        const char* role;
        double lowest, highest, low, high;
    };
    // A role's limits give way to a line that already goes beyond them: the 40 for LEAD and the 90
    // for CHORDS are the line's own extremes. Upper and lower case make no difference. KEYS gets
    // the full range from 0 to 127, and the reversed extremes 1e9 and -1e9 do not upset it.
    const Case cases[] = {
        {"BASS", 36, 48, 24, 60}, {"bass", 36, 48, 24, 60}, {"LEAD", 40, 70, 40, 96}, {"CHORDS", 50, 90, 36, 90},
        {"PAD", 50, 60, 36, 84},  {"", 50, 60, 0, 127},     {"KEYS", 1e9, -1e9, 0, 127},
    };
    for (const Case& c : cases) {
        const auto [low, high] = roleRegister(c.role, c.lowest, c.highest);
        EXPECT_EQ(low, c.low) << c.role;
        EXPECT_EQ(high, c.high) << c.role;
    }
}

TEST(TwistIt, ListensToTheOtherSlots) {
    struct Case {
        const char* what;
        std::vector<LineNote> line;
        double seed;
        std::string algo, contextRole;
        std::vector<OtherNote> others;
        std::string ending;
    };
    const Case cases[] = {
        {"every colour note clashes", notesAt({{0, 64}, {2, 71}, {4, 63}, {6, 60}, {9, 66}, {11, 62}, {13, 70}}), 602,
         "colour", "BASS", {{0, 4, 54, 1.5, false}, {4, 4, 58, 1.5, false}, {8, 4, 50, 1.5, false}},
         " The colour clashes with the other slots: left out."},
        {"part of the colour clashes",
         notesAt({{1, 62}, {2, 71}, {5, 70}, {6, 64}, {9, 61}, {10, 69}, {13, 66}, {15, 66}}), 741, "colour", "LEAD",
         {{0, 4, 50, 1.5, false}, {4, 4, 58, 1.5, false}, {8, 4, 48, 1.5, false}},
         " Part of the colour clashes with the other slots: that part left out."},
    };
    // Each case runs three times with the same seed: with the other slots, without a context, and
    // with an empty one. The line and the draws are the same, so only what is heard can account
    // for the remark about a clash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwistRequest r = request(false, true, true, {{"melody", c.algo}}, 1, c.seed);
        r.role = "LEAD";
        Context context;
        context.role = c.contextRole;
        context.others = c.others;
        r.context = context;
        const TwistResult result = twistIt(c.line, 16, r);
        ASSERT_TRUE(result.changed);
        EXPECT_TRUE(endsWith(result.sentence, c.ending)) << result.sentence;
        // Without hearing anything the same twist keeps its colour.
        r.context.reset();
        EXPECT_EQ(twistIt(c.line, 16, r).sentence.find("clashes"), std::string::npos);
        // A context without other notes has to behave like no context at all.
        r.context = Context{};
        EXPECT_EQ(twistIt(c.line, 16, r).sentence.find("clashes"), std::string::npos);
    }

    TwistRequest fitted = request(true, true, true, {{"melody", "respace"}}, 1, 173);
    fitted.role = "LEAD";
    Context lead;
    lead.role = "LEAD";
    lead.others = {{0, 4, 58, 1.5, false}, {4, 4, 59, 1.5, false}, {8, 4, 48, 1.5, false}};
    fitted.context = lead;
    const TwistResult result = twistIt(notesAt({{0, 70}, {2, 62}, {4, 66}, {6, 62}, {9, 65}}), 16, fitted);
    // The ending begins with the full stop of the sentence before it, so this must be the only
    // correction reported after the recipes' own text.
    EXPECT_TRUE(endsWith(result.sentence, ". 1 note fitted to the other slots.")) << result.sentence;
}

TEST(TwistIt, SameSeedSameResultAndIdentityByFamily) {
    const std::vector<LineNote> line = lineOf({0, 1, 3, 6, 7, 10, 12, 15}, {60, 62, 64, 65, 67, 65, 64, 62});
    const TwistResult a = twistIt(line, 16, request(true, false, false, {}, 0.7, 9));
    const TwistResult b = twistIt(line, 16, request(true, false, false, {}, 0.7, 9));
    ASSERT_TRUE(a.changed);
    EXPECT_EQ(a.sentence, b.sentence);
    EXPECT_EQ(a.recipes, b.recipes);
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (std::size_t i = 0; i < a.notes.size(); ++i) EXPECT_EQ(a.notes[i].start, b.notes[i].start);
    const Analysis before = analyseLine(line, 16);
    // The score is worked out from the notes that are returned, after all corrections, and the
    // same calculation on the same input gives exactly the same double.
    EXPECT_EQ(a.identity, similarity(before, analyseLine(a.notes, 16), "rhythm"));

    bool differs = false;
    // Two seeds may lead to the same line by chance, so up to ten are tried and the loop stops at
    // the first that differs in sentence or onsets.
    for (double seed = 10; seed < 20 && !differs; ++seed) {
        const TwistResult other = twistIt(line, 16, request(true, false, false, {}, 0.7, seed));
        differs = other.sentence != a.sentence;
        // Both sizes limit the loop, because a seed that changes nothing returns an empty list.
        for (std::size_t i = 0; i < other.notes.size() && i < a.notes.size(); ++i) {
            differs = differs || other.notes[i].start != a.notes[i].start;
        }
    }
    EXPECT_TRUE(differs);

    // Two families switched on judge by the mixed weights, even when only one changed anything.
    const TwistResult two = twistIt(line, 16, request(true, true, false, {{"melody", "mirror"}}, 0.7, 9));
    ASSERT_TRUE(two.changed);
    EXPECT_EQ(two.identity, similarity(before, analyseLine(two.notes, 16), ""));
}

}  // namespace
}  // namespace lr8::chaos
