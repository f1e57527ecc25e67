/*
 * Checks the two steps that bring form segments into a valid shape. checkedFormSegment works on
 * one segment, clamping its numbers or refusing it by returning an empty optional; normalizeForm
 * works on the list, sorting it, resolving duplicates and removing plain segments that end
 * nothing. formSegmentEquals is checked against the same rule that a playback naming its own
 * position equals one naming no source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chaos/form/form_segments.h"

namespace lr8::chaos {
namespace {

model::FormSegment formSegment(int at, const std::string& kind, int src = 0, bool vary = false) {
    model::FormSegment s;
    s.at = at;
    s.kind = kind;
    s.src = src;
    if (vary) s.vary.emplace();
    return s;
}

TEST(FormSegments, CheckClampsAndRefuses) {
    // An unknown kind is refused outright, while out-of-range numbers are repaired.
    EXPECT_FALSE(checkedFormSegment(formSegment(3, "random")));
    struct Case {
        const char* what;
        model::FormSegment in;
        int at;
        int src;
    };
    // Positions are held to 1..16 and sources to at most 16. Source 0 stands for the segment's own
    // position, so position 5 with source 5 is stored as 0.
    const Case cases[] = {
        {"below P1", formSegment(0, "plain"), 1, 0},
        {"past P16", formSegment(20, "playback", 3), 16, 3},
        {"plain has no source", formSegment(4, "plain", 7), 4, 0},
        {"a source equal to the position", formSegment(5, "playback", 5), 5, 0},
        {"a source past 16", formSegment(2, "playback", 30), 2, 16},
    };
    for (const Case& c : cases) {
        model::FormSegment in = c.in;
        // This seed sits on the segment itself, not in its variation block, and must be gone from
        // the checked result.
        in.seed = 4;
        const std::optional<model::FormSegment> out = checkedFormSegment(in);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->at, c.at) << c.what;
        EXPECT_EQ(out->src, c.src) << c.what;
        EXPECT_FALSE(out->seed) << c.what;
    }
    struct VaryCase {
        double amount, seed, amountOut, seedOut;
    };
    // Amounts are rounded and capped at 100, so 49.5 becomes 50; seeds are rounded into 1..9999,
    // so 0 becomes 1 and 12000 becomes 9999. A NaN amount passes through unchanged.
    for (const VaryCase& c :
         {VaryCase{100.5, 0, 100, 1}, VaryCase{49.5, 12000, 50, 9999}, VaryCase{NAN, 3.4, NAN, 3}}) {
        model::FormSegment s = formSegment(2, "plain", 0, true);
        s.vary->set.amount = c.amount;
        s.vary->seed = c.seed;
        s.vary->set.algo = {"swap", "no-such-recipe", "auto"};
        const model::FormVary out = *checkedFormSegment(s)->vary;
        // NaN never equals itself, so this row needs isnan in place of an equality check.
        if (std::isnan(c.amountOut))
            EXPECT_TRUE(std::isnan(out.set.amount));
        else
            EXPECT_EQ(out.set.amount, c.amountOut);
        EXPECT_EQ(out.seed, c.seedOut);
        EXPECT_EQ(out.set.algo, (std::array<std::string, 3>{"swap", "auto", "auto"}));
    }
}

TEST(FormSegments, NormalisationDropsPlainBreaksAndKeepsTheLaterDuplicate) {
    EXPECT_TRUE(normalizeForm({formSegment(1, "plain")}).empty());
    const auto later =
        normalizeForm({formSegment(9, "playback", 2), formSegment(5, "playback"), formSegment(9, "playback", 3)});
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].at, 5);
    EXPECT_EQ(later[1].src, 3);
    // The later entry for position 1 wins, and being a plain segment with nothing before it to
    // end, it is dropped too, which leaves an empty form.
    EXPECT_TRUE(normalizeForm({formSegment(1, "playback"), formSegment(1, "plain")}).empty());
    const auto ends = normalizeForm({formSegment(3, "playback"), formSegment(6, "plain"), formSegment(8, "plain")});
    ASSERT_EQ(ends.size(), 2u);  // one break ends the range, the second adds nothing
    EXPECT_EQ(ends[1].at, 6);
    EXPECT_TRUE(formSegmentEquals(formSegment(4, "playback", 4), formSegment(4, "playback", 0)));
    EXPECT_FALSE(formSegmentEquals(formSegment(4, "playback"), formSegment(4, "playback", 0, true)));
}

}  // namespace
}  // namespace lr8::chaos
