// What a listener would check of the eight variations of a four-bar song in
// C major, measured instead of heard: the key stays, the bars stay, and the
// ladder runs from the closest variation to the furthest.
#include <gtest/gtest.h>

#include <cmath>

#include "chaos/pitch_class.h"
#include "generator/idea_analysis.h"
#include "generator/ladder/variation_ladder.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

TEST(VariationMeasure, KeyAndBarsKeptClosestFirst) {
    const IdeaSnapshot idea = test::songIdea();
    ASSERT_EQ(idea.barCount, 4);
    const IdeaAnalysis analysis = analyseIdea(idea, {});
    ASSERT_EQ(analysis.root, 0);
    ASSERT_FALSE(analysis.minor);
    GenState state;
    for (const char* role : model::kRoleWords) state.parts[role] = true;
    generateVariations(idea, state, [] { return 0.37; });
    ASSERT_EQ(state.variations.size(), 8u);
    const std::vector<double> cMajor = {0, 2, 4, 5, 7, 9, 11};
    for (std::size_t i = 0; i < state.variations.size(); ++i) {
        const GenEntry& entry = state.variations[i];
        const GenVariation& v = *entry.variation;
        SCOPED_TRACE("variation " + std::to_string(i + 1));
        EXPECT_EQ(v.barCount, 4);
        EXPECT_FALSE(v.keySwapped) << "a neutral mood keeps the mode";
        double inKey = 0;
        double total = 0;
        for (const model::PatternSet& set : v.slotPatterns) {
            for (int j = 0; j < 16; ++j) {
                const model::Pattern& p = *set[j];
                if (j >= 4) {
                    EXPECT_TRUE(p.part.notes.empty()) << "nothing after the idea's bars";
                    continue;
                }
                for (const model::NotePtr& note : p.part.notes) {
                    total += note->l;
                    if (chaos::contains(cMajor, chaos::pitchClass(note->p + p.part.noteOffset))) inKey += note->l;
                }
            }
        }
        ASSERT_GT(total, 0);
        // Colour tones (added ninths, sevenths) and approach notes are few.
        EXPECT_GT(inKey / total, 0.9);
        EXPECT_TRUE(entry.measured);
        if (i > 0) {
            EXPECT_GE(state.variations[i - 1].similarity, entry.similarity);
        }
    }
    EXPECT_GT(state.variations.front().similarity, state.variations.back().similarity + 0.1);
}

}  // namespace
}  // namespace lr8::app
