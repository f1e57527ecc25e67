/*
 * Checks how imported notes and drum hits are written over a pattern set already in use. Each test
 * starts from the same filled set, runs one of the two writers on it and then goes through every
 * pattern, including those the import holds nothing for. Each also checks that the other kind of
 * content, drum steps or notes, stays as it was.
 */
#include "files/midi/midi_import_patterns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lr8::files {
namespace {

// A pattern set as a user leaves it: step mode with a scale, a note, a window,
// a division block, twist state, a derived view and drum steps.
model::PatternSet usedPatterns() {
    // The values set below differ from those the tests expect after an import, so a field the
    // writer forgets to reset shows up as a failure.
    model::PatternSet set = model::makeDefaultPatterns();
    for (const model::PatternPtr& p : set) {
        p->part.usesNotes = false;
        p->part.scale = 2;
        p->part.noteOffset = 5;
        p->part.notes.push_back(std::make_shared<model::Note>());
        p->start = 3;
        p->length = 4;
        p->direction = 1;
        p->loop = 2;
        p->xf().div = 3;
        p->chaos.emplace();
        p->drums[0].on[3] = true;
        p->drums[0].velocity[3] = 0.2;
        // The result is dropped: the call is there for the cached view, which must be gone once
        // the notes are replaced.
        p->divView();
    }
    return set;
}

TEST(MidiImportPatterns, NotesReplaceTheSlotsPatterns) {
    model::PatternSet set = usedPatterns();
    // Each note gives pattern, step, length, pitch and velocity, so the last one sits in pattern
    // 15 at step 15.75 and ends exactly at step 16.
    SlotImport part{"x", 3, {{0, 0.5, 1, 60, 0.787}, {0, 2, 2, 64, 1}, {15, 15.75, 0.25, 72, 0.5}}};
    writeImportedNotes(part, set);

    for (std::size_t i = 0; i < set.size(); ++i) {
        const model::Pattern& p = *set[i];
        EXPECT_TRUE(p.part.usesNotes) << i;
        EXPECT_EQ(p.part.scale, 0) << i;
        EXPECT_EQ(p.part.noteOffset, 0) << i;
        EXPECT_EQ(p.start, 1) << i;
        EXPECT_EQ(p.length, 16) << i;
        EXPECT_EQ(p.direction, 3) << i;
        EXPECT_EQ(p.loop, 0) << i;
        EXPECT_FALSE(p.xfBlock) << i;
        EXPECT_FALSE(p.chaos) << i;
        EXPECT_FALSE(p.divViewCache) << i;
        EXPECT_TRUE(p.drums[0].on[3]) << i;  // the drum grid is not the notes' business
    }
    const auto summary = [](const model::Pattern& p) {
        std::string out;
        for (const model::NotePtr& n : p.part.notes) {
            out += std::to_string(n->s) + "+" + std::to_string(n->l) + ":" + std::to_string(int(n->p)) + " ";
        }
        return out;
    };
    EXPECT_EQ(summary(*set[0]), "0.500000+1.000000:60 2.000000+2.000000:64 ");
    // The fixture put a note in this pattern too, so an empty summary shows that patterns without
    // imported notes are cleared as well.
    EXPECT_EQ(summary(*set[1]), "");
    EXPECT_EQ(summary(*set[15]), "15.750000+0.250000:72 ");
    EXPECT_EQ(set[0]->part.notes[0]->v, 0.787);
    EXPECT_EQ(set[0]->part.notes[0]->r, 0);
}

TEST(MidiImportPatterns, DrumHitsReplaceTheGrid) {
    model::PatternSet set = usedPatterns();
    // Each hit gives pattern, lane, step and velocity; the first two share one cell.
    writeImportedDrums({{0, 1, 4, 0.5}, {0, 1, 4, 0.75}, {15, 10, 15, 1}}, set);
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
            const model::DrumLaneSteps& steps = set[i]->drums[std::size_t(lane)];
            // Holds for lanes without a single hit too.
            EXPECT_TRUE(steps.used);
            for (int step = 0; step < 16; ++step) {
                const bool hit = (i == 0 && lane == 1 && step == 4) || (i == 15 && lane == 10 && step == 15);
                EXPECT_EQ(steps.on[std::size_t(step)], hit) << i << " " << lane << " " << step;
                if (!hit) {
                    // Switching a step off is not enough: the 0.2 the fixture left on lane 0, step
                    // 3 must return to 1.0.
                    EXPECT_EQ(steps.velocity[std::size_t(step)], 1.0);
                }
            }
        }
    }
    EXPECT_EQ(set[0]->drums[1].velocity[4], 0.75);  // the later hit counts
    EXPECT_EQ(set[15]->drums[10].velocity[15], 1.0);
    EXPECT_EQ(set[0]->part.notes.size(), 1u);  // notes are not the drums' business
}

}  // namespace
}  // namespace lr8::files
