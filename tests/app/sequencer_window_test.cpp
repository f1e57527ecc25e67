/*
 * Drives the panel by simulated clicks and by direct calls on the model, then checks both what the
 * page shows and what the model holds. Each test builds its own window and draws the notes before
 * anything else. The test takes the model's lock only in short scopes that end before a refresh or
 * the message loop runs.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/page_window.h"
#include "gui/support/editor_material.h"
#include "selftest/tools/synthetic_input.h"

// The sequencer panel on the page in the program's window: its hosts with the
// fold-outs folded and open, and TWIST IT at work, with screenshots.

namespace lr8::app {
namespace {

using NoteValues = std::vector<std::tuple<double, double, double, double>>;

// Copies the values out under the lock, so a result kept from earlier stays as it was while the
// model's notes change. Without sets in the first slot the result is empty.
NoteValues capturedNotes(Lyrane& model) {
    const std::lock_guard<ModelLock> lock(model.lock);
    NoteValues values;
    if (!model.slots[0].sets) return values;
    for (const model::NotePtr& note : model.slots[0].sets->captured[0]->part.notes)
        values.emplace_back(note->s, note->l, note->p, note->v);
    return values;
}

void click(juce::Component& c) { gui::simulateClick(c, c.getLocalBounds().getCentre().toFloat()); }

// The editors' bar of notes in slot 1's pattern 1, shown by the next pass.
void drawMaterial(WindowFixture& f) {
    {
        const std::lock_guard<ModelLock> lock(f.host->app->lock);
        gui::drawEditorMaterial(*f.host->app);
    }
    EXPECT_TRUE(f.refreshed());
}

void snapshotPage(WindowFixture& f, const juce::String& name) {
    gui::SeqSection& seq = f.view->getSeqSection();
    // The editor area's position counts from the section's top, so the section's own offset is
    // added. The picture starts at 380: a bottom of 1000 gives a strip 620 high.
    const int bottom = seq.getY() + seq.editorArea().getBottom() + 20;
    writePng(f.view->getPage().createComponentSnapshot({0, 380, f.view->getWidth(), bottom - 380}), outputFile(name));
}

TEST(SequencerWindow, StandsInItsHostsFoldedAndOpen) {
    WindowFixture f;
    gui::SeqSection& seq = f.view->getSeqSection();
    drawMaterial(f);
    ASSERT_TRUE(seq.rollView().isShowing());
    EXPECT_TRUE(seq.setsGrid().isShowing());
    EXPECT_TRUE(seq.play.isShowing());
    EXPECT_EQ(seq.editorArea().getY(), 332);
    snapshotPage(f, "seq_folded.png");

    click(seq.voiceTitle);
    click(seq.chipTitle);
    {
        const std::lock_guard<ModelLock> lock(f.host->app->lock);
        f.host->app->toggleTwistPanel();
        f.host->app->toggleCauldron();
    }
    EXPECT_TRUE(f.refreshed());
    EXPECT_TRUE(runMessageLoopUntil([&] { return seq.editorArea().getY() == 912; }));
    // The fold-outs push the editors down by 580, from 332 to 912. After a wait that timed out,
    // this check prints the position actually reached.
    EXPECT_EQ(seq.editorArea().getY(), 912);
    EXPECT_TRUE(seq.voice().isShowing());
    EXPECT_TRUE(seq.chip().isShowing());
    EXPECT_TRUE(seq.cauldron().isShowing());
    EXPECT_TRUE(seq.divButton(2).isShowing());
    EXPECT_TRUE(seq.rollView().isShowing());
    snapshotPage(f, "seq_open.png");
}

TEST(SequencerWindow, TwistItPresetChangesTheNotesAndUndoBringsThemBack) {
    WindowFixture f;
    gui::SeqSection& seq = f.view->getSeqSection();
    drawMaterial(f);

    click(seq.twistFoldOut().titleButton());
    ASSERT_TRUE(runMessageLoopUntil([&] { return seq.twistFoldOut().isOpen(); }));
    EXPECT_TRUE(f.refreshed());
    {
        const std::lock_guard<ModelLock> lock(f.host->app->lock);
        EXPECT_TRUE(f.host->app->isCapturedView());
    }
    EXPECT_TRUE(seq.rollLabel.getText().startsWith("Captured"));
    const NoteValues before = capturedNotes(*f.host->app);
    // With no notes at the start, the comparison after UNDO could pass on two empty lists.
    ASSERT_FALSE(before.empty());
    snapshotPage(f, "twist_before.png");

    seq.twistFoldOut().presetsSelect().onSelect(1);
    EXPECT_TRUE(runMessageLoopUntil([&] { return capturedNotes(*f.host->app) != before; }))
        << "the preset changed the notes";
    EXPECT_TRUE(f.refreshed());
    snapshotPage(f, "twist_after_preset.png");

    ASSERT_TRUE(seq.twistFoldOut().undoButton().isEnabled());
    click(seq.twistFoldOut().undoButton());
    // The doubles are compared exactly and in order, so UNDO has to restore the very same values,
    // not close ones.
    EXPECT_TRUE(runMessageLoopUntil([&] { return capturedNotes(*f.host->app) == before; })) << "UNDO brought them back";
    EXPECT_TRUE(f.refreshed());
    snapshotPage(f, "twist_after_undo.png");
}

}  // namespace
}  // namespace lr8::app
