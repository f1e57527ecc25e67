// The melody written out by hand over the two-bar idea (C then G; A minor),
// and a third bar of 8 steps on F for the slot without material. Mood 0
// unless a row says otherwise: register 60..81, legato factor 0.9, velocity
// 0.72 (+ 0.1 on a beat) for grown notes.
#include <gtest/gtest.h>

#include "generator/parts/melody_part.h"
#include "support/chaos_lines.h"
#include "support/generator_tables.h"

namespace lr8::app {
namespace {

struct MelodyRow {
    const char* style;
    GenMood mood;
    std::vector<double> draws;
    std::vector<std::string> bars;
};

void checkMelodyRows(const test::TwoBarIdea& f, const PartBars* material, const std::vector<MelodyRow>& rows) {
    for (const MelodyRow& row : rows) {
        const test::ScriptedDraws draws(row.draws);
        const PartRequest request{f.analysis, row.mood, f.idea, material, draws.generator, row.style, 0.5};
        const PartBars bars = makeMelodyPart(request);
        const std::string label = std::string(row.style) + " at valence " + std::to_string(row.mood.valence) +
                                  ", energy " + std::to_string(row.mood.energy);
        ASSERT_EQ(bars.size(), row.bars.size()) << label;
        for (std::size_t k = 0; k < bars.size(); ++k)
            EXPECT_EQ(test::notesText(bars[k]), row.bars[k]) << label << ", bar " << k;
        EXPECT_EQ(*draws.taken, row.draws.size()) << label;
    }
}

// Draws for the rhythm of a grown bar 0 at energy 0 (density 0.3): a note
// where the draw is below (weight + 0.45) × 0.3, so on 3 (0.28 < 0.285),
// 6 (0.31 < 0.315) and 10 (0.29 < 0.3) but not on 11 (0.2 > 0.195).
const std::vector<double> kRhythm = {0.5, 0.5, 0.28, 0.5, 0.5, 0.31, 0.5, 0.5, 0.5, 0.29, 0.2, 0.5, 0.5, 0.5, 0.5};

std::vector<double> joined(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

TEST(MelodyPartTable, GrownPhraseThenAnswersAndSequences) {
    test::TwoBarIdea f;
    f.idea.barCount = 3;
    f.idea.barLengths[2] = 8;
    f.analysis.chords.push_back({{0, 8, 5, ChordQuality::maj}});
    f.analysis.kicks.push_back({0});
    f.analysis.backbeats.push_back({});

    // Arch (contour draw 0.1) from C 72, the centre 71 snapped to the chord:
    // up a step, a leap of three steps down (0.7, then 0.6), a step down.
    const std::vector<double> arch = joined(kRhythm, {0.1, 0.5, 0.7, 0.6, 0.1});
    const std::string grown = "0 2.7 72 0.82 | 3 2.7 74 0.72 | 6 3.6 69 0.72 | 10 5.4 67 0.72";
    // Bar 1 mirrors bar 0 around 72 and lands on A; the fitting takes 70 to A
    // and 75 to D.
    const std::string mirrored = "0 2.7 72 0.82 | 3 2.7 69 0.72 | 6 3.6 74 0.72 | 10 1.8 81 0.72";
    // Valence 0.5 rises from 72 (register 62..83, centre 73 less 3): a step,
    // a leap of two (0.68, then 0.49), a step (0.67).
    const std::vector<double> rise = joined(kRhythm, {0.5, 0.68, 0.49, 0.67});
    // Energy -1, valence -0.5 falls (register 57..78, legato 0.96, velocity
    // 0.6): only step 6 below its 0.21; a third note where the filling draw
    // 0.5 puts it (step 8); a step down, a leap of three (0.9, 0.9).
    std::vector<double> calm(15, 0.5);
    calm[5] = 0.2;
    calm.insert(calm.end(), {0.5, 0.1, 0.9, 0.9});

    checkMelodyRows(f, nullptr,
                    {
                        // "answer" mirrors bar 1 again on bar 2, landing on F.
                        {"answer", {0, 0}, arch, {grown, mirrored, "0 2.7 72 0.82 | 3 2.7 74 0.72 | 6 1.8 65 0.72"}},
                        // Any other word moves the first phrase to F on the even bar.
                        {"sequence", {0, 0}, arch, {grown, mirrored, "0 2.7 77 0.82 | 3 2.7 79 0.72 | 6 1.8 74 0.72"}},
                        {"develop",
                         {0.5, 0},
                         rise,
                         {"0 2.7 72 0.82 | 3 2.7 74 0.72 | 6 3.6 77 0.72 | 10 5.4 79 0.72",
                          "0 2.7 72 0.82 | 3 2.7 69 0.72 | 6 3.6 67 0.72 | 10 1.8 69 0.72",
                          "0 2.7 77 0.82 | 3 2.7 79 0.72 | 6 1.8 81 0.72"}},
                        {"AABA",
                         {-0.5, -1},
                         calm,
                         {"0 5.76 72 0.7 | 6 1.92 71 0.6 | 8 7.68 67 0.7",
                          "0 5.76 72 0.7 | 6 1.92 72 0.6 | 8 3.84 69 0.7", "0 5.76 77 0.7 | 6 1.92 76 0.6"}},
                    });
}

TEST(MelodyPartTable, OwnBarsKeptVariedAnsweredOrSequenced) {
    const test::TwoBarIdea f;
    const PartBars own = {{{0, 2, 72, 0.8}, {2, 2, 74, 0.8}, {5, 2, 77, 0.8}, {8, 4, 76, 0.8}},
                          {{0, 3, 69, 0.8}, {4, 2, 72, 0.8}, {7, 3, 71, 0.8}}};
    // Kept bars are only fitted (the E on 8 goes to the D of G) and legato.
    const std::string kept0 = "0 1.8 72 0.8 | 2 2 74 0.8 | 5 2 77 0.8 | 8 4 74 0.8";
    const std::string kept1 = "0 3 69 0.8 | 4 2 72 0.8 | 7 3 71 0.8";
    constexpr double kKeep = 0.1;
    constexpr double kChange = 0.9;
    checkMelodyRows(
        f, &own,
        {
            {"vary", {0, 0}, {kKeep, kKeep}, {kept0, kept1}},
            // Off the beat, 74 moves (0.3) up (0.4); 77 stays (0.36).
            {"vary",
             {0, 0},
             {kChange, 0.3, 0.4, 0.36, kKeep},
             {"0 1.8 72 0.8 | 2 2 76 0.8 | 5 2 77 0.8 | 8 4 74 0.8", kept1}},
            // 74 moves (0.1) down (0.6), 77 moves (0.2) up (0.1).
            {"fill",
             {0, 0},
             {kChange, 0.1, 0.6, 0.2, 0.1, kKeep},
             {"0 1.8 72 0.8 | 2 2 72 0.8 | 5 2 79 0.8 | 8 4 74 0.8", kept1}},
            // Passing notes a step after 72 (0.54) and after 77 (0.1), not after 74 (0.56).
            {"ornament",
             {0, 0},
             {kChange, 0.54, 0.56, 0.1, kKeep},
             {"0 0.9 72 0.8 | 1 0.9 74 0.68 | 2 2 74 0.8 | 5 0.9 77 0.8 | 6 1 76 0.68 | 8 4 74 0.8", kept1}},
            // 74 goes (0.56), 77 stays (0.54), the beat on 8 always stays.
            {"simplify", {0, 0}, {kChange, 0.56, 0.54, kKeep}, {"0 2 72 0.8 | 5 2 77 0.8 | 8 4 74 0.8", kept1}},
            // Bar 1 answers bar 0 mirrored around 72, landing on A.
            {"answer",
             {0, 0},
             {kChange, 0.5, 0.5, kChange},
             {kept0, "0 1.8 72 0.8 | 2 2 69 0.8 | 5 2 67 0.8 | 8 3.6 69 0.8"}},
            // Bar 1 takes bar 0 as played down a minor third, to A minor.
            {"sequence",
             {0, 0},
             {kChange, 0.5, 0.5, kChange},
             {kept0, "0 1.8 69 0.8 | 2 2 71 0.8 | 5 2 74 0.8 | 8 3.6 72 0.8"}},
        });
}

}  // namespace
}  // namespace lr8::app
