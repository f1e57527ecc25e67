// Every drum and percussion word written out by hand over the two-bar idea
// (16 then 12 steps; bar 1 is the last bar, where positions of a sixteen-step
// bar squeeze to 0 3 6 9 for 0 4 8 12). Base velocity g = 0.78 + 0.15 ×
// energy. A lane reads "LANE step:velocity ...". Draws sit just either side
// of each threshold, so a slipped probability moves a hit.
#include <gtest/gtest.h>

#include "generator/parts/drum_part.h"
#include "support/chaos_lines.h"
#include "support/generator_tables.h"

namespace lr8::app {
namespace {

// The idea's own drums. Bar 0: kicks 0 8, snares 4 12, eighth hats at 0.5,
// an open hat on 14, a rim on 7, claps on 4 and 12. Bar 1: a kick, three
// quarter hats, a low tom on 2.
DrumBars ideaDrums() {
    DrumBars bars(2);
    for (double s : {0.0, 8.0}) setDrumHit(bars[0], "BD", s, 0.9);
    for (double s : {4.0, 12.0}) setDrumHit(bars[0], "SD", s, 0.8);
    for (double s = 0; s < 16; s += 2) setDrumHit(bars[0], "CH", s, 0.5);
    setDrumHit(bars[0], "OH", 14, 0.7);
    setDrumHit(bars[0], "RS", 7, 0.4);
    for (double s : {4.0, 12.0}) setDrumHit(bars[0], "HC", s, 0.7);
    setDrumHit(bars[1], "BD", 0, 1);
    for (double s : {0.0, 4.0, 8.0}) setDrumHit(bars[1], "CH", s, 0.6);
    setDrumHit(bars[1], "LT", 2, 0.6);
    return bars;
}

// One row: the word, the energy, the scripted draws and the two bars.
struct DrumRow {
    const char* style;
    double energy;
    std::vector<double> draws;
    std::string bar0;
    std::string bar1;
};

std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const std::vector<double>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void checkDrumRows(const std::vector<DrumRow>& rows, bool kit, bool material) {
    const test::TwoBarIdea f;
    const DrumBars drums = ideaDrums();
    for (const DrumRow& row : rows) {
        const test::ScriptedDraws draws(row.draws);
        const PartRequest request{f.analysis, {0, row.energy}, f.idea, nullptr, draws.generator, row.style, 0.5};
        const DrumBars bars = makeDrumPart(request, drums, kit, material);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(test::drumBarText(bars[0]), row.bar0) << row.style << " at energy " << row.energy;
        EXPECT_EQ(test::drumBarText(bars[1]), row.bar1) << row.style << " at energy " << row.energy;
        EXPECT_EQ(*draws.taken, row.draws.size()) << row.style << " at energy " << row.energy;
    }
}

constexpr const char* kEighths0 = "CH 0:0.702 2:0.429 4:0.702 6:0.429 8:0.702 10:0.429 12:0.702 14:0.429";
constexpr const char* kEighths1 = "CH 0:0.702 2:0.429 4:0.702 6:0.429 8:0.702 10:0.429";

TEST(DrumPartTable, NewKitGrooves) {
    checkDrumRows(
        {
            {"four",
             0.4,
             {},
             "BD 0:0.84 4:0.84 8:0.84 12:0.84; SD 4:0.798 12:0.798; CH 0:0.756 1:0.462 3:0.462 4:0.756 5:0.462 "
             "7:0.462 8:0.756 9:0.462 11:0.462 12:0.756 13:0.462 15:0.462; OH 2:0.588 6:0.588 10:0.588 14:0.588",
             "BD 0:0.84 3:0.84 6:0.84 9:0.84; SD 3:0.798 9:0.55 10:0.65 11:0.75; CH 0:0.756 2:0.462 3:0.462 5:0.462 "
             "6:0.462 8:0.756 9:0.462 11:0.462; OH 1:0.588 4:0.588 7:0.588 10:0.588"},
            // Kicks 0 and 8, and 10 after a draw below 0.5.
            {"backbeat",
             0,
             {0.49, 0.51},
             "BD 0:0.78 8:0.78 10:0.78; SD 4:0.741 12:0.741; " + std::string(kEighths0),
             "BD 0:0.78 6:0.78; SD 3:0.741 9:0.55 10:0.65 11:0.75; " + std::string(kEighths1)},
            // Calm: quarter hats, no snare run on the last bar.
            {"half",
             -0.8,
             {},
             "BD 0:0.66; SD 8:0.627; CH 0:0.594 4:0.594 8:0.594 12:0.594",
             "BD 0:0.66; SD 6:0.627; CH 0:0.594 4:0.594 8:0.594"},
            {"broken",
             0,
             {},
             "BD 0:0.78 6:0.78 10:0.78; SD 4:0.741 12:0.741; " + std::string(kEighths0),
             "BD 0:0.78 4:0.78 7:0.78; SD 3:0.741 9:0.55 10:0.65 11:0.75; " + std::string(kEighths1)},
            // The analysis's kicks as they are, not squeezed.
            {"bass",
             0.4,
             {},
             "BD 0:0.84 6:0.84 8:0.84 14:0.84; SD 4:0.798 12:0.798; CH 0:0.756 1:0.462 2:0.462 3:0.462 4:0.756 "
             "5:0.462 6:0.462 7:0.462 8:0.756 9:0.462 10:0.462 11:0.462 12:0.756 13:0.462 14:0.462 15:0.462",
             "BD 0:0.84 7:0.84; SD 3:0.798 9:0.55 10:0.65 11:0.75; CH 0:0.756 1:0.462 2:0.462 3:0.462 4:0.756 "
             "5:0.462 6:0.462 7:0.462 8:0.756 9:0.462 10:0.462 11:0.462"},
        },
        true, false);
}

// The hat draws of the copied idea at closeness 0.5 (kept below 0.775): bar 0
// loses its hat on 2 (0.78) and keeps the one on 4 (0.77) and the open hat;
// bar 1 keeps its three.
const std::vector<double> kHats0 = {0.1, 0.78, 0.77, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
const std::vector<double> kHats1 = {0.1, 0.1, 0.1};
constexpr double kStay = 0.49;    // below the closeness: the bar stays as copied
constexpr double kDepart = 0.51;  // above it: the word departs from the copy

constexpr const char* kKit0 = "BD 0:0.9 8:0.9; SD 4:0.8 12:0.8; ";
constexpr const char* kCopiedHats0 = "CH 0:0.5 4:0.5 6:0.5 8:0.5 10:0.5 12:0.5 14:0.5; OH 14:0.7";
constexpr const char* kCopied1 = "BD 0:1; CH 0:0.6 4:0.6 8:0.6";

TEST(DrumPartTable, TheIdeasKitKeptAndDepartedFrom) {
    const std::string copied0 = kKit0 + std::string(kCopiedHats0);
    checkDrumRows(
        {
            {"keep", 0, joined({kHats0, {kDepart}, kHats1, {kStay}}), copied0, kCopied1},
            {"hats", 0, joined({kHats0, {kDepart}, kHats1, {kDepart}}),
             kKit0 + std::string("CH 0:0.78 2:0.484 4:0.78 6:0.484 8:0.78 10:0.484 12:0.78 14:0.484; OH 14:0.7"),
             "BD 0:1; CH 0:0.78 2:0.484 4:0.78 6:0.484 8:0.78 10:0.484"},
            // Calm: each hat off the quarters goes after a draw below 0.6.
            {"keep", -0.8, joined({kHats0, {kDepart, 0.59, 0.61, 0.1}, kHats1, {kDepart}}),
             kKit0 + std::string("CH 0:0.5 4:0.5 8:0.5 10:0.5 12:0.5; OH 14:0.7"), kCopied1},
            // Ghost kicks on 6 10 14 (bar 1: 4 7 10) below 0.45.
            {"ghost", 0, joined({kHats0, {kDepart, 0.44, 0.46, 0.2}, kHats1, {kDepart, 0.1, 0.9, 0.9}}),
             "BD 0:0.9 6:0.546 8:0.9 14:0.546; SD 4:0.8 12:0.8; " + std::string(kCopiedHats0),
             "BD 0:1 4:0.546; CH 0:0.6 4:0.6 8:0.6"},
            // Open hats on 6 and 14 (bar 1: 4 and 10) below 0.6, the closed hat off there.
            {"open", 0, joined({kHats0, {kDepart, 0.59, 0.61}, kHats1, {kDepart, 0.9, 0.1}}),
             kKit0 + std::string("CH 0:0.5 4:0.5 8:0.5 10:0.5 12:0.5 14:0.5; OH 6:0.624 14:0.7"),
             "BD 0:1; CH 0:0.6 4:0.6 8:0.6; OH 10:0.624"},
            // The snare run of the last bar.
            {"fill", 0, joined({kHats0, {kDepart}, kHats1, {kDepart}}), copied0,
             "BD 0:1; SD 8:0.5 9:0.62 10:0.74 11:0.86; CH 0:0.6 4:0.6 8:0.6"},
        },
        true, true);
}

constexpr const char* kToms = "LT 10:0.84 11:0.9; MT 8:0.72 9:0.78; HT 6:0.6 7:0.66";

TEST(DrumPartTable, NewPercussion) {
    checkDrumRows(
        {
            {"clap", 0, {}, "HC 4:0.663 12:0.663", "HC 3:0.663 9:0.663"},
            // A rim on 3 7 11 14 (bar 1: 2 5 8 10) below 0.3.
            {"rim", 0, {0.29, 0.31, 0.1, 0.5, 0.1, 0.1, 0.9, 0.1}, "RS 3:0.45 11:0.45", "RS 2:0.45 5:0.45 10:0.45"},
            // Energy 0.4 claps on the backbeats, crashes bar 0 and rides in eighths.
            {"ride",
             0.4,
             {},
             "HC 4:0.714 12:0.714; CY 0:0.84; RD 0:0.504 2:0.504 4:0.504 6:0.504 8:0.504 10:0.504 12:0.504 14:0.504",
             "HC 3:0.714 9:0.714; RD 0:0.504 2:0.504 4:0.504 6:0.504 8:0.504 10:0.504"},
            {"crash", 0, {}, "HC 12:0.624; CY 0:0.78", "HC 9:0.624"},
            {"toms", 0, {}, "", kToms},
            // Energy 0.8: rims below 0.54, the cymbal on bar 0 and the tom fill.
            {"clap",
             0.8,
             {0.53, 0.55, 0.1, 0.9, 0.9, 0.9, 0.9, 0.53},
             "RS 3:0.45 11:0.45; HC 4:0.765 12:0.765; CY 0:0.9",
             kToms + std::string("; RS 10:0.45; HC 3:0.765 9:0.765")},
        },
        false, false);
}

TEST(DrumPartTable, TheIdeasPercussionThinnedAndDepartedFrom) {
    // Each own hit stays below 0.75: the clap on 4 goes.
    checkDrumRows(
        {
            {"crash", 0, {0.74, 0.76, 0.1, kStay, 0.1, kDepart}, "RS 7:0.4; HC 12:0.7", "LT 2:0.6; HC 9:0.624"},
            {"clap", 0, {0.74, 0.76, 0.1, kDepart, 0.1, kStay}, "RS 7:0.4; HC 4:0.663 12:0.663", "LT 2:0.6"},
        },
        false, true);
}

}  // namespace
}  // namespace lr8::app
