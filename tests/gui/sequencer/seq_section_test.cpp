/*
 * Runs the whole sequencer panel against a real model: a test changes the model or clicks a
 * control, refreshes where the panel must catch up, then reads back widgets or model fields.
 * Clicks go through the same synthetic input as the self-test, and each action is expected to
 * raise the shared dirty flag. The panel's controls are spread over several hosts, so the fixture
 * attaches these before the first layout. Model changes do not reach the widgets until refresh()
 * is called, which is why many tests call it between steps.
 */
#include "gui/sequencer/seq_section.h"

#include <gtest/gtest.h>

#include <map>

#include "gui/sequencer/seq_section_layout.h"
#include "gui/sequencer/twist/twist_host.h"
#include "gui/support/editor_material.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"
#include "support/one_note.h"

namespace lr8::gui {
namespace {

// The panel with its four hosts attached as the page attaches them.
class SeqSectionTest : public ::testing::Test {
protected:
    SeqSectionTest() {
        // The hosts come before layOut() and refresh(), since the panel places some of its
        // controls in them, such as play and evolve in setsHost.
        panel.attachSetsHost(&setsHost);
        panel.attachTwistHost(&twistHost);
        panel.attachVoiceChipHost(&voiceChipHost);
        panel.attachCauldronHost(&cauldronHost);
        setsHost.setSize(840, 232);
        // The callback just counts. The tests below see the panel move its own parts after a fold,
        // without another call to layOut().
        panel.onFoldChanged = [this] { ++foldChanges; };
        layOut();
        refresh();
    }

    app::Lyrane& model() { return fixture.model(); }
    void refresh() { fixture.refresh(panel); }
    void layOut() { panel.setSize(842, panel.preferredHeight(842)); }
    // A click in the middle of a control, through the self-test's input.
    void click(juce::Component& c) { simulateClick(c, c.getLocalBounds().getCentre().toFloat()); }
    // Clicks and tells whether the click raised the dirty flag.
    bool clickRaisesDirty(juce::Component& c) {
        // The first exchange drops whatever earlier steps left in the flag, so a true result
        // belongs to this click. The second leaves the flag down for the next check.
        fixture.hooks.dirty.exchange(false);
        click(c);
        return fixture.hooks.dirty.exchange(false);
    }
    // This is the pattern of the ORIGINAL set in slot 1, whichever set the panel is showing.
    // editingSeq counts from 1, hence the subtraction.
    model::Pattern& edited() { return *model().slots[0].original[static_cast<std::size_t>(model().editingSeq - 1)]; }

    // The fixture must be declared before the panel, which is given the address of its context.
    ViewFixture fixture;
    SeqSection panel{&fixture.ctx};
    SetsHost setsHost;
    TwistHost twistHost, voiceChipHost, cauldronHost;
    int foldChanges = 0;
};

// With the velocity lane open the roll is shorter and may show lower rows;
// folding the lane makes it taller, and its bottom row stays C0.
TEST_F(SeqSectionTest, FoldingTheVelocityLaneKeepsTheRollsBottomRowAtC0) {
    VelView& vel = panel.velView();
    RollView& roll = panel.rollView();
    // The test needs an open lane whatever state the panel starts in. The same spot opens a folded
    // lane and folds an open one.
    if (!vel.isOpen()) simulateClick(vel, {4, 4});
    ASSERT_TRUE(vel.isOpen());
    const juce::MouseWheelDetails down{0, -1, false, false, false};
    const juce::MouseEvent e =
        syntheticMouseEvent(roll, {100, 20}, {}, {100, 20}, juce::Time::getCurrentTime(), 0, false);
    // Sixty notches are more than enough to hit the lower limit. The lowest visible pitch is the
    // top pitch less the number of rows plus one, and C0 is pitch 12.
    for (int i = 0; i < 60; ++i) roll.mouseWheelMove(e, down);
    ASSERT_EQ(roll.topRowPitch() - roll.geometry().rows() + 1, 12) << "the lowest window";

    simulateClick(vel, {4, 4});
    ASSERT_FALSE(vel.isOpen());
    // The taller roll shows more rows. Had the top pitch stayed where it was, these would run
    // below 12, so it has to rise with the row count.
    EXPECT_EQ(roll.topRowPitch() - roll.geometry().rows() + 1, 12) << "no dead rows under C0";
}

TEST_F(SeqSectionTest, FoldOutsMoveTheEditorAreaAndThePreferredHeight) {
    EXPECT_EQ(panel.editorArea().getY(), 332);
    EXPECT_EQ(panel.preferredHeight(842), 1363);

    // The effect of this click is checked without a refresh, so the title has to move and the body
    // appear in the click itself. 104 is the title's 20 plus the voice body's 84.
    click(panel.voiceTitle);
    EXPECT_EQ(foldChanges, 1);
    EXPECT_EQ(panel.chipTitle.getY(), 104) << "CHIP MODE's title moves below the open VOICE & DELAY";
    EXPECT_TRUE(panel.voice().isVisible());
    click(panel.chipTitle);
    // These two fold-outs are opened in the model rather than by a click, so the panel learns of
    // them in the refresh. It reports both with one callback, which makes three together with the
    // two clicks.
    fixture.act([](app::Lyrane& m) {
        m.twistPanelOpen = true;
        m.cauldronOpen = true;
    });
    refresh();
    EXPECT_EQ(foldChanges, 3);
    EXPECT_TRUE(panel.cauldron().isVisible());
    EXPECT_TRUE(panel.twistFoldOut().isOpen());
    EXPECT_EQ(panel.editorArea().getY(), 912);
    // The editor area and the preferred height both grow by 580 px, 332 to 912 and 1363 to 1943:
    // what the fold-outs add above the editor is added to the whole panel.
    EXPECT_EQ(panel.preferredHeight(842), 1943);
    EXPECT_EQ(panel.cauldronTitle.getButtonText(), juce::String::fromUTF8("\xe2\x96\xbe  MAGIC CAULDRON"));

    click(panel.voiceTitle);
    EXPECT_EQ(panel.chipTitle.getY(), 20);
    EXPECT_FALSE(panel.voice().isVisible());
    // The position is checked straight after the click, but the triangle in the title only after a
    // refresh.
    refresh();
    EXPECT_EQ(panel.voiceTitle.getButtonText(), juce::String::fromUTF8("\xe2\x96\xb8  VOICE & DELAY"));
}

TEST_F(SeqSectionTest, VelocityLaneOpeningShrinksTheRoll) {
    EXPECT_EQ(panel.rollView().getHeight(), 228);
    panel.velView().setOpen(true);
    EXPECT_EQ(panel.rollView().getHeight(), 188);
    // 244 is the open lane's offset from the top of the editor area, which starts at 332 while the
    // fold-outs are closed.
    EXPECT_EQ(panel.velView().getBounds(), juce::Rectangle<int>(22, 332 + 244, 816, 57));
}

TEST_F(SeqSectionTest, RulerClicksSelectTheStepUnderThem) {
    struct Case {
        float x;
        double step;
    };
    for (const Case c : {Case{0, 1}, Case{48, 1}, Case{49, 2}, Case{781, 16}}) {
        // The x values are relative to the ruler strip, not the panel. Each cell is 48.875 px
        // wide, so the step changes between 48 and 49.
        simulateClick(panel.rulerHit, {c.x, 6});
        EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.selectedStep; }), c.step) << c.x;
    }
}

TEST_F(SeqSectionTest, ControlsEndWithTheirTextsAndTheTransportLivesInTheSetsHost) {
    juce::StringArray texts;
    // The element type is spelled out because the two pointers have different types and none could
    // be deduced. Both trees are walked since the transport buttons are children of the host, not
    // of the panel.
    for (juce::Component* root : std::initializer_list<juce::Component*>{&panel, &setsHost})
        visitTree(*root, [&texts](juce::Component& c) {
            if (auto* button = dynamic_cast<juce::TextButton*>(&c)) texts.add(button->getButtonText());
        });
    for (const char* text : {"Original", "Captured", "Build", "Accept Build", "Sync", "PLAY", "BACK", "NEXT", "Overdub",
                             "Quantize", "Vel", "Reseed", "Evolution", "ClearStep", "Focus"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_EQ(panel.play.getParentComponent(), &setsHost);
    EXPECT_EQ(panel.rec.getButtonText(), "");
    EXPECT_EQ(panel.evolve.getParentComponent(), &setsHost);
    EXPECT_EQ(panel.setButtons[1].getTooltip(), "Play and show CAPTURED");
    EXPECT_EQ(panel.twistFoldOut().getParentComponent(), &twistHost);
    EXPECT_FALSE(panel.scaleToGrid.isVisible()) << "hidden until the refresh shows it";
}

TEST_F(SeqSectionTest, RefreshShowsRecordingOptionsAndTheRecordingStep) {
    fixture.act([](app::Lyrane& m) {
        m.recording = true;
        m.selectedStep = 5;
        m.recMode = model::kRecReplace;
    });
    refresh();
    // Steps count from 1 in the model and ruler cells from 0, so selected step 5 lights cell 4.
    // The transport is stopped, so the selected step decides and not the playhead.
    EXPECT_EQ(panel.recordingStepShown(), 4);
    EXPECT_EQ(panel.overdub.getButtonText(), "Replace");
    EXPECT_TRUE(panel.overdub.getToggleState());
    EXPECT_TRUE(panel.rec.getToggleState());
    fixture.act([](app::Lyrane& m) {
        m.recording = false;
        m.recMode = model::kRecOverdub;
    });
    refresh();
    EXPECT_EQ(panel.recordingStepShown(), -1);
    EXPECT_EQ(panel.overdub.getButtonText(), "Overdub");
    EXPECT_FALSE(panel.overdub.getToggleState());
    EXPECT_EQ(panel.play.getButtonText(), "PLAY");
}

TEST_F(SeqSectionTest, RefreshShowsNoteOffsetAndApplyEnablement) {
    struct Case {
        double offset;
        bool notes;
        const char* text;
        bool apply;
    };
    // Apply needs both an offset other than 0 and a note to move. The last case has the offset but
    // an empty pattern, so the text still shows +3 while the button is off.
    for (const Case c : {Case{0, true, "0", false}, Case{3, true, "+3", true}, Case{-2, true, "-2", true},
                         Case{3, false, "+3", false}}) {
        fixture.act([&](app::Lyrane& m) {
            model::Pattern& p = *m.slots[0].original[0];
            p.part.noteOffset = c.offset;
            // The same pattern serves each case, so the note of the case before has to go first.
            p.part.notes.clear();
            if (c.notes) lr8::test::giveOneNote(p, 60);
        });
        refresh();
        EXPECT_EQ(panel.noteOffset.valueText, c.text);
        EXPECT_EQ(panel.apply.isEnabled(), c.apply) << c.text;
    }
}

TEST_F(SeqSectionTest, RefreshShowsScaleToGridCurvesRollTitleAndEvolveConfirmation) {
    // The steps of this test build on each other: the loop range set for the curves is still there
    // when the EVOLVE text is read further down.
    fixture.act([](app::Lyrane& m) { drawEditorMaterial(m); });
    refresh();
    EXPECT_TRUE(panel.scaleToGrid.isVisible());
    EXPECT_EQ(panel.scaleToGrid.getButtonText(), "SCALE TO GRID (1)");
    EXPECT_TRUE(panel.scaleToGrid.getToggleState());
    fixture.act([](app::Lyrane& m) { m.setKey(0, 0); });
    refresh();
    EXPECT_FALSE(panel.scaleToGrid.isVisible()) << "Chromatic with nothing to undo";

    fixture.act([](app::Lyrane& m) {
        m.setLoopRange(5, 8);
        // Index 4 is pattern 5, the first of the range 5-8, and does not count. Index 5 in
        // devGroove below is pattern 6, which does.
        m.devEnergy[4] = 80;
    });
    refresh();
    EXPECT_FALSE(panel.curvesAreShaped()) << "the range's first pattern is EVOLVE's motif";
    fixture.act([](app::Lyrane& m) { m.devGroove[5] = 20; });
    refresh();
    EXPECT_TRUE(panel.curvesAreShaped());

    fixture.act([](app::Lyrane& m) {
        m.activeSlot = 1;
        m.slots[1].role = "CHORDS";
        m.editingSeq = 3;
        m.chooseSet(model::kSetCaptured);
    });
    refresh();
    EXPECT_EQ(panel.rollLabel.getText(), "Captured P3 - Keys");
    EXPECT_EQ(panel.rollLabel.findColour(juce::Label::textColourId), juce::Colour(0xff3a7f5c));

    EXPECT_EQ(panel.evolve.getButtonText(), "EVOLVE P5-8");
    fixture.act([](app::Lyrane& m) {
        m.evolveConfirmArmed = true;
        // The callback clears just the timer's id and leaves evolveConfirmArmed set. That is
        // enough for the button to return to its usual text once the 2500 ms are over.
        m.evolveConfirmTimer = m.timers->setTimeout([&m] { m.evolveConfirmTimer = 0; }, 2500);
    });
    refresh();
    EXPECT_EQ(panel.evolve.getButtonText(), "SURE? (WORK LOST)");
    fixture.read([](app::Lyrane& m) { m.timers->advance(2500); });
    refresh();
    EXPECT_EQ(panel.evolve.getButtonText(), "EVOLVE P5-8");
}

TEST_F(SeqSectionTest, EveryActionIsOneLockedCallThatRaisesTheDirtyFlag) {
    struct Case {
        const char* name;
        juce::Component* control;
        std::function<bool(app::Lyrane&)> changed;
    };
    // The cases share one panel and run in this order. CAPTURED goes first so that ORIGINAL has
    // something to change back, and REC comes after ORIGINAL because it does not start on a copy.
    const Case cases[] = {
        {"CAPTURED", &panel.setButtons[1], [](app::Lyrane& m) { return m.isCapturedView(); }},
        {"ORIGINAL", &panel.setButtons[0], [](app::Lyrane& m) { return !m.isShowingCopy(); }},
        {"SYNC", &panel.sync, [](app::Lyrane& m) { return !m.followPlayback && !m.drumSync; }},
        {"NEXT", &panel.next, [](app::Lyrane& m) { return m.nextChain; }},
        {"OVERDUB", &panel.overdub, [](app::Lyrane& m) { return m.recMode == model::kRecReplace; }},
        {"QUANT", &panel.quant, [](app::Lyrane& m) { return !m.recQuantize; }},
        {"VEL", &panel.velMode, [](app::Lyrane& m) { return !m.velocityMode; }},
        {"REC", &panel.rec, [](app::Lyrane& m) { return m.recording; }},
        {"NOTE OFFSET +", &panel.noteOffset.plus,
         [](app::Lyrane& m) { return m.slots[0].original[0]->part.noteOffset == 1; }},
        {"RESEED", &panel.evolveReseed, [](app::Lyrane& m) { return m.devSeed >= 1; }},
        {"MAGIC CAULDRON", &panel.cauldronTitle, [](app::Lyrane& m) { return m.cauldronOpen; }},
        {"length 1/2", &panel.noteLengths[1], [](app::Lyrane& m) { return m.rollSnap == 0.5; }},
        {"length 8", &panel.noteLengths[5], [](app::Lyrane& m) { return m.rollSnap == 8; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(clickRaisesDirty(*c.control)) << c.name;
        EXPECT_TRUE(fixture.read(c.changed)) << c.name;
        // The next click should meet widgets that match the model as this click left it.
        refresh();
    }
    fixture.hooks.dirty.exchange(false);
    // The ids of the key menus are one above the model's values, so 2 selects scale 1 and 3
    // selects root 2. The clock division's id is the value itself.
    panel.keyScale.onSelect(2);
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.keyScale; }), 1);
    panel.keyRoot.onSelect(3);
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.keyRoot; }), 2);
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.keyScale; }), 1) << "the root keeps the scale";
    panel.clockDivision.onSelect(8);
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.clockDiv; }), 8);
    EXPECT_TRUE(fixture.hooks.dirty.exchange(false));
}

TEST_F(SeqSectionTest, TheEvolveMenuTicksWhatEvolveDevelopsAndMarksNothing) {
    struct Case {
        bool pattern, drums;
    };
    // Each item is ticked in one case and not in the other. This matters because the map's
    // operator[] answers false for a missing name, so a lost item would fail where a tick is
    // expected.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        fixture.act([&c](app::Lyrane& m) {
            m.devPattern = c.pattern;
            m.devDrums = c.drums;
        });
        fixture.hooks.dirty.exchange(false);
        std::map<juce::String, bool> ticked;
        const juce::PopupMenu menu = panel.evolveMenuItems();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) ticked[it.getItem().text] = it.getItem().isTicked;
        EXPECT_EQ(ticked["Pattern"], c.pattern);
        EXPECT_EQ(ticked["Drums"], c.drums);
        EXPECT_EQ(ticked.count("Copy selected pattern to all"), 1u);
        EXPECT_FALSE(fixture.hooks.dirty.load()) << "opening the menu changes nothing";
    }
}

TEST_F(SeqSectionTest, EvolveMenuPicksFlipWhatItDevelopsAndCopyTheSettingsToAll) {
    const auto developed = [this] {
        return fixture.read([](app::Lyrane& m) { return std::pair{m.devPattern, m.devDrums}; });
    };
    // The expectations are relative to this state, so the test does not depend on the model's
    // defaults.
    const std::pair<bool, bool> start = developed();
    struct Case {
        int item;
        bool pattern;  // flipped from the start
        bool drums;
    };
    // The picks add up, and each row tells which settings differ from the start after it. Items 1
    // and 2 are each picked twice, so the last row is back at the start, as the check of ignored
    // items below needs.
    const Case cases[] = {{1, true, false}, {2, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        fixture.hooks.dirty.exchange(false);
        panel.evolveChosen(c.item);
        // Comparing with != flips the starting value when the case says true and keeps it when it
        // says false.
        EXPECT_EQ(developed(), std::pair(start.first != c.pattern, start.second != c.drums)) << "item " << c.item;
        EXPECT_TRUE(fixture.hooks.dirty.exchange(false)) << "item " << c.item;
    }

    fixture.act([](app::Lyrane& m) {
        // Pattern 3 is the source of the copy. Length and gate length get unusual values there, so
        // finding them in the other patterns shows that both were copied.
        m.editingSeq = 3;
        m.slots[0].original[2]->length = 12;
        m.slots[0].original[2]->part.gateLength = 0.4;
    });
    panel.evolveChosen(4);
    fixture.read([](app::Lyrane& m) {
        for (int j = 0; j < 16; ++j) {
            EXPECT_EQ(m.slots[0].original[static_cast<size_t>(j)]->length, 12) << "pattern " << j + 1;
            EXPECT_EQ(m.slots[0].original[static_cast<size_t>(j)]->part.gateLength, 0.4) << "pattern " << j + 1;
        }
        return 0;
    });

    // A dismissed menu (0) or an unknown item changes nothing.
    for (int item : {0, 5, -1}) {
        fixture.hooks.dirty.exchange(false);
        panel.evolveChosen(item);
        EXPECT_EQ(developed(), start) << "item " << item;
        EXPECT_FALSE(fixture.hooks.dirty.exchange(false)) << "item " << item;
        EXPECT_EQ(panel.curveEditor(), nullptr);
    }
}

TEST_F(SeqSectionTest, NoteOffsetClampsAndApplyMovesTheNotes) {
    fixture.act([](app::Lyrane& m) { lr8::test::giveOneNote(*m.slots[0].original[0], 60); });
    // Fifteen presses stop at 12. From there thirty presses down would reach -18 and stop at -12.
    for (int i = 0; i < 15; ++i) click(panel.noteOffset.plus);
    EXPECT_EQ(fixture.read([this](app::Lyrane&) { return edited().part.noteOffset; }), 12);
    for (int i = 0; i < 30; ++i) click(panel.noteOffset.minus);
    EXPECT_EQ(fixture.read([this](app::Lyrane&) { return edited().part.noteOffset; }), -12);
    // Apply gets its enabled state in a refresh, and the last one ran when the offset was 0 and
    // there was no note.
    refresh();
    click(panel.apply);
    EXPECT_EQ(fixture.read([this](app::Lyrane&) { return edited().part.noteOffset; }), 0);
    // 60 - 12 = 48. The offset returns to 0 once it is in the notes, or the next press would move
    // them again.
    EXPECT_EQ(fixture.read([this](app::Lyrane&) { return edited().part.notes.front()->p; }), 48);
}

TEST_F(SeqSectionTest, RecOnACopyOnlyShowsTheHint) {
    std::vector<juce::Component*> hints;
    panel.showRecordHint = [&hints](juce::Component& near) { hints.push_back(&near); };
    // Showing CAPTURED turns the roll to a copy, where REC refuses and calls the hint. Back on
    // ORIGINAL the same click records, and the number of hints stays at one.
    click(panel.setButtons[1]);
    click(panel.rec);
    EXPECT_FALSE(fixture.read([](app::Lyrane& m) { return m.recording; }));
    EXPECT_EQ(hints, std::vector<juce::Component*>{&panel.rec}) << "the hint bubble at REC";
    click(panel.setButtons[0]);
    click(panel.rec);
    EXPECT_TRUE(fixture.read([](app::Lyrane& m) { return m.recording; }));
    EXPECT_EQ(hints.size(), 1u);
}

TEST_F(SeqSectionTest, EvolveConfirmsOnlyInsideItsWindow) {
    // Sets up something EVOLVE would overwrite, so that it asks first: captured pattern 2, inside
    // the range 1-4 and after its first pattern, gets a note and live chaos. ensureSets() has to
    // run before the captured patterns can be reached.
    auto workCaptured = [this] {
        fixture.act([](app::Lyrane& m) {
            lr8::test::giveOneNote(*m.slots[0].original[0], 60);
            m.setLoopRange(1, 4);
            app::SlotSets& sets = m.ensureSets(m.slots[0]);
            lr8::test::giveOneNote(*sets.captured[1], 70);
            sets.captured[1]->chaos.emplace();
            sets.captured[1]->chaos->live = true;
        });
    };
    // This follows the slot's sets pointer, so workCaptured() must have created the sets before.
    auto developed = [this] { return fixture.read([](app::Lyrane& m) { return !m.slots[0].sets->segments.empty(); }); };
    auto advance = [this](double ms) { fixture.read([ms](app::Lyrane& m) { m.timers->advance(ms); }); };

    workCaptured();
    click(panel.evolve);
    // The time line is 0, 3000 and 4000 ms. The window of the first press ends at 2500, so the
    // press at 3000 opens a new one up to 5500, and the press at 4000 falls inside it.
    advance(3000);
    click(panel.evolve);
    EXPECT_FALSE(developed()) << "3 s apart: the second press only asks again";
    advance(1000);
    click(panel.evolve);
    EXPECT_TRUE(developed()) << "within 2500 ms: it develops";
}

TEST_F(SeqSectionTest, FocusCentresTheRollOnItsNotes) {
    fixture.act([](app::Lyrane& m) {
        for (double pitch : {60.0, 62.0, 64.0}) m.addNote(0, 1, {0, 1, pitch, 1});
    });
    refresh();
    // The expected top pitch holds for this height only. With the lane open the roll is 188 px
    // high and the same notes give 69.
    ASSERT_EQ(panel.rollView().getHeight(), 228);
    click(panel.focus);
    // The notes span 60 to 64 with 62 in the middle, and the top row lies 9 above that.
    EXPECT_EQ(panel.rollView().topRowPitch(), 71);
}

TEST_F(SeqSectionTest, ClearStepAndScaleToGridWorkOnThePatternInView) {
    fixture.act([](app::Lyrane& m) { drawEditorMaterial(m); });
    refresh();
    click(panel.scaleToGrid);
    // The material has one note outside the key. Scaling moves it, and the second press on the
    // same button brings it back, so the count goes from 0 to 1 again.
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.countNotesOffKey(); }), 0);
    refresh();
    EXPECT_EQ(panel.scaleToGrid.getButtonText(), "UNDO SCALE");
    click(panel.scaleToGrid);
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.countNotesOffKey(); }), 1);
    click(panel.clearStep);
    // The click empties the whole pattern, not a single step: the material has notes starting at
    // several steps.
    EXPECT_TRUE(fixture.read([this](app::Lyrane&) { return edited().part.notes.empty(); }));
}

TEST_F(SeqSectionTest, SnapshotOfTheEditorAreaWithARecordingStep) {
    const ProgramLook look;
    fixture.act([](app::Lyrane& m) {
        drawEditorMaterial(m);
        m.recording = true;
        m.selectedStep = 3;
    });
    refresh();
    // The picture is cropped to the editor area, so its y counts from that area's top. Layout
    // values for a top of 0 can therefore be used directly below, such as the ruler's 40.
    const juce::Image image = fixture.snapshot(panel, "seq_section_editor", panel.editorArea().withHeight(320));
    // Ruler cell 3 (index 2) lit blue at the ruler's row, cell 1 grey.
    const int y = 40 + 6;
    const StepColumns ruler = RulerHit::cellsAcross(editorLayout(0, false).rulerHit);
    // Selected step 3 lights the cell at index 2, whose middle is xAt(2.5), about 178. The pixel
    // is taken 11 px left of that, still well inside the 48.875 px cell.
    EXPECT_EQ(image.getPixelAt(static_cast<int>(ruler.xAt(2.5)) - 11, y), juce::Colour(0xff5ba9f0));
    EXPECT_EQ(image.getPixelAt(static_cast<int>(ruler.xAt(0.8)) - 11, y), juce::Colour(0xffcfcfcf));
}

}  // namespace
}  // namespace lr8::gui
