/*
 * Checks the wording that tells a user what a form had to cut. positionsText turns zero-based
 * positions into one-based names with runs joined, and formFitSentence builds one sentence for a
 * kind of cut from sixteen PassFit records and the positions written. Each row starts from blank
 * records, lets a lambda mark the cuts, then compares the sentences for the kinds in kFitCuts, an
 * empty string meaning nothing to say.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "chaos/form/form_fit_report.h"

namespace lr8::chaos {
namespace {

// Both ends are included, so positions(0, 15) gives sixteen entries, and from greater than to
// gives an empty list.
std::vector<int> positions(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST(FormFitReport, PositionsAreNamedAsThePageNamesThem) {
    struct Case {
        std::vector<int> positions;
        const char* text;
    };
    // Input is zero-based and output one-based: 1, 4, 5, 6, 7 reads "P2, P5-8". Two neighbours
    // already count as a run, so 2, 3 becomes "P3-4".
    const Case cases[] = {
        {{2}, "P3"},
        {positions(0, 15), "P1-16"},
        {{1, 4, 5, 6, 7}, "P2, P5-8"},
        {{0, 2, 3, 15}, "P1, P3-4, P16"},
    };
    for (const Case& c : cases) EXPECT_EQ(positionsText(c.positions), c.text);
}

// One sentence per kind of cut, whatever number of passes it applies to;
// only the positions written are named.
TEST(FormFitReport, EachKindOfCutIsSaidOnceForEveryPositionItApplies) {
    struct Case {
        const char* what;
        std::function<void(std::array<PassFit, 16>&)> cut;
        std::vector<int> written;
        std::array<const char*, 4> said;  // by FitCut
    };
    const Case cases[] = {
        {"a PLAYBACK of sixteen passes, each cut alike",
         [](auto& fits) {
             for (PassFit& fit : fits) fit = {.asked = 2, .given = 1};
         },
         positions(0, 15),
         {"FORM P1-16: 2 repeats \u2192 1 -- a pattern holds 64 notes.", "", "", ""}},
        {"passes cut unalike",
         [](auto& fits) {
             fits[2] = {.asked = 4, .given = 1};
             fits[3] = {.asked = 3, .given = 2};
         },
         positions(0, 15),
         {"FORM P3: 4 repeats \u2192 1, P4: 3 repeats \u2192 2 -- a pattern holds 64 notes.", "", "", ""}},
        {"only what was written",
         [](auto& fits) {
             // All sixteen records are marked but only 4 and 9 are written, so the dropped notes
             // add up to 10 + 10 = 20, not 160.
             for (PassFit& fit : fits) fit = {.asked = 2, .given = 1, .leftOut = 10, .twistSkipped = true};
         },
         {4, 9},
         {"FORM P5, P10: 2 repeats \u2192 1 -- a pattern holds 64 notes.",
          "FORM P5, P10: 20 notes past 1024, the most a pattern takes, left out.",
          "FORM P5, P10: twist skipped -- a pattern holds 64 notes.", ""}},
        {"a varied range",
         [](auto& fits) {
             fits[1].twistSkipped = true;
             fits[1].fillCut = true;
             fits[2].fillCut = true;
         },
         positions(0, 15),
         {"", "", "FORM P2: twist skipped -- a pattern holds 64 notes.",
          "FORM P2-3: ENERGY fill cut short -- a pattern holds 64 notes."}},
        {"nothing cut", [](auto&) {}, positions(0, 15), {"", "", "", ""}},
        {"counts that differ, some alike apart",
         [](auto& fits) {
             // Positions with the same pair of counts share one phrase even when another lies
             // between them: 0 and 5 both go from 2 to 1 and are named together, ahead of position
             // 1.
             fits[0] = {.asked = 2, .given = 1};
             fits[1] = {.asked = 4, .given = 3};
             fits[5] = {.asked = 2, .given = 1};
         },
         positions(0, 15),
         {"FORM P1, P6: 2 repeats \u2192 1, P2: 4 repeats \u2192 3 -- a pattern holds 64 notes.", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<PassFit, 16> fits{};
        c.cut(fits);
        // The expected strings are matched by index, so their order in each row must follow the
        // order of kFitCuts.
        for (std::size_t k = 0; k < kFitCuts.size(); ++k)
            EXPECT_EQ(formFitSentence("FORM", kFitCuts[k], fits, c.written), c.said[k]);
    }
}

}  // namespace
}  // namespace lr8::chaos
