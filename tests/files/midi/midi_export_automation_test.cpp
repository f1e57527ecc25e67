/*
 * Checks how ExportAutomation turns recorded parameter values into MIDI controllers and pitch
 * bends. Values are collected per slot with add, and one write call then gives each lane its
 * controller number, fills the slot's track and reports lines and event counts in the result.
 * Numbers can only be given out in write, because they follow the order of the parameter list and
 * not the order in which lanes were added.
 */
#include "files/midi/midi_export_automation.h"

#include "support/midi_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lr8::files {
namespace {

using midi_test::describe;

constexpr std::int64_t kEnd = 1920;

const std::vector<AutomatableParam> kParams = {
    {"knobPitchBend", "PERF BEND"}, {"knobModWheel", "PERF MOD WHEEL"}, {"cutoff", "FILTER CUTOFF"}};

MidiFile fiveTracks() {
    MidiFile file;
    for (const char* name : {"SLOT 1", "SLOT 2", "SLOT 3", "SLOT 4", "DRUMS"}) file.tracks.push_back({name, {}, {}, {}});
    return file;
}

TEST(ExportAutomation, ControllerPoolHoldsTheUndefinedControllers) {
    const std::vector<int>& pool = exportControllerPool();
    ASSERT_EQ(pool.size(), 47u);
    EXPECT_EQ(std::vector<int>(pool.begin(), pool.begin() + 3), (std::vector<int>{14, 15, 20}));
    // These entries pin the joins between the number ranges. 14, 15 and 20 to 31 fill indexes 0 to
    // 13, and 102 to 119 fill the last 18, indexes 29 to 46. From 75 at index 14 to 85 at index 23
    // there are 11 numbers but 10 entries, so one is skipped.
    EXPECT_EQ(pool[13], 31);
    EXPECT_EQ(pool[14], 75);
    EXPECT_EQ(pool[23], 85);
    EXPECT_EQ(pool[29], 102);
    EXPECT_EQ(pool.back(), 119);
    // Comparing addresses shows that the pool is one lasting object, not rebuilt for each call.
    EXPECT_EQ(&pool, &exportControllerPool());
}

// Pitch bend and the mod wheel keep their own numbers, the rest take the pool
// in the order of the automatable parameters (unknown ids last); the lines go
// by number.
TEST(ExportAutomation, LaneLines) {
    ExportAutomation automation;
    // Added in the reverse of the expected order, so the lines cannot come out right by insertion
    // order. "zeta" is not in kParams: it takes the number after cutoff and its id stands in for a
    // label.
    for (const char* id : {"zeta", "cutoff", "knobModWheel", "knobPitchBend"}) automation.add(0, 0, id, 0.5, kEnd);
    automation.add(2, 0, "cutoff", 0.5, kEnd);
    MidiFile file = fiveTracks();
    MidiExportResult result;
    automation.write(kParams, file, result);
    EXPECT_EQ(result.ccLines, (std::vector<std::string>{"SLOT 1:  pitch bend  PERF BEND",
                                                         "SLOT 1:  CC   1  PERF MOD WHEEL",
                                                         "SLOT 1:  CC  14  FILTER CUTOFF", "SLOT 1:  CC  15  zeta",
                                                         "SLOT 3:  CC  14  FILTER CUTOFF"}));
    EXPECT_EQ(describe(file.tracks[2]), "\"SLOT 3\" C0:2/14=64");
}

// 47 pool numbers per slot: the lanes after them are left out with a line;
// the next slot starts the pool again.
TEST(ExportAutomation, PoolOverflow) {
    std::vector<AutomatableParam> params = kParams;
    ExportAutomation automation;
    automation.add(0, 0, "knobModWheel", 1, kEnd);
    for (int i = 0; i < 49; ++i) {
        const std::string id = "p" + std::to_string(i);
        params.push_back({id, "LANE " + std::to_string(i)});
        automation.add(0, 10, id, 1, kEnd);
    }
    automation.add(1, 0, "p48", 1, kEnd);
    MidiFile file = fiveTracks();
    MidiExportResult result;
    automation.write(params, file, result);

    // Two lanes left out, the mod wheel, 47 pool lanes and one lane of slot 2 make 51 lines.
    ASSERT_EQ(result.ccLines.size(), 51u);
    EXPECT_EQ(result.ccLines[0], "SLOT 1:  no free CC for LANE 47 (left out)");
    EXPECT_EQ(result.ccLines[1], "SLOT 1:  no free CC for LANE 48 (left out)");
    EXPECT_EQ(result.ccLines[2], "SLOT 1:  CC   1  PERF MOD WHEEL");
    EXPECT_EQ(result.ccLines[3], "SLOT 1:  CC  14  LANE 0");
    // The ids are not zero-padded, so sorted as text p9 would come last. Lane 46 on the last
    // number shows that the parameter list sets the order.
    EXPECT_EQ(result.ccLines[49], "SLOT 1:  CC 119  LANE 46");
    EXPECT_EQ(result.ccLines[50], "SLOT 2:  CC  14  LANE 48");
    EXPECT_EQ(file.tracks[0].controls.size(), 48u);
    EXPECT_EQ(result.ccEvents, 49);
}

// Values to 7 or 14 bits; each change written once; a lane that reaches the
// end with a value but has none at tick 0 starts from it.
TEST(ExportAutomation, PointsBecomeControlsAndPitchBends) {
    ExportAutomation automation;
    const struct {
        std::int64_t tick;
        const char* id;
        double value;
    } points[] = {
        {0, "knobModWheel", 0},      {10, "knobModWheel", 0},      {20, "knobModWheel", 0.5},
        {30, "knobModWheel", 1.5},   {40, "knobModWheel", std::nan("")}, {50, "knobModWheel", -1},
        {60, "knobPitchBend", 0.5},  {70, "knobPitchBend", 1},     {kEnd, "knobPitchBend", 0.25},
        {kEnd, "knobModWheel", 1},   {kEnd, "knobPitchBend", 0.75}, {kEnd + 5, "cutoff", 1},
        {-1, "cutoff", 1},
    };
    for (const auto& p : points) automation.add(3, p.tick, p.id, p.value, kEnd);
    MidiFile file = fiveTracks();
    MidiExportResult result;
    automation.write(kParams, file, result);
    // For the mod wheel 0.5 * 127 = 63.5 rounds to 64, 1.5 is clamped to 127 and NaN counts as 0,
    // so the -1 after it is no change. The bend has no value at tick 0 and takes the first one
    // given at the end: 0.25 * 16383 rounds to 4096, and the later 0.75 is ignored. Values at the
    // end tick are not written there, and cutoff, with points only outside the run, gets no line.
    EXPECT_EQ(describe(file.tracks[3]),
              "\"SLOT 4\" C0:3/1=0 C20:3/1=64 C30:3/1=127 C40:3/1=0 B0:3=4096 B60:3=8192 B70:3=16383");
    EXPECT_EQ(result.ccEvents, 7);
    EXPECT_EQ(result.ccLines, (std::vector<std::string>{"SLOT 4:  pitch bend  PERF BEND", "SLOT 4:  CC   1  PERF MOD WHEEL"}));
}

}  // namespace
}  // namespace lr8::files
