// Every bass word written out by hand over a small two-bar idea: bar 0 of 16
// steps on C then G (bass roots 36 and 43), bar 1 of 12 steps on A minor
// (root 33), kicks 0 6 8 14 and 0 7, C major. Energy 0.5 unless a row says
// otherwise: legato factor 0.77, velocity base + 0.06 (+ 0.1 on a beat).
// Notes read "start length pitch velocity". Draws sit just either side of
// each threshold, so a slipped probability moves a note.
#include <gtest/gtest.h>

#include "generator/parts/bass_part.h"
#include "support/chaos_lines.h"
#include "support/generator_tables.h"

namespace lr8::app {
namespace {

// Bar 0 of the slot's own line: E on the one (3 steps), D sharp at 5 and A at
// 10, both held long; bar 1 left empty.
const PartBars kBassOwn = {{{0, 3, 40, 0.9}, {5, 6, 39, 0.7}, {10, 8, 45, 0.8}}, {}};
// A bar whose only note lies off the beat.
const PartBars kOffBeat = {{{5, 6, 39, 0.7}}, {}};

struct Case {
    const char* style;
    double energy;
    const PartBars* material;
    std::vector<double> draws;
    const char* bar0;
    const char* bar1;
    std::size_t drawsTaken;
};

// Bar 1 of the rows below that have no rule of their own for an empty bar:
// one root note held for L × f.
constexpr const char* kHeldRoot = "0 9.24 33 0.94";
constexpr double kStay = 0.49;    // below the closeness 0.5: the own bar is only fitted
constexpr double kDepart = 0.51;  // above it: the word reshapes the own bar

const Case kCases[] = {
    // Bars without own notes.
    {"kick",
     0.5,
     nullptr,
     {},
     "0 4.62 36 0.94 | 6 1.54 36 0.84 | 8 4.62 43 0.94 | 14 1.54 43 0.84",
     "0 5.39 33 0.94 | 7 3.85 33 0.84",
     0},
    {"rootFifth",
     0.5,
     nullptr,
     {},
     "0 3.08 36 0.94 | 4 3.08 43 0.94 | 8 3.08 43 0.94 | 12 3.08 50 0.94",
     "0 3.08 33 0.94 | 4 3.08 40 0.94 | 8 3.08 33 0.94",
     0},
    {"rootFifth",
     -1,
     nullptr,
     {},  // f = 0.97, velocities 0.78 - 0.12 + 0.1
     "0 3.88 36 0.76 | 4 3.88 43 0.76 | 8 3.88 43 0.76 | 12 3.88 50 0.76",
     "0 3.88 33 0.76 | 4 3.88 40 0.76 | 8 3.88 33 0.76",
     0},
    {"octave",
     0.5,
     nullptr,
     {},
     "0 1.54 36 0.94 | 2 1.54 48 0.84 | 4 1.54 36 0.94 | 6 1.54 48 0.84 | 8 1.54 43 0.94 | 10 1.54 55 0.84 | "
     "12 1.54 43 0.94 | 14 1.54 55 0.84",
     "0 1.54 33 0.94 | 2 1.54 45 0.84 | 4 1.54 33 0.94 | 6 1.54 45 0.84 | 8 1.54 33 0.94 | 10 1.54 45 0.84",
     0},
    {"sustain", 0.5, nullptr, {}, "0 6.16 36 0.94 | 8 6.16 43 0.94", "0 9.24 33 0.94", 0},
    // Walking down from C towards the next bar's A, then up from A towards C.
    {"walk",
     0.5,
     nullptr,
     {},
     "0 3.08 36 0.94 | 4 3.08 35 0.94 | 8 3.08 43 0.94 | 12 3.08 41 0.94",
     "0 3.08 33 0.94 | 4 3.08 35 0.94 | 8 3.08 36 0.94",
     0},
    // Seven notes at energy 0.5. Bar 0: step weights plus a quarter of each
    // draw (step 11 draws 0.4) rank 6 10 3 14 11 1; the octave draw of the
    // third note (step 10) is just below 0.2, the others just above. Bar 1:
    // every draw 0.5.
    {"sync",
     0.5,
     nullptr,
     {0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0.4, 0, 0, 0, 0,  // steps 1..15 of bar 0
      0.21, 0.21, 0.19, 0.21, 0.21, 0.21, 0.21,                                  // octave draws, list order
      0.5,  0.5,  0.5,  0.5,  0.5,  0.5,  0.5,  0.5, 0.5, 0.5, 0.5,              // steps 1..11 of bar 1
      0.5,  0.5,  0.5,  0.5,  0.5,  0.5,  0.5},
     "0 0.77 36 0.94 | 1 1.54 36 0.84 | 3 2.31 36 0.84 | 6 3.08 36 0.84 | 10 0.77 55 0.84 | "
     "11 2.31 43 0.84 | 14 1.54 43 0.84",
     "0 0.77 33 0.94 | 1 0.77 33 0.84 | 2 0.77 33 0.84 | 3 2.31 33 0.84 | 6 3.08 33 0.84 | "
     "10 0.77 33 0.84 | 11 0.77 33 0.84",
     40},

    // Own notes, kept: the draw lies below the closeness, so the bar is only
    // fitted (D sharp to D) and keeps its lengths.
    {"octave",
     0.5,
     &kBassOwn,
     {kStay},
     "0 3 40 0.9 | 5 6 38 0.7 | 10 8 45 0.8",
     "0 1.54 33 0.94 | 2 1.54 45 0.84 | 4 1.54 33 0.94 | 6 1.54 45 0.84 | 8 1.54 33 0.94 | 10 1.54 45 0.84",
     1},
    // Own notes reshaped, fitted, then legato.
    {"fit", 0.5, &kBassOwn, {kDepart}, "0 3 40 0.9 | 5 3.85 38 0.7 | 10 4.62 45 0.8", kHeldRoot, 1},
    {"kick",
     0.5,
     &kBassOwn,
     {kDepart},
     "0 3 40 0.9 | 5 0.77 38 0.7 | 6 1 36 0.86 | 8 1 43 0.96 | 10 3.08 45 0.8 | 14 1 43 0.86",
     "0 5.39 33 0.94 | 7 3.85 33 0.84",
     1},
    {"octave",
     0.5,
     &kBassOwn,
     {kDepart},
     "0 3 40 0.9 | 5 3.85 50 0.7 | 10 4.62 45 0.8",
     "0 1.54 33 0.94 | 2 1.54 45 0.84 | 4 1.54 33 0.94 | 6 1.54 45 0.84 | 8 1.54 33 0.94 | 10 1.54 45 0.84",
     1},
    {"octave",
     -0.6,
     &kBassOwn,
     {kDepart},
     "0 3 40 0.9 | 5 4.75 38 0.7 | 10 5.7 45 0.8",  // too calm to lift; f = 0.95
     "0 1.9 33 0.808 | 2 1.9 45 0.708 | 4 1.9 33 0.808 | 6 1.9 45 0.708 | 8 1.9 33 0.808 | 10 1.9 45 0.708",
     1},
    // An approach draw below 0.5 goes a semitone below the next bar's A (32),
    // one above it a semitone above (34); the scale then takes them to G and A.
    {"approach",
     0.5,
     &kBassOwn,
     {kDepart, 0.49},
     "0 3 40 0.9 | 5 3.85 38 0.7 | 10 3.85 45 0.8 | 15 0.77 31 0.76",
     kHeldRoot,
     2},
    {"approach",
     0.5,
     &kBassOwn,
     {kDepart, 0.51},
     "0 3 40 0.9 | 5 3.85 38 0.7 | 10 3.85 45 0.8 | 15 0.77 33 0.76",
     kHeldRoot,
     2},
    {"pulse", 0.5, &kBassOwn, {kDepart}, "0 3 40 0.9 | 4 0.77 36 0.81 | 5 3.85 38 0.7 | 10 4.62 45 0.8", kHeldRoot, 1},
    {"thin", 0.5, &kBassOwn, {kDepart}, "0 3 40 0.9", kHeldRoot, 1},
    // Thinning away every note leaves the root held over the bar.
    {"thin", 0.5, &kOffBeat, {kDepart}, "0 12.32 36 0.85", kHeldRoot, 1},
};

TEST(BassPartTable, EveryWordWithAndWithoutOwnNotes) {
    const test::TwoBarIdea f;
    for (const Case& c : kCases) {
        const test::ScriptedDraws draws(c.draws);
        const PartRequest request{f.analysis, {0, c.energy}, f.idea, c.material, draws.generator, c.style, 0.5};
        const PartBars bars = makeBassPart(request);
        ASSERT_EQ(bars.size(), 2u) << c.style;
        EXPECT_EQ(test::notesText(bars[0]), c.bar0) << c.style << " at energy " << c.energy;
        EXPECT_EQ(test::notesText(bars[1]), c.bar1) << c.style << " at energy " << c.energy;
        EXPECT_EQ(*draws.taken, c.drawsTaken) << c.style;
    }
}

}  // namespace
}  // namespace lr8::app
