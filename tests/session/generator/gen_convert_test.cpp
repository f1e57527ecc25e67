/*
 * Checks that CONVERT writes a generated variation into the slots' ORIGINAL patterns and that UNDO
 * CONVERT restores what stood there. A fixture prepares the state that could get lost on the way,
 * then opens the generator and fills its list. The tests turn patterns into text before and after
 * each step and compare the texts, so they don't depend on which pattern objects the app keeps.
 * Order matters: the list must exist before a convert, and an undo goes back one convert at most.
 */
#include <gtest/gtest.h>

#include "json/number_text.h"
#include "support/generator_session.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// The sentence counts from 1, so variation index 0 reads as "Variation 1". P1 to P2 are the two
// bars of the idea, the positions that were overwritten.
constexpr const char* kConvertedOne = "Variation 1 is now ORIGINAL (P1\u2013P2). UNDO CONVERT takes it back.";
constexpr const char* kBack = "Back to how it was before CONVERT.";

// A pattern's note mode and notes as text.
std::string notesText(const model::Pattern& pattern) {
    // Three of a note's values go into the text. Two patterns whose notes differ in anything else
    // compare as equal here.
    std::string out = pattern.part.usesNotes ? "notes" : "steps";
    for (const model::NotePtr& note : pattern.part.notes) {
        out += " " + json::numberToString(note->s) + ":" + json::numberToString(note->l) + ":" +
               json::numberToString(note->p);
    }
    return out;
}

// The whole pattern as text: notes, filled flag and drum lanes in use, so that
// two states of a slot compare in one line.
std::string patternText(const model::Pattern& pattern) {
    // The filled flag is part of the text because CONVERT clears it and UNDO has to set it again.
    std::string out = notesText(pattern) + (pattern.lr8Filled ? " filled" : "");
    for (std::size_t lane = 0; lane < pattern.drums.size(); ++lane) {
        const model::DrumLaneSteps& steps = pattern.drums[lane];
        // A lane that is not in use adds nothing, while a used lane without hits adds its name and
        // sixteen dots. This lets the undo check tell an unused lane from an empty one.
        if (!steps.used) continue;
        out += " " + std::string(model::kDrumLaneIds[lane]) + "=";
        // A silent step prints as a dot, so a velocity left on a silent step is not compared.
        for (std::size_t s = 0; s < 16; ++s) out += steps.on[s] ? json::numberToString(steps.velocity[s]) + "," : ".";
    }
    return out;
}

std::vector<std::string> originalTexts(const Lyrane& app) {
    // The list runs slot by slot with sixteen patterns each, so slot s, position j is found at s *
    // 16 + j. Slot index 2, position index 4 is entry 36.
    std::vector<std::string> out;
    for (const Slot& slot : app.slots) {
        for (const model::PatternPtr& pattern : slot.original) out.push_back(patternText(*pattern));
    }
    return out;
}

// An open generator over the two-bar idea with eight generated variations,
// the flags and set names that CONVERT and UNDO must handle, and a step-grid
// pattern beyond the idea.
struct Converting {
    Converting() {
        test::drawTwoBarIdea(app);
        // One flag lies inside the two-bar idea and one beyond it, at position 7. The first must
        // be cleared by CONVERT and the second must survive it.
        app.slots[1].original[0]->lr8Filled = true;
        app.slots[1].original[6]->lr8Filled = true;
        model::Pattern& grid = *app.slots[2].original[4];
        grid.part.steps[0] = 2;  // a step-grid pattern
        // Source and view are given different values, so an undo that restored one from the other
        // would show.
        SlotSets& sets = app.ensureSets(app.slots[3]);
        sets.src = model::kSetOriginal;
        sets.view = model::kSetBuild;
        // The generator has to be open with its parts switched on before generate(), which
        // otherwise makes no variations.
        test::openGenerator(app);
        test::switchAllParts(app);
        app.generate();
    }
    // The holder comes before the reference because members are initialised in declaration order,
    // and `app` is bound through `h`.
    HeadlessLyrane h;
    Lyrane& app = *h.app;
};

TEST(ConvertVariation, WritesTheIdeasBarsOfEverySlotAndTheDrumsAndUndoBringsAllBack) {
    Converting c;
    Lyrane& app = c.app;
    ASSERT_EQ(app.gen->variations.size(), 8u);
    ASSERT_EQ(app.gen->selected, 0);
    // Taken after GENERATE and before CONVERT, so the comparison covers what CONVERT alone
    // changes.
    const std::vector<std::string> before = originalTexts(app);
    const GenVariation& variation = *app.gen->variations[0].variation;

    app.convertVariation();
    EXPECT_EQ(app.gen->status, kConvertedOne);
    EXPECT_FALSE(app.gen->error);
    EXPECT_TRUE(app.genPanelState().canUndo);
    const std::vector<std::string> after = originalTexts(app);
    std::size_t converted = 0;
    for (int s = 0; s < 4; ++s) {
        for (int j = 0; j < 16; ++j) {
            SCOPED_TRACE("slot " + std::to_string(s + 1) + " position " + std::to_string(j + 1));
            const model::Pattern& now = *app.slots[s].original[j];
            // Indexes 0 and 1 are the two bars of the idea. From index 2 on the old text must
            // still stand.
            if (j >= 2) {
                EXPECT_EQ(after[s * 16 + j], before[s * 16 + j]) << "beyond the idea nothing changes";
                continue;
            }
            const model::Pattern& from = *variation.slotPatterns[s][j];
            EXPECT_EQ(notesText(now), notesText(from));
            // This compares pointers, not note values. If the slot shared its notes with the
            // variation, a later edit in the slot would also change the variation in the list.
            if (!now.part.notes.empty()) {
                EXPECT_NE(now.part.notes[0], from.part.notes[0]) << "the slot holds copies";
            }
            converted += now.part.notes.size();
            EXPECT_FALSE(now.lr8Filled);
        }
    }
    // Without this count the loop above would also pass if both sides were empty.
    EXPECT_GT(converted, 8u) << "the variation brought notes";
    for (int j = 0; j < 2; ++j) {
        const model::Pattern& drums = *app.slots[0].original[j];
        const model::Pattern& from = *variation.drumPatterns[j];
        for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
            SCOPED_TRACE(model::kDrumLaneIds[lane]);
            EXPECT_TRUE(drums.drums[lane].used) << "every lane of a converted bar is in use";
            for (int s = 0; s < 16; ++s) {
                // A lane the variation does not use becomes a used lane with sixteen silent steps
                // at velocity 1.0, so an old beat cannot show through.
                EXPECT_EQ(drums.drums[lane].on[s], from.drums[lane].used && from.drums[lane].on[s]);
                EXPECT_EQ(drums.drums[lane].velocity[s], from.drums[lane].used ? from.drums[lane].velocity[s] : 1.0);
            }
        }
    }
    // Slot 4 was showing BUILD. CONVERT turns the view to ORIGINAL, where the new material is.
    EXPECT_EQ(app.slots[3].sets->view, model::kSetOriginal);
    EXPECT_EQ(app.viewList, &app.slots[0].original);
    EXPECT_EQ(app.idea->barCount, 2) << "the converted material is now the idea";

    app.undoConvert();
    EXPECT_EQ(app.gen->status, kBack);
    EXPECT_EQ(originalTexts(app), before) << "notes, filled flags, drum lanes (unused ones too), note mode";
    EXPECT_EQ(app.slots[3].sets->src, model::kSetOriginal);
    EXPECT_EQ(app.slots[3].sets->view, model::kSetBuild);
    EXPECT_FALSE(app.genPanelState().canUndo);

    // A marker text shows that the second call leaves even the status alone, since a repeated undo
    // would write its own sentence over it.
    app.gen->status = "unchanged";
    app.undoConvert();
    EXPECT_EQ(app.gen->status, "unchanged") << "a second UNDO does nothing";
    EXPECT_EQ(originalTexts(app), before);
}

// The undo holds one state. After converting variation 1 and then 6, UNDO leads back to the result
// of variation 1, not to the idea as it was drawn.
TEST(ConvertVariation, ASecondConvertReplacesTheUndo) {
    Converting c;
    Lyrane& app = c.app;
    app.convertVariation();
    const std::vector<std::string> afterFirst = originalTexts(app);
    app.selectVariation(5);
    app.convertVariation();
    EXPECT_EQ(app.gen->status, "Variation 6 is now ORIGINAL (P1\u2013P2). UNDO CONVERT takes it back.");
    app.undoConvert();
    EXPECT_EQ(originalTexts(app), afterFirst);
}

// Covers a convert in the middle of an audition, then two selections that name no variation.
TEST(ConvertVariation, EndsARunningAuditionAndNeedsASelection) {
    Converting c;
    Lyrane& app = c.app;
    app.playVariation(3);
    ASSERT_TRUE(app.genPreview);
    app.convertVariation();
    // The preview has to go as well as the transport, or the slots would still play the preview's
    // patterns instead of the converted ones.
    EXPECT_FALSE(app.transportRunning());
    EXPECT_FALSE(app.genPreview);
    EXPECT_EQ(app.gen->playing, -1);
    EXPECT_FALSE(app.gen->previewPlaying);
    EXPECT_EQ(app.gen->status, "Variation 4 is now ORIGINAL (P1\u2013P2). UNDO CONVERT takes it back.");

    // -1 means that nothing is selected. The status is emptied first, so any message from the next
    // call would show.
    app.gen->selected = -1;
    app.gen->status.clear();
    app.convertVariation();
    EXPECT_TRUE(app.gen->status.empty());
    // With eight variations the last index is 7, so 8 is the first one out of range.
    app.gen->selected = 8;
    app.convertVariation();
    EXPECT_TRUE(app.gen->status.empty());
}

}  // namespace
}  // namespace lr8::app
