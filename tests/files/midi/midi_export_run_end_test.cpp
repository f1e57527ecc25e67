/*
 * Checks how ExportRunEnd finds the end of an export from the steps it is fed, each with a pattern
 * number, that pattern's count of completed passes and a time. The run starts at the first step
 * and ends at the step where the start pattern begins again. In loop mode a plain repeat does not
 * count: another pattern must have played in between.
 */
#include "files/midi/midi_export_run_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lr8::files {
namespace {

constexpr double kStepSeconds = 0.125;  // sixteenths at 120 BPM

// Steps of `passes` passes through each pattern of `patterns`, 16 steps each;
// the completed-pass count of a pattern grows at the last step of each pass.
struct Step {
    double pattern;
    double passes;
};

std::vector<Step> play(const std::vector<std::pair<double, int>>& patterns) {
    std::vector<Step> steps;
    // Pattern numbers count from 1, so index 0 stays unused and 16 is the highest number that
    // fits.
    std::vector<double> done(17, 0);
    for (const auto& [pattern, passes] : patterns) {
        for (int pass = 0; pass < passes; ++pass) {
            for (int step = 1; step <= 16; ++step) {
                // Raised before the step is stored, so step 16 already carries the new count. The
                // run must still end one step later, at index 16 and not 15.
                if (step == 16) ++done[std::size_t(pattern)];
                steps.push_back({pattern, done[std::size_t(pattern)]});
            }
        }
    }
    return steps;
}

TEST(ExportRunEnd, EndsWhereTheStartPatternComesBack) {
    struct Case {
        const char* what;
        double start;
        bool loop;
        std::vector<std::pair<double, int>> played;
        double endStep;  // index of the step where the run ends; -1 for none
    };
    const Case cases[] = {
        {"one pattern, its second pass", 1, false, {{1, 3}}, 16},
        {"chain 1..4 in loop mode", 1, true, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 1}}, 64},
        {"loop mode waits for the start pattern to be left", 1, true, {{1, 2}, {2, 1}, {1, 1}}, 48},
        {"without loop mode a repeat ends the run", 1, false, {{1, 2}, {2, 1}, {1, 1}}, 16},
        {"back to the start from another pattern", 3, false, {{3, 1}, {4, 1}, {3, 1}}, 32},
        {"never back", 3, false, {{3, 1}, {4, 5}}, -1},
    };
    for (const Case& c : cases) {
        ExportRunEnd run(c.start, c.loop);
        const std::vector<Step> steps = play(c.played);
        // All steps are fed, also those after the end: in the first case the third pass must not
        // move the end found at index 16. Starting at 10 shows that times are not taken as counted
        // from zero.
        for (std::size_t i = 0; i < steps.size(); ++i) run.step(steps[i].pattern, steps[i].passes, 10 + i * kStepSeconds);
        EXPECT_TRUE(run.anyStep()) << c.what;
        EXPECT_EQ(run.startTime(), 10) << c.what;
        if (c.endStep < 0) {
            EXPECT_FALSE(run.endTime()) << c.what;
        } else {
            ASSERT_TRUE(run.endTime()) << c.what;
            // Index 16 gives 10 + 16 * 0.125 = 12 seconds.
            EXPECT_DOUBLE_EQ(*run.endTime(), 10 + c.endStep * kStepSeconds) << c.what;
        }
    }
}

TEST(ExportRunEnd, NoStepsNoRun) {
    const ExportRunEnd run(1, false);
    EXPECT_FALSE(run.anyStep());
    EXPECT_FALSE(run.endTime());
}

}  // namespace
}  // namespace lr8::files
