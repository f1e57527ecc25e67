/*
 * Checks how evolveSegments rewrites a form when a range of positions is made to develop. A table
 * gives a starting form and a first and last position; describe flattens the result to strings, so
 * that order, source and the presence of variation are compared together. A second loop then looks
 * inside the varied segment, which the strings show only as "v".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chaos/form/evolve_segments.h"

namespace lr8::chaos {
namespace {

model::FormSegment segment(int at, const std::string& kind, int src, bool varied = false) {
    model::FormSegment s;
    s.at = at;
    s.kind = kind;
    s.src = src;
    if (varied) {
        s.vary = model::FormVary{};
        s.vary->seed = 42;
    }
    return s;
}

// "at kind src [v]" per segment, in order.
std::vector<std::string> describe(const std::vector<model::FormSegment>& segments) {
    std::vector<std::string> out;
    for (const model::FormSegment& s : segments) {
        out.push_back(std::to_string(s.at) + " " + s.kind + " " + std::to_string(s.src) + (s.vary ? " v" : ""));
    }
    return out;
}

TEST(EvolveSegments, StartDevelopingClosingAndKeptSegments) {
    model::FormVary developing;
    developing.walk = true;
    developing.set.amount = 35;
    struct Case {
        const char* name;
        std::vector<model::FormSegment> form;
        int first, last;
        std::vector<std::string> expected;
    };
    // With first 5 and last 8, position 5 plays its own pattern, 6 repeats source 5 with
    // variation, and 9 restores what sounded before the range: the random playback of 2, or plain
    // when nothing did. A range ending at 16 gets no closing segment, as no position follows it.
    const Case cases[] = {
        {"empty form, P1..P4", {}, 1, 4, {"1 playback 1", "2 playback 1 v", "5 plain 0"}},
        {"one position", {}, 5, 5, {"5 playback 5", "6 plain 0"}},
        {"range to P16: no closing segment", {}, 13, 16, {"13 playback 13", "14 playback 13 v"}},
        {"random playback before the range carries on after it",
         {segment(3, "playback", 2, true)},
         5,
         8,
         {"3 playback 2 v", "5 playback 5", "6 playback 5 v", "9 playback 2 v"}},
        {"a playback without source unrolls its own position",
         {segment(2, "playback", 0)},
         4,
         6,
         {"2 playback 0", "4 playback 4", "5 playback 4 v", "7 playback 2"}},
        {"segments inside dropped, one at last + 1 kept",
         {segment(6, "playback", 1), segment(9, "playback", 3)},
         5,
         8,
         {"5 playback 5", "6 playback 5 v", "9 playback 3"}},
    };
    for (const Case& c : cases) {
        const std::vector<model::FormSegment> result = evolveSegments(c.form, c.first, c.last, developing);
        EXPECT_EQ(describe(result), c.expected) << c.name;
        for (const model::FormSegment& s : result) {
            // The bound on last matters for a one-position range, where first + 1 is already the
            // closing segment and must not be expected to carry the developing settings.
            if (s.at == c.first + 1 && s.vary && s.at <= c.last) {
                EXPECT_TRUE(s.vary->walk) << c.name;
                EXPECT_EQ(s.vary->set.amount, 35) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace lr8::chaos
