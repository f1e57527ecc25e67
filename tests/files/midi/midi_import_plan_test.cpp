#include "files/midi/midi_import_plan.h"

#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lr8::files {
namespace {

constexpr double kClockDiv = 6;  // the sequencer's default: sixteenth-note steps

MidiTrack notesTrack(std::string name, std::vector<MidiNote> notes) { return {std::move(name), std::move(notes), {}, {}}; }

std::vector<std::string> partSummary(const MidiImportPlan& plan) {
    std::vector<std::string> out;
    for (int slot = 0; slot < 4; ++slot) {
        if (plan.slots[slot]) out.push_back(std::to_string(slot + 1) + " " + plan.slots[slot]->partName);
    }
    return out;
}

// A file the export would write comes back to the slots its track names give
// (even out of order), drums by name and channel 10, the conductor ignored.
TEST(MidiImportPlan, ExportedFileReturnsToItsSlots) {
    MidiFile exported;
    exported.tempos = {{0, 140}};
    exported.tracks = {
        notesTrack("SLOT 3 LEAD", {{0, 120, 2, 72, 100}}),
        notesTrack("SLOT 1 BASS", {{0, 240, 0, 36, 127}, {240, 240, 0, 38, 64}}),
        notesTrack("SLOT 2 CHORDS", {}),
        notesTrack("SLOT 4 PAD", {{1920, 480, 3, 60, 90}}),
        notesTrack("DRUMS", {{0, 120, 9, 36, 127}, {240, 120, 9, 38, 100}}),
    };
    MidiFile read;
    std::string error;
    ASSERT_TRUE(readMidiFile(writeMidiFile(exported), read, error)) << error;

    const std::optional<MidiImportPlan> plan = planMidiImport(read, kClockDiv);
    ASSERT_TRUE(plan);
    EXPECT_EQ(partSummary(*plan), (std::vector<std::string>{"1 SLOT 1 BASS", "3 SLOT 3 LEAD", "4 SLOT 4 PAD"}));
    ASSERT_EQ(plan->slots[0]->notes.size(), 2u);
    EXPECT_EQ(plan->slots[0]->notes[1].step, 2);
    EXPECT_EQ(plan->slots[0]->notes[1].length, 2);
    EXPECT_EQ(plan->slots[0]->notes[1].velocity, 0.504);
    EXPECT_EQ(plan->slots[3]->notes[0].pattern, 1);
    EXPECT_EQ(plan->patterns, 2);
    ASSERT_EQ(plan->drumHits.size(), 2u);
    EXPECT_EQ(plan->drumHits[1].lane, 1);
    EXPECT_EQ(plan->drumHits[1].step, 2);
    EXPECT_EQ(plan->tempo, 140);
    EXPECT_EQ(importReportLines(*plan, 140),
              (std::vector<std::string>{"SLOT 1: \"SLOT 1 BASS\", 2 notes", "SLOT 3: \"SLOT 3 LEAD\", 1 notes",
                                        "SLOT 4: \"SLOT 4 PAD\", 1 notes", "DRUMS: 2 hits"}));
}

TEST(MidiImportPlan, PartsByTrackAndChannel) {
    const std::vector<MidiNote> threeChannels = {{0, 10, 0, 60, 100}, {0, 10, 9, 36, 100}, {0, 10, 1, 64, 100}};
    MidiFile file;
    file.format = 0;
    file.tracks = {notesTrack("Piano", threeChannels)};
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    EXPECT_EQ(partSummary(*plan), (std::vector<std::string>{"1 Piano", "2 Piano"}));
    EXPECT_EQ(plan->slots[1]->notes[0].pitch, 64);
    EXPECT_EQ(plan->drumHits.size(), 1u);

    // A name that speaks of drums or percussion makes every channel drums.
    for (const char* name : {"Drum loop", "PERCUSSION"}) {
        file.tracks = {notesTrack(name, threeChannels)};
        const std::optional<MidiImportPlan> drums = planMidiImport(file, kClockDiv);
        ASSERT_TRUE(drums);
        EXPECT_TRUE(partSummary(*drums).empty()) << name;
        EXPECT_EQ(drums->unmatchedDrumNotes, 2) << name;
    }

    // A track without a name gives its parts the channel number.
    file.tracks = {notesTrack("", {{0, 10, 4, 60, 100}})};
    EXPECT_EQ(partSummary(*planMidiImport(file, kClockDiv)), std::vector<std::string>{"1 channel 5"});
}

TEST(MidiImportPlan, FifthMelodicPartIsLeftOut) {
    MidiFile file;
    for (const char* name : {"slot 3 lead", "one", "two", "three", "four"}) {
        file.tracks.push_back(notesTrack(name, {{0, 10, 0, 60, 100}}));
    }
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    EXPECT_EQ(partSummary(*plan), (std::vector<std::string>{"1 one", "2 two", "3 slot 3 lead", "4 three"}));
    EXPECT_EQ(importReportLines(*plan, 120).front(), "\"four\" left out (Lyrane has 4 slots)");
}

// Ticks to steps: 96 ticks per quarter with six clock ticks per step is 24
// ticks per step.
TEST(MidiImportPlan, PlacesMelodicNotesOnSteps) {
    struct Case {
        MidiNote note;
        int pattern;
        double step;
        double length;
        double velocity;
    };
    const Case cases[] = {
        {{12, 24, 0, 60, 127}, 0, 0.5, 1, 1},             // half a step in
        {{384, 24, 0, 60, 64}, 1, 0, 1, 0.504},           // the second pattern
        {{360, 48, 0, 60, 100}, 0, 15, 1, 0.787},         // cut at the pattern's end
        {{8, 1, 0, 60, 1}, 0, 0.333, 0.25, 0.008},        // very short: a quarter step
        {{6143, 24, 0, 60, 100}, 15, 15.958, 0.042, 0.787},  // the last bit of pattern 16
        {{382, 1, 0, 60, 100}, 0, 15.917, 0.083, 0.787},     // short, but not into the next pattern
    };
    MidiFile file;
    file.division = 96;
    for (const Case& c : cases) {
        file.tracks = {notesTrack("x", {c.note})};
        const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->slots[0]->notes.size(), 1u) << c.note.start;
        const ImportedNote& n = plan->slots[0]->notes[0];
        EXPECT_EQ(n.pattern, c.pattern) << c.note.start;
        EXPECT_DOUBLE_EQ(n.step, c.step) << c.note.start;
        EXPECT_DOUBLE_EQ(n.length, c.length) << c.note.start;
        EXPECT_DOUBLE_EQ(n.velocity, c.velocity) << c.note.start;
        EXPECT_EQ(plan->patterns, c.pattern + 1) << c.note.start;
    }

    // Beyond 256 steps: counted, left out, still in the part's note count.
    file.tracks = {notesTrack("x", {{6144, 24, 0, 60, 100}, {0, 24, 0, 62, 100}})};
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->afterPattern16, 1);
    EXPECT_EQ(plan->slots[0]->notes.size(), 1u);
    EXPECT_EQ(importReportLines(*plan, 120),
              (std::vector<std::string>{"SLOT 1: \"x\", 2 notes", "1 notes after pattern 16 left out"}));
}

TEST(MidiImportPlan, NotesOfAPatternAreOrderedByStepThenPitch) {
    MidiFile file;
    file.tracks = {notesTrack("x", {{1920, 120, 0, 50, 100}, {240, 120, 0, 67, 100}, {240, 120, 0, 60, 100},
                                    {0, 120, 0, 72, 100}})};
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    std::vector<std::string> order;
    for (const ImportedNote& n : plan->slots[0]->notes) {
        order.push_back(std::to_string(n.pattern) + ":" + std::to_string(int(n.step)) + "/" + std::to_string(n.pitch));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"0:0/72", "0:2/60", "0:2/67", "1:0/50"}));
}

// Drum hits round to whole steps; a hit at step 255.5 rounds to 256 and is
// left out; keys without a lane are counted.
// A pattern takes at most 1024 notes, the safety bound: the earliest by step,
// then pitch, stay; how many were left out, and where, is reported.
TEST(MidiImportPlan, KeepsAtMost1024NotesAPattern) {
    std::vector<MidiNote> notes;
    // P1: 1030 notes on the quarter steps, pitches 20 up on each, latest first;
    // the six left out are the highest pitches of step 15.75.
    for (int i = 1029; i >= 0; --i) notes.push_back({i % 64 * 6, 3, 0, 20 + i / 64, 100});
    // P3: 1025 notes on one step, every pitch eight times over and one more.
    for (int i = 0; i < 1025; ++i) notes.push_back({2 * 384 + 240, 10, 0, i % 128, 100});
    notes.push_back({384, 10, 0, 60, 100});  // P2
    MidiFile file;
    file.division = 96;
    file.tracks = {notesTrack("x", notes)};
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    const SlotImport& slot = *plan->slots[0];
    ASSERT_EQ(slot.notes.size(), 1024u + 1u + 1024u);
    EXPECT_EQ(slot.notes[1023].step, 15.75);  // the last kept of P1
    EXPECT_EQ(slot.notes[1023].pitch, 29);
    EXPECT_EQ(slot.notes[1024].pattern, 1);
    EXPECT_EQ(slot.notes.back().pattern, 2);
    EXPECT_EQ(slot.notes.back().pitch, 127);
    EXPECT_EQ(importReportLines(*plan, 120),
              (std::vector<std::string>{"SLOT 1: \"x\", 2056 notes",
                                        "SLOT 1: 7 notes beyond 1024 in a pattern left out (P1 6, P3 1)"}));
}

TEST(MidiImportPlan, PlacesDrumHitsOnTheGrid) {
    MidiFile file;
    file.division = 96;
    file.tracks = {notesTrack("DRUMS", {{6132, 10, 9, 36, 127},   // step 255.5
                                        {6130, 10, 9, 42, 64},    // step 255.42
                                        {11, 10, 9, 38, 100},     // step 0.46
                                        {12, 10, 9, 49, 100},     // step 0.5 rounds up
                                        {0, 10, 9, 60, 100}})};   // no lane
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    std::vector<std::string> hits;
    for (const ImportedDrumHit& h : plan->drumHits) {
        hits.push_back(std::to_string(h.pattern) + ":" + std::to_string(h.lane) + "@" + std::to_string(h.step));
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"15:7@15", "0:1@0", "0:9@1"}));
    EXPECT_EQ(plan->drumHits[0].velocity, 0.504);
    EXPECT_EQ(plan->patterns, 16);
    EXPECT_EQ(importReportLines(*plan, 120),
              (std::vector<std::string>{"DRUMS: 3 hits", "1 drum notes with no Lyrane voice left out",
                                        "1 notes after pattern 16 left out"}));
}

TEST(MidiImportPlan, DrumKeyMap) {
    const std::vector<std::vector<int>> keysByLane = {{35, 36}, {38, 40}, {41, 43, 45}, {47, 48}, {50},   {37},
                                                      {39},     {42, 44}, {46},         {49, 52, 55, 57}, {51, 53, 59}};
    std::vector<int> expected(128, -1);
    for (int lane = 0; lane < 11; ++lane) {
        for (int key : keysByLane[lane]) expected[key] = lane;
    }
    for (int key = 0; key < 128; ++key) EXPECT_EQ(drumLaneForKey(key), expected[key]) << key;
}

// The first tempo, rounded half up and limited to 20..300; further tempos and
// automation are reported as left out. 97.5 BPM as a file carries it (615385
// microseconds per quarter note) is 97.5 too.
TEST(MidiImportPlan, TempoAndWhatIsLeftOut) {
    const std::pair<double, double> tempos[] = {{97.5, 98}, {60'000'000.0 / 615385, 98}, {97.49, 97}, {10, 20}, {400, 300}, {120, 120}};
    MidiFile file;
    file.tracks = {notesTrack("x", {{0, 10, 0, 60, 100}})};
    for (const auto& [bpm, imported] : tempos) {
        file.tempos = {{0, bpm}};
        EXPECT_EQ(planMidiImport(file, kClockDiv)->tempo, imported) << bpm;
    }

    file.tempos.clear();
    EXPECT_FALSE(planMidiImport(file, kClockDiv)->tempo);

    file.tempos = {{0, 97.5}, {960, 140}};
    file.tracks.push_back({"", {}, {{0, 0, 1, 5}, {10, 0, 7, 100}}, {{0, 0, 8192}}});
    const std::optional<MidiImportPlan> plan = planMidiImport(file, kClockDiv);
    ASSERT_TRUE(plan);
    EXPECT_EQ(importReportLines(*plan, 98),
              (std::vector<std::string>{"SLOT 1: \"x\", 1 notes",
                                        "2 control changes and 1 pitch bends left out (automation is not imported)",
                                        "tempo changes left out: 98 BPM throughout"}));
}

TEST(MidiImportPlan, FileWithoutNotesGivesNoPlan) {
    MidiFile file;
    EXPECT_FALSE(planMidiImport(file, kClockDiv));
    file.tracks = {{"Lyrane 8", {}, {{0, 0, 1, 64}}, {}}, notesTrack("SLOT 1 BASS", {})};
    file.tempos = {{0, 90}};
    EXPECT_FALSE(planMidiImport(file, kClockDiv));
}

}  // namespace
}  // namespace lr8::files
