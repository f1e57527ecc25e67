/*
 * Checks what GENERATE does to the variation list, the status sentence and a running audition. The
 * fixture draws a plain C major idea of a chosen length, opens the generator and switches the
 * parts on, so a test can call generate() at once. The remaining tests take away one condition at
 * a time, or run GENERATE again while something is playing.
 */
#include <gtest/gtest.h>

#include "support/generator_session.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// This follows the key sentence in the status. It starts with a full stop because the sentence
// before it ends without one.
constexpr const char* kLadder =
    ". 1 stays closest to your idea, 8 goes furthest. Double-click a variation to play it.";

// An open generator over the slots' material with every possible part on.
struct Generating {
    explicit Generating(int bars) {
        // Drum steps would count as material too. Without them the notes alone decide how many
        // bars the idea has, and clearing the notes later leaves nothing.
        for (const model::PatternPtr& pattern : app.slots[0].original) pattern->drums = {};
        for (int position = 1; position <= bars; ++position) {
            // Three slots get a bass on C, a C major triad and a melody. The melody's step is
            // (pitch - 71) * 2, so 72, 76, 79 and 77 start at steps 2, 10, 16 and 12.
            for (double step : {1.0, 9.0}) app.addNote(0, position, {step, 4, 36, 0.9});
            for (double tone : {60.0, 64.0, 67.0}) app.addNote(1, position, {1, 8, tone, 0.7});
            for (double pitch : {72.0, 76.0, 79.0, 77.0}) app.addNote(2, position, {(pitch - 71) * 2, 2, pitch, 0.8});
        }
        test::openGenerator(app);
        test::switchAllParts(app);
    }
    HeadlessLyrane h;
    Lyrane& app = *h.app;
};

TEST(Generate, EightVariationsAndTheKeySentence) {
    // Two lengths are needed because the sentence says "bar" for one and "bars" for more.
    const struct Case {
        int bars;
        const char* status;
    } cases[] = {
        {1, "Key C major \u00B7 1 bar"},
        {2, "Key C major \u00B7 2 bars"},
    };
    for (const Case& c : cases) {
        Generating g(c.bars);
        g.app.generate();
        EXPECT_EQ(g.app.gen->status, c.status + std::string(kLadder));
        EXPECT_FALSE(g.app.gen->error);
        EXPECT_EQ(g.app.gen->variations.size(), 8u);
        EXPECT_EQ(g.app.gen->selected, 0);
        EXPECT_EQ(g.app.gen->playing, -1);
        EXPECT_FALSE(g.app.genPreview) << "GENERATE alone plays nothing";
    }
}

TEST(Generate, NothingToDevelopIsAnErrorAndKeepsTheList) {
    Generating g(1);
    g.app.generate();
    // A copy of the shared pointer keeps the first variation alive, so the later comparison of
    // identity is valid even if the list had been replaced.
    const GenVariationPtr first = g.app.gen->variations[0].variation;
    g.app.clearParts({.original = true, .allSlots = true});
    g.app.generate();
    EXPECT_EQ(g.app.gen->status, "Nothing to develop yet \u2014 make an idea in Lyrane first.");
    EXPECT_TRUE(g.app.gen->error);
    // The same object is still there: a failed GENERATE reports its error and leaves the old list
    // usable.
    EXPECT_EQ(g.app.gen->variations[0].variation, first);
    EXPECT_TRUE(g.app.genPanelState().error);
}

TEST(Generate, DoesNothingClosedOrWithEveryPartOff) {
    Generating closed(1);
    // Parts and material are still in place, so the closed flag alone is what stops GENERATE.
    closed.app.gen->open = false;
    closed.app.generate();
    EXPECT_TRUE(closed.app.gen->variations.empty());

    Generating off(1);
    off.app.gen->parts.clear();
    EXPECT_FALSE(off.app.genPanelState().canGenerate);
    off.app.generate();
    EXPECT_TRUE(off.app.gen->variations.empty());
    // With no part switched on GENERATE returns without a message, unlike the case with no
    // material, which sets an error.
    EXPECT_TRUE(off.app.gen->status.empty());
}

TEST(Generate, ARunningAuditionFollowsTheNewListAndTheSeedPlaysOn) {
    Generating g(2);
    g.app.generate();
    g.app.playVariation(3);
    g.app.generate();
    EXPECT_EQ(g.app.gen->selected, 3) << "the selection keeps its index";
    EXPECT_EQ(g.app.gen->playing, 3);
    ASSERT_TRUE(g.app.genPreview);
    // The preview must hold a pattern of the new list. Keeping the old one would let the audition
    // play a variation that can no longer be selected.
    EXPECT_EQ(g.app.genPreview->slots[0][0], g.app.gen->variations[3].variation->slotPatterns[0][0]);
    EXPECT_TRUE(g.app.transportRunning());

    g.app.playSeed();
    const model::PatternPtr seed = g.app.genPreview->slots[0][0];
    g.app.generate();
    EXPECT_EQ(g.app.gen->playing, -2);
    // The seed has its own patterns, so a new list gives no reason to exchange them and the
    // pointer stays the same.
    EXPECT_EQ(g.app.genPreview->slots[0][0], seed);
    EXPECT_TRUE(g.app.gen->previewPlaying);
}

}  // namespace
}  // namespace lr8::app
