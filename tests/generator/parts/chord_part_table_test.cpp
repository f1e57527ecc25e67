// Every chords and pad word written out by hand over the two-bar idea: bar 0
// of 16 steps on C (0..8) then G (8..16), bar 1 of 12 steps on A minor, step
// weights above 0.5 on 6 and 10. The voicings are worked out from the
// register (chords 53..74, bottom nearest 57.5 at first; pad 57..81, nearest
// 63) and then by the least movement from the voicing before.
#include <gtest/gtest.h>

#include "generator/parts/chord_part.h"
#include "support/chaos_lines.h"
#include "support/generator_tables.h"

namespace lr8::app {
namespace {

using test::joinedText;
using test::stackText;

// The slot's own chords in bar 0: two notes on 0 (3 steps), one on 6 (2)
// and one on 11 (4); bar 1 empty.
const PartBars kChordOwn = {{{0, 3, 60, 0.7}, {0, 3, 64, 0.7}, {6, 2, 67, 0.7}, {11, 4, 72, 0.7}}, {}};

struct ChordRow {
    const char* style;
    GenMood mood;
    const PartBars* material;
    std::vector<double> draws;
    std::string bar0;
    std::string bar1;
};

void checkChordRows(const std::vector<ChordRow>& rows, bool pad) {
    const test::TwoBarIdea f;
    for (const ChordRow& row : rows) {
        const test::ScriptedDraws draws(row.draws);
        const PartRequest request{f.analysis, row.mood, f.idea, row.material, draws.generator, row.style, 0.5};
        const PartBars bars = makeChordPart(request, pad);
        ASSERT_EQ(bars.size(), 2u);
        const std::string label = std::string(row.style) + " at valence " + std::to_string(row.mood.valence) +
                                  ", energy " + std::to_string(row.mood.energy);
        EXPECT_EQ(test::notesText(bars[0]), row.bar0) << label;
        EXPECT_EQ(test::notesText(bars[1]), row.bar1) << label;
        EXPECT_EQ(*draws.taken, row.draws.size()) << label;
    }
}

// Chords voicings, each from the one before: C 55 60 64, G 55 59 62, Am 57 60 64.
const std::vector<double> kC = {55, 60, 64};
const std::vector<double> kG = {55, 59, 62};
const std::vector<double> kAm = {57, 60, 64};

TEST(ChordPartTable, ChordsWords) {
    // Energy 0: notes held 0.9 of their event, velocity 0.66 (+ 0.1 on a beat).
    checkChordRows(
        {
            {"sustain",
             {0, 0},
             nullptr,
             {0.1, 0.1},
             joinedText({stackText(0, 7.2, kC, 0.76), stackText(8, 7.2, kG, 0.76)}),
             stackText(0, 10.8, kAm, 0.76)},
            // Valence 0.5: the added ninth on a colour draw below 0.35 (bar 0 only).
            {"sustain",
             {0.5, 0},
             nullptr,
             {0.34, 0.36},
             joinedText({stackText(0, 7.2, {55, 60, 62, 64}, 0.76), stackText(8, 7.2, {57, 59, 62, 67}, 0.76)}),
             stackText(0, 10.8, kAm, 0.76)},
            {"stabs",
             {0, 0},
             nullptr,
             {0.5, 0.5},
             joinedText({stackText(0, 1.35, kC, 0.76), stackText(6, 1.35, kC, 0.66), stackText(10, 1.35, kG, 0.66)}),
             joinedText(
                 {stackText(0, 1.35, kAm, 0.76), stackText(6, 1.35, kAm, 0.66), stackText(10, 1.35, kAm, 0.66)})},
            // Energy 0.5: held 0.725, velocity 0.72 off the beat.
            {"offbeat",
             {0, 0.5},
             nullptr,
             {0.5, 0.5},
             joinedText({stackText(2, 0.725, kC, 0.72), stackText(6, 0.725, kC, 0.72), stackText(10, 0.725, kG, 0.72),
                         stackText(14, 0.725, kG, 0.72)}),
             joinedText(
                 {stackText(2, 0.725, kAm, 0.72), stackText(6, 0.725, kAm, 0.72), stackText(10, 0.725, kAm, 0.72)})},
            // Energy -0.5: velocity 0.6 (0.7 on a beat), held 0.9.
            {"pulse",
             {0, -0.5},
             nullptr,
             {0.5, 0.5},
             joinedText({stackText(0, 1.35, kC, 0.7), stackText(2, 1.35, kC, 0.6), stackText(4, 1.35, kC, 0.7),
                         stackText(6, 1.35, kC, 0.6), stackText(8, 1.35, kG, 0.7), stackText(10, 1.35, kG, 0.6),
                         stackText(12, 1.35, kG, 0.7), stackText(14, 1.35, kG, 0.6)}),
             joinedText({stackText(0, 1.35, kAm, 0.7), stackText(2, 1.35, kAm, 0.6), stackText(4, 1.35, kAm, 0.7),
                         stackText(6, 1.35, kAm, 0.6), stackText(8, 1.35, kAm, 0.7), stackText(10, 1.35, kAm, 0.6)})},
            // Eighths of two steps: C goes back down (draw 0.49), G does not
            // (0.51), A minor does (0.3); velocity 0.62 (+ 0.1 on a beat).
            {"arp",
             {0, 0},
             nullptr,
             {0.5, 0.49, 0.51, 0.5, 0.3},
             "0 1.8 55 0.72 | 2 1.8 60 0.62 | 4 1.8 64 0.72 | 6 1.8 60 0.62 | 8 1.8 55 0.72 | 10 1.8 59 0.62 | "
             "12 1.8 62 0.72 | 14 1.8 55 0.62",
             "0 1.8 57 0.72 | 2 1.8 60 0.62 | 4 1.8 64 0.72 | 6 1.8 60 0.62 | 8 1.8 57 0.72 | 10 1.8 60 0.62"},
            // The own rhythm (0, 6, 11) newly voiced; bar 1 has no own notes
            // and stays empty.
            {"seed",
             {0, 0},
             &kChordOwn,
             {0.9, 0.5, 0.5},
             joinedText({stackText(0, 2.7, kC, 0.76), stackText(6, 1.8, kC, 0.66), stackText(11, 3.6, kG, 0.66)}),
             ""},
            // A draw below the closeness keeps the own bar as played: no trim.
            {"sustain",
             {0, 0},
             &kChordOwn,
             {0.1, 0.5},
             "0 3 60 0.7 | 0 3 64 0.7 | 6 2 67 0.7 | 11 4 72 0.7",
             stackText(0, 10.8, kAm, 0.76)},
        },
        false);
}

TEST(ChordPartTable, PadWords) {
    // Held 0.98 of each event, velocity 0.55 (+ 0.1 on a beat).
    checkChordRows(
        {
            // Neutral mood: the ninth only where the pad's own draw is below 0.5 (bar 1).
            {"sustain",
             {0, 0},
             nullptr,
             {0.51, 0.49},
             joinedText({stackText(0, 7.84, {64, 67, 72}, 0.65), stackText(8, 7.84, {62, 67, 71}, 0.65)}),
             stackText(0, 11.76, {64, 69, 71, 72}, 0.65)},
            // Valence 0.5: always the ninth, no draw; chords of 8 steps and
            // more swell again at their middle.
            {"swell",
             {0.5, 0},
             nullptr,
             {},
             joinedText({stackText(0, 7.84, {62, 64, 67, 72}, 0.65), stackText(4, 3.92, {62, 64, 67, 72}, 0.65),
                         stackText(8, 7.84, {62, 67, 69, 71}, 0.65), stackText(12, 3.92, {62, 67, 69, 71}, 0.65)}),
             joinedText({stackText(0, 11.76, {60, 64, 69, 71}, 0.65), stackText(6, 5.88, {60, 64, 69, 71}, 0.55)})},
            // Valence -0.5: the minor seventh; "open" drops the lowest pitch
            // an octave and lifts the second one.
            {"open",
             {-0.5, 0},
             nullptr,
             {},
             joinedText({stackText(0, 7.84, {52, 70, 72, 79}, 0.65), stackText(8, 7.84, {53, 71, 74, 79}, 0.65)}),
             stackText(0, 11.76, {52, 69, 72, 79}, 0.65)},
            // Quarters of four steps, 3.92 long.
            {"arp",
             {0, 0},
             nullptr,
             {0.51, 0.3, 0.7, 0.51, 0.2},
             "0 3.92 64 0.72 | 4 3.92 67 0.72 | 8 3.92 62 0.72 | 12 3.92 67 0.72",
             "0 3.92 64 0.72 | 4 3.92 69 0.72 | 8 3.92 72 0.72"},
            {"seed",
             {0, 0},
             &kChordOwn,
             {0.9, 0.49, 0.51},
             joinedText({stackText(0, 2.94, {62, 64, 67, 72}, 0.65), stackText(6, 1.96, {62, 64, 67, 72}, 0.55),
                         stackText(11, 3.92, {62, 67, 69, 71}, 0.55)}),
             ""},
        },
        true);
}

}  // namespace
}  // namespace lr8::app
