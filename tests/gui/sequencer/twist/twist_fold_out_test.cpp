/*
 * Tests the TWIST IT fold-out against a real model: clicks and selections go in through its
 * controls, and the results are read from the pattern's notes and settings or from the controls
 * themselves. The fixture draws known notes into ORIGINAL, and capture switches to CAPTURED and
 * opens the body, which tests that change the pattern do first. Control states are read after a
 * refresh, which carries the model's state back into the fold-out, while the model can be checked
 * straight after a click. The last tests cover the layout in pixels and a rendered picture.
 */
#include "gui/sequencer/twist/twist_fold_out.h"

#include <gtest/gtest.h>

#include <memory>

#include "chaos/recipes/recipe_tables.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/support/editor_material.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"
#include "session/random.h"

namespace lr8::gui {
namespace {

// The fold-out over slot 1's pattern 1 drawn in ORIGINAL; `capture` shows
// CAPTURED the way opening TWIST IT does.
class TwistFoldOutTest : public ::testing::Test {
protected:
    TwistFoldOutTest() {
        fixture.read([](app::Lyrane& m) { drawEditorMaterial(m); });
        refresh();
    }
    app::Lyrane& model() { return fixture.model(); }
    // A click changes the model but does not by itself promise that the controls show it, so tests
    // call this before reading lights, texts or enabled states.
    void refresh() {
        fixture.read([&](app::Lyrane& m) { fold.refresh(m, true); });
    }
    void capture() {
        // The model is switched first and refresh comes last, so that the opened fold-out is
        // filled from the CAPTURED pattern and not from ORIGINAL.
        fixture.act([](app::Lyrane& m) { m.toggleTwistPanel(); });
        fold.showOpen(true);
        refresh();
    }
    model::Pattern& pattern() { return *model().currentPattern(); }
    // Start, length and pitch of every note, in order.
    std::vector<std::array<double, 3>> notes() {
        // Numbers are copied instead of note pointers, so a list taken before an edit keeps the
        // old values even if the edit changes the notes in place.
        std::vector<std::array<double, 3>> out;
        for (const model::NotePtr& note : pattern().part.notes) out.push_back({note->s, note->l, note->p});
        return out;
    }
    static void click(juce::Button& button) { simulateClick(button, {5, 5}); }
    // REPEAT 1..4 lit, as "0100".
    std::string litRepeats() {
        std::string lit;
        for (int n = 1; n <= 4; ++n) lit += fold.repeatButton(n).getToggleState() ? '1' : '0';
        return lit;
    }

    ViewFixture fixture;
    TwistFoldOut fold{&fixture.ctx};
};

TEST_F(TwistFoldOutTest, AnUntwistedPatternWithoutTransformShowsTheDefaults) {
    // ORIGINAL is checked first, then the same fixture is captured and checked again. The shown
    // values must be equal in both; what differs is that the family, surprise and memory buttons
    // are enabled only in CAPTURED.
    for (bool captured : {false, true}) {
        if (captured) capture();
        SCOPED_TRACE(captured ? "CAPTURED" : "ORIGINAL");
        const bool hasState = model().currentPattern()->chaos.has_value();
        for (int f = 0; f < TwistFoldOut::kFamilies; ++f) {
            EXPECT_TRUE(fold.familyButton(f).getToggleState()) << f;
            // Id 1 is the Auto entry. JUCE keeps id 0 for "nothing selected", so the item ids
            // start at 1.
            EXPECT_EQ(fold.recipeSelect(f).getSelectedId(), 1) << f;
            EXPECT_EQ(fold.recipeSelect(f).getText(), "Auto") << f;
            EXPECT_EQ(fold.familyButton(f).isEnabled(), captured) << f;
        }
        EXPECT_EQ(fold.amountSlider().getValue(), 0.0);
        EXPECT_EQ(fold.amountText().getText(), "0 %");
        for (int k = 0; k < TwistFoldOut::kKeepFlags; ++k) EXPECT_FALSE(fold.keepFlagButton(k).getToggleState()) << k;
        EXPECT_TRUE(fold.slotsButton().getToggleState());
        // The dash stands for a pattern without a chaos state. Once there is one the seed text is
        // not checked, as it then depends on that state.
        if (!hasState) {
            EXPECT_EQ(fold.seedText().getText(), "-");
        }
        EXPECT_EQ(fold.densitySlider().getValue(), 100.0);
        EXPECT_EQ(fold.densityText().getText(), "100 %");
        EXPECT_EQ(fold.densitySeedText().getText(), "1");
        for (int n = 2; n <= 4; ++n) EXPECT_FALSE(fold.divButton(n).getToggleState()) << "DIV " << n;
        for (int i = 0; i < TwistFoldOut::kMemories; ++i)
            EXPECT_FALSE(fold.memButton(i).getToggleState()) << "MEM " << i;
        EXPECT_EQ(fold.presetsSelect().getTextWhenNothingSelected(), "Presets");
        EXPECT_EQ(fold.surpriseButton().isEnabled(), captured);
        EXPECT_EQ(fold.memButton(0).isEnabled(), captured);
    }
    EXPECT_EQ(fold.surpriseButton().getTooltip(), "SURPRISE ME: a new twist of the pattern");
}

TEST_F(TwistFoldOutTest, WithoutCapturedNotesTheReportSaysWhyAndUndoFollowsTheModel) {
    EXPECT_TRUE(fold.surpriseButton().getTooltip().startsWith("TWIST IT works on CAPTURED: show it"));
    EXPECT_FALSE(fold.undoButton().isEnabled());
    EXPECT_FALSE(fold.againButton().isEnabled());
    EXPECT_TRUE(fold.againButton().getToggleState()) << "toggled on once when built";
}

TEST_F(TwistFoldOutTest, RepeatLightsTheCountAllNotesShare) {
    capture();
    struct Case {
        std::vector<double> counts;
        const char* lit;
    };
    // A stored count of 0 counts as 1, so 0, 1, 1 lights REPEAT 1. Mixed counts such as 2 and 3
    // light nothing, and neither does a pattern without notes.
    const Case cases[] = {
        {{0, 1, 1}, "1000"}, {{2, 2}, "0100"}, {{2, 3}, "0000"}, {{4}, "0001"}, {{}, "0000"},
    };
    for (const Case& c : cases) {
        fixture.read([&](app::Lyrane&) {
            model::SharedNotes notes;
            // The fifth value of a note is its repeat count; the other four are the same in each
            // note, so only the count can decide which button lights.
            for (double r : c.counts) notes.push_back(std::make_shared<model::Note>(model::Note{0, 1, 60, 1, r}));
            pattern().part.notes = notes;
        });
        refresh();
        EXPECT_EQ(litRepeats(), c.lit) << c.counts.size() << " notes";
    }
}

TEST_F(TwistFoldOutTest, RepeatAndDivButtonsChangeThePatternAndLightAfterTheRefresh) {
    capture();
    click(fold.repeatButton(3));
    refresh();
    EXPECT_EQ(litRepeats(), "0010");
    click(fold.repeatButton(1));
    refresh();
    EXPECT_EQ(litRepeats(), "1000");
    // Taken after the REPEAT clicks, so that the growth checked below can come only from DIV 2.
    const std::size_t count = pattern().part.notes.size();
    click(fold.divButton(2));
    EXPECT_GT(pattern().part.notes.size(), count) << "notes cut in two";
    // Written straight into the pattern without a click, which shows that the DIV lights follow
    // the stored division and not the last button pressed.
    fixture.read([&](app::Lyrane&) { pattern().xf().div = 3; });
    refresh();
    EXPECT_FALSE(fold.divButton(2).getToggleState());
    EXPECT_TRUE(fold.divButton(3).getToggleState()) << "lit by the TRANSFORM division";
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(TwistFoldOutTest, AMemoryStoresOnAReleaseOverItAndNotWhenThePressIsGivenUp) {
    capture();
    simulateClick(fold.memButton(0), {10, 10});
    // The drag ends at y 60, far below a button about 19 pixels high, so the release happens
    // outside it and must not store.
    simulateDrag(fold.memButton(1), {10, 10}, {10, 60});  // pointer leaves the button
    refresh();
    EXPECT_TRUE(fold.memButton(0).getToggleState()) << "stored";
    EXPECT_FALSE(fold.memButton(1).getToggleState()) << "given up: released with true";
    EXPECT_FALSE(model().memoryHold.has_value());

    const auto stored = notes();
    // The notes have to differ from the stored ones before the recall, otherwise the comparison
    // after it would pass even if the recall did nothing.
    click(fold.divButton(2));
    ASSERT_NE(notes(), stored);
    simulateClick(fold.memButton(0), {10, 10});  // recall
    EXPECT_EQ(notes(), stored);
}

TEST_F(TwistFoldOutTest, RecipeSelectsPassTheRecipeIdOrAuto) {
    capture();
    const chaos::RecipeMenu& melody = chaos::recipeMenu("melody");
    // One more than the recipe table, for the Auto entry in front. A recipe at index i therefore
    // has id i + 2: id 3 is melody[1], which is also the item at index 2, "Colour".
    ASSERT_EQ(fold.recipeSelect(1).getNumItems(), static_cast<int>(melody.size()) + 1);
    EXPECT_EQ(fold.recipeSelect(1).getItemText(2), "Colour");
    // The synchronous notification runs the change handler before the call returns, so the pattern
    // can be checked on the next line.
    fold.recipeSelect(1).setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(pattern().chaos->set.algo[1], melody[1].first);
    refresh();
    EXPECT_EQ(fold.recipeSelect(1).getSelectedId(), 3);
    fold.recipeSelect(1).setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(pattern().chaos->set.algo[1], "auto");
    fold.recipeSelect(0).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(pattern().chaos->set.algo[0], "swap");
}

TEST_F(TwistFoldOutTest, APresetChangesTheNotesAndUndoBringsThemBack) {
    capture();
    const auto before = notes();
    fold.presetsSelect().setSelectedId(13, juce::sendNotificationSync);  // "Upside Down"
    EXPECT_NE(notes(), before);
    refresh();
    // The box works as a menu of actions: the refresh clears the selection so the same preset can
    // be picked again, and the last choice stays readable as the placeholder text.
    EXPECT_EQ(fold.presetsSelect().getSelectedId(), 0) << "no item stays chosen";
    EXPECT_EQ(fold.presetsSelect().getTextWhenNothingSelected(), "Upside Down");
    EXPECT_TRUE(fold.presetsSelect().getTooltip().startsWith("Last: "));
    ASSERT_TRUE(fold.undoButton().isEnabled());
    click(fold.undoButton());
    EXPECT_EQ(notes(), before);
}

// SURPRISE ME on a CAPTURED pattern full to the safety bound: whatever a
// press does, UNDO lights exactly when the notes moved, and a press that moved
// nothing says why on the TWIST IT line (its recipes had nothing to do, found
// no room, or KEEP held them back), never what its recipes would have done.
TEST_F(TwistFoldOutTest, SurpriseMeOnAFullPatternSaysWhyWhenItChangesNothing) {
    struct Fill {
        const char* what;
        int perStep;    // notes on each position, pitches a semitone apart
        double step;    // distance between positions, and each note's length
        double lowest;  // the lowest pitch
    };
    // The first fill stacks pitches 36 to 99 on each position before moving on; the second puts
    // one note at a time on a fine grid, climbing from 30 to 93 and starting over.
    const Fill fills[] = {
        {"a chord of 64 on each step", 64, 1, 36},
        {"a note every 64th of the bar", 1, 1.0 / 64, 30},
    };
    capture();
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.what);
        fixture.read([&](app::Lyrane& m) {
            // The same presses on every run.
            m.random = makeRandomFunction(std::make_shared<Random>(11, 7));
            model::Pattern& full = pattern();
            // Drops the twist state left by the fill before, so that the new notes are the
            // starting point for the presses.
            full.chaos.reset();
            full.part.notes.clear();
            for (int k = 0; full.part.notes.size() < model::kPatternNoteLimit; ++k) {
                // The integer division keeps perStep notes on one position. With 64 per step, k =
                // 130 gives start 2 and pitch 36 + 2 = 38.
                const double start = (k / fill.perStep) * fill.step;
                full.part.notes.push_back(
                    std::make_shared<model::Note>(model::Note{start, fill.step, fill.lowest + k % 64, 0.8}));
            }
        });
        // Taken once before the presses and not updated, so moved means different from the filled
        // pattern, not different from the press before.
        const auto committed = notes();
        int stayed = 0;
        for (int press = 0; press < 40; ++press) {
            click(fold.surpriseButton());
            refresh();
            const bool moved = notes() != committed;
            const juce::String line = fold.surpriseButton().getTooltip();
            EXPECT_EQ(fold.undoButton().isEnabled(), moved) << "press " << press << ": " << line;
            if (moved) {
                EXPECT_TRUE(line.contains("identity")) << "press " << press << ": " << line;
                continue;
            }
            ++stayed;
            EXPECT_TRUE(line.contains("nothing to do here.") || line.contains("no room for it here.") ||
                        line.contains("KEEP holds it back."))
                << "press " << press << " changed nothing and says: " << line;
        }
        // Guards the test itself: if each press moved the notes, the branch that checks the
        // reasons would not run and the test would pass without showing anything.
        EXPECT_GT(stayed, 0) << "every press moved the notes: the case proves nothing";
    }
}

TEST_F(TwistFoldOutTest, TheBodyShowsOnlyWhileOpenInItsPlaces) {
    EXPECT_EQ(fold.getHeight(), 20);
    EXPECT_FALSE(fold.divButton(2).isVisible());
    EXPECT_TRUE(fold.titleButton().isVisible());
    // The title starts with an arrow outside ASCII, which a juce::String must be given through
    // fromUTF8. The arrow changes when the body opens.
    EXPECT_EQ(fold.titleButton().getButtonText(), juce::String::fromUTF8("\xe2\x96\xb8  TWIST IT"));
    capture();
    EXPECT_EQ(fold.getHeight(), 160);
    EXPECT_TRUE(fold.titleButton().getToggleState());
    EXPECT_EQ(fold.titleButton().getButtonText(), juce::String::fromUTF8("\xe2\x96\xbe  TWIST IT"));
    struct Case {
        juce::Component& control;
        juce::Rectangle<int> bounds;
    };
    // Samples from each group, in pixels relative to the control's parent. Last buttons of a row,
    // such as REPEAT 4, also catch a wrong spacing, which the first one would not show.
    const Case cases[] = {
        {fold.titleButton(), {0, 0, 877, 20}},          {fold.presetsSelect(), {743, 4, 107, 14}},
        {fold.surpriseButton(), {12, 40, 70, 30}},      {fold.recipeSelect(1), {168, 69, 58, 20}},
        {fold.seedButton(), {156, 124, 17, 17}},        {fold.keepFlagButton(3), {360, 120, 57, 20}},
        {fold.memButton(3), {511, 103, 32, 19}},        {fold.memButton(4), {475, 124, 31, 19}},
        {fold.divButton(4), {688, 97, 34, 20}},         {fold.repeatButton(4), {752, 120, 30, 20}},
        {fold.densitySeedButton(), {623, 124, 18, 17}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control.getBounds(), c.bounds) << c.control.getName();
        EXPECT_TRUE(c.control.isVisible()) << c.control.getName();
    }
    // The thumb radius belongs to the look in use, so the bounds are worked out from it. The top
    // rises by one radius and the height grows by two, which keeps the 56 pixels between in place:
    // a radius of 8 gives top 50 and height 72, so 58 to 114.
    const int r = fold.amountSlider().getLookAndFeel().getSliderThumbRadius(fold.amountSlider());
    EXPECT_EQ(fold.amountSlider().getBounds(),
              juce::Rectangle<int>(247, static_cast<int>(std::floor(58.5 - r)), 30, 2 * r + 56));
    EXPECT_EQ(fold.densitySlider().getX(), 819);
    EXPECT_EQ(fold.seedButton().getButtonText(), "S");
    EXPECT_EQ(fold.densitySeedButton().getButtonText(), "S");
}

// The page's panel picture behind the fold-out, as the page column draws it.
struct Backdrop : juce::Component {
    void paint(juce::Graphics& g) override {
        g.drawImage(loadPicture("Panel_Twist_it.png"), getLocalBounds().toFloat(),
                    juce::RectanglePlacement::stretchToFit);
    }
};

TEST_F(TwistFoldOutTest, PictureOfTheOpenFoldOutAfterATwist) {
    ProgramLook look;
    TwistFoldOut pictured{&fixture.ctx};  // built under the program's look, as on the page
    // Declared after the fold-out it shows, so it is destroyed first, and the look declared before
    // both outlives them.
    Backdrop backdrop;
    backdrop.setSize(877, 160);
    backdrop.addAndMakeVisible(pictured);
    capture();
    pictured.showOpen(true);
    // The clicks go to the fixture's own fold-out, not to the pictured one. Both work on the same
    // model, and the refresh below brings the result into the picture.
    click(fold.surpriseButton());
    click(fold.memButton(2));
    click(fold.repeatButton(2));
    fixture.read([&](app::Lyrane& m) { pictured.refresh(m, true); });
    const juce::Image image = fixture.snapshot(backdrop, "sequencer/twist_fold_out");
    EXPECT_EQ(image.getWidth(), 877);
    EXPECT_EQ(image.getHeight(), 160);
    // The button's bounds can be used on the image directly because the fold-out sits at the
    // backdrop's origin and the image has the backdrop's size.
    EXPECT_FALSE(isBlank(image.getClippedImage(pictured.repeatButton(2).getBounds())));
}

}  // namespace
}  // namespace lr8::gui
