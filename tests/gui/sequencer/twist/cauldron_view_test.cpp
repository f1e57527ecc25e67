/*
 * Tests the cauldron view in two layers: first the geometry that maps points to ingredients and
 * dish slots, then the view itself on a model. Clicks and drags change the model's cauldron list,
 * which pot() reads back directly. The view's own list, status line and buttons are checked after
 * refresh() has passed the model in. The last tests look at what is painted, by recording the
 * drawn text and by comparing snapshots.
 */
#include "gui/sequencer/twist/cauldron_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "chaos/twist/cauldron.h"

#include "gui/support/editor_material.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/text_recorder.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

using Geo = CauldronGeometry;

juce::Point<float> centreOf(int index) { return Geo::ingredientCentre(index).toFloat(); }

// The longest report a full pot gives: the five longest of the ingredients'
// sentences, each after its name, and two of the notes a cut or an echo adds.
std::string longestCauldronReport() {
    // Name and sentence are joined before sorting, so the length compared is that of the whole
    // entry as it stands in the report. It counts bytes, not drawn width.
    std::vector<std::string> entries;
    for (const chaos::CauldronIngredient& e : chaos::cauldronIngredients()) entries.push_back(e.name + ": " + e.sentence);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::string report;
    // Entries are parted by two spaces, with none before the first. The loop relies on there being
    // at least kCauldronCapacity ingredients.
    for (std::size_t i = 0; i < chaos::kCauldronCapacity; ++i) report += (i == 0 ? "" : "  ") + entries[i];
    return report + "  (Dust: cut in 2, not 3 (64 notes at most).)  (Thunder: too many notes for an echo (64 at most).)";
}

TEST(CauldronGeometryTest, EveryCellCentreFindsItsIngredientAndTheGapsFindNone) {
    struct Case {
        int index;
        juce::Point<int> centre;
    };
    // Indices run along a row of four, then down, the left block before the right. Columns are 46
    // px apart and rows 62: 13 is 8 + 4 + 1, so x is 548 + 46 = 594 and y is 38 + 62 = 100.
    const Case cases[] = {
        {0, {112, 38}},   {1, {158, 38}},   {2, {204, 38}},   {3, {250, 38}},   {4, {112, 100}}, {5, {158, 100}},
        {6, {204, 100}},  {7, {250, 100}},  {8, {548, 38}},   {9, {594, 38}},   {10, {640, 38}}, {11, {686, 38}},
        {12, {548, 100}}, {13, {594, 100}}, {14, {640, 100}}, {15, {686, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Geo::ingredientCentre(c.index), c.centre) << c.index;
        EXPECT_EQ(Geo::ingredientAt(c.centre), c.index) << c.index;
    }
    EXPECT_EQ(Geo::ingredientAt({90, 10}), 0) << "top left corner of A's cell";
    EXPECT_EQ(Geo::ingredientAt({133, 38}), 0) << "A's last column";
    EXPECT_EQ(Geo::ingredientAt({134, 38}), -1) << "the 2 px between A and B";
    EXPECT_EQ(Geo::ingredientAt({136, 38}), 1) << "B's first column";
    EXPECT_EQ(Geo::ingredientAt({112, 66}), -1) << "between the rows";
    EXPECT_EQ(Geo::ingredientAt({400, 60}), -1) << "the pot";
    // A cell reaches 22 px to either side of its centre, right edge excluded: 686 + 22 = 708 is
    // the first x outside.
    EXPECT_EQ(Geo::ingredientAt({708, 38}), -1) << "right of the last column";
}

// The second argument is the number of filled slots; a point on a slot at or beyond that count
// finds nothing. Slot lefts step by 27 px, so slot 4 starts at 332 + 4 * 27 = 440.
TEST(CauldronGeometryTest, OnlyFilledDishSlotsAreFound) {
    EXPECT_EQ(Geo::dishSlotAt({332, 88}, 5), 0);
    EXPECT_EQ(Geo::dishSlotAt({359 + 23, 111}, 5), 1);
    EXPECT_EQ(Geo::dishSlotAt({357, 100}, 5), -1) << "the gap between slots 0 and 1";
    EXPECT_EQ(Geo::dishSlotAt({440, 100}, 5), 4);
    EXPECT_EQ(Geo::dishSlotAt({440, 100}, 4), -1) << "slot 4 holds nothing yet";
}

class CauldronViewTest : public ::testing::Test {
protected:
    CauldronViewTest() {
        fixture.read([](app::Lyrane& m) { drawEditorMaterial(m); });
        view.setSize(CauldronView::kWidth, CauldronView::kHeight);
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) { view.refresh(m); });
    }
    // Reads the model, not the view, so gestures can be checked without a refresh.
    std::vector<int> pot() { return fixture.model().cauldron; }
    // Each event also carries the press position, from which the length of the move can be told. A
    // single move to the end point is enough, and with equal points the gesture is a click.
    void release(juce::Point<float> from, juce::Point<float> to,
                 juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier) {
        const juce::Time now = juce::Time::getCurrentTime();
        view.mouseDown(syntheticMouseEvent(view, from, button, from, now, 1, false));
        view.mouseDrag(syntheticMouseEvent(view, to, button, from, now, 1, true));
        view.mouseUp(syntheticMouseEvent(view, to, {}, from, now, 1, true));
    }

    ViewFixture fixture;
    CauldronView view{&fixture.ctx};
};

TEST_F(CauldronViewTest, ClickAndDropOnThePotThrowInADragElsewhereDoesNot) {
    struct Case {
        const char* gesture;
        int index;
        juce::Point<float> to;  // relative to the press for short moves, absolute otherwise
        bool relative;
        bool throwsIn;
    };
    // Up to 5 px counts as a click wherever it ends: {3, -2.5} is about 3.9 px long. Beyond that
    // the release point decides, so 6 px from ingredient 8 ends off the pot and throws in nothing.
    const Case cases[] = {
        {"drag released beside the pot", 11, {316, 60}, false, false},
        {"drag onto another ingredient", 0, {158, 100}, false, false},
        {"click", 2, {0, 0}, true, true},
        {"moved 4 px: a click", 5, {3, -2.5f}, true, true},
        {"moved 6 px off the pot: nothing", 8, {6, 0}, true, false},
        {"moved exactly 5 px: still a click", 6, {0, 5}, true, true},
        {"drag onto the pot", 9, {400, 60}, false, true},
        {"drag to the pot's last pixel", 15, {477, 138}, false, true},
    };
    // Grows from case to case, as the pot is not emptied in between. The throwing cases end at 2,
    // 5, 6, 9, 15, which is the full capacity of five, so one more of them would meet a full pot.
    std::vector<int> expected;
    for (const Case& c : cases) {
        const juce::Point<float> from = centreOf(c.index);
        release(from, c.relative ? from + c.to : c.to);
        if (c.throwsIn) expected.push_back(c.index);
        EXPECT_EQ(pot(), expected) << c.gesture;
    }
    EXPECT_TRUE(fixture.hooks.dirty.load());
    // The last gesture was a drag, and its release has to put the cursor back.
    EXPECT_EQ(view.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(CauldronViewTest, AFadedCellAndTheGlowFollowOnlyAMovedDrag) {
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> from = centreOf(3);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    view.mouseDown(syntheticMouseEvent(view, from, left, from, now, 1, false));
    // The drag is left hanging over the pot for the snapshot, as the glow is there only while the
    // button is held.
    view.mouseDrag(syntheticMouseEvent(view, {400, 40}, left, from, now, 1, true));
    ProgramLook look;
    const juce::Image image = fixture.snapshot(view, "sequencer/cauldron_dragging");
    // The accent at 12 percent over nothing: the probe at x 316 lies beside the pot, where the
    // snapshot has no background of its own.
    const juce::Colour glow = juce::Colours::transparentBlack.overlaidWith(juce::Colour(0xffcb471d).withAlpha(0.12f));
    EXPECT_TRUE(nearColour(image.getPixelAt(316, 70), glow, 3)) << argbText(image.getPixelAt(316, 70));
    view.mouseUp(syntheticMouseEvent(view, {400, 40}, {}, from, now, 1, true));
    EXPECT_EQ(pot(), std::vector<int>{3});
    // The same pixel after the drop must differ, which shows that the glow has gone.
    EXPECT_TRUE(image.getPixelAt(316, 70) != fixture.snapshot(view, "sequencer/cauldron_dropped").getPixelAt(316, 70));
}

TEST_F(CauldronViewTest, TheKthDishSlotTakesOutOnlyTheKthEntry) {
    // The repeated 1 tells removal by slot from removal by value: taking out slot 2 must give {1,
    // 4}, whereas dropping the first 1 would give {4, 1}.
    for (int index : {1, 4, 1}) view.addIngredient(index);
    refresh();
    ASSERT_EQ(view.shownIngredients(), (std::vector<int>{1, 4, 1}));
    simulateClick(view, Geo::dishSlotBounds(2).getCentre().toFloat());
    EXPECT_EQ(pot(), (std::vector<int>{1, 4}));
    // Brings the view down to two entries, so that the next click on slot 2 meets an empty slot.
    refresh();
    simulateClick(view, Geo::dishSlotBounds(2).getCentre().toFloat());
    EXPECT_EQ(pot(), (std::vector<int>{1, 4})) << "an empty slot";
    simulateClick(view, Geo::dishSlotBounds(0).getCentre().toFloat());
    EXPECT_EQ(pot(), (std::vector<int>{4}));
    simulateClick(view, centreOf(7), true);
    EXPECT_EQ(pot(), (std::vector<int>{4})) << "the right button does nothing";
}

TEST_F(CauldronViewTest, TheStatusLineAndTheButtonsFollowTheCauldron) {
    // The message is set while the pot is empty, to show that the status line depends on the
    // contents as well as on the message.
    fixture.read([](app::Lyrane& m) { m.cauldronMessage = "a message of an earlier mix"; });
    refresh();
    EXPECT_EQ(view.statusLine(), "") << "an empty cauldron says nothing";
    EXPECT_FALSE(view.stirButton().isEnabled());
    EXPECT_FALSE(view.emptyButton().isEnabled());

    // Hovering needs no button. Index 15 is the sixteenth ingredient, hence the letter P; leaving
    // the view clears the line again.
    view.mouseMove(syntheticMouseEvent(view, centreOf(15), {}, centreOf(15), juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE(view.statusLine().startsWith("P  Lightning -- ")) << view.statusLine();
    view.mouseExit(syntheticMouseEvent(view, {0, 0}, {}, {0, 0}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(view.statusLine(), "");

    // Six are offered and five fit: the sixth is turned away, and the status line says so instead
    // of giving the earlier message.
    for (int index : {0, 1, 2, 3, 4, 5}) view.addIngredient(index);
    refresh();
    EXPECT_EQ(view.shownIngredients().size(), 5u);
    EXPECT_EQ(view.statusLine(), "The cauldron is full (5) -- take one out, or KEEP what is cooked.");
    EXPECT_TRUE(view.stirButton().isEnabled());
    EXPECT_TRUE(view.emptyButton().isEnabled());
    EXPECT_TRUE(view.keepButton().isEnabled());
    // Compared with the model's own answer, so the check holds whether or not there is something
    // to undo.
    EXPECT_EQ(view.undoButton().isEnabled(), fixture.read([](app::Lyrane& m) { return m.canUndoTwist(); }));

    simulateClick(view.emptyButton(), {30, 10});
    refresh();
    EXPECT_TRUE(view.shownIngredients().empty());
    EXPECT_FALSE(view.stirButton().isEnabled());
}

TEST_F(CauldronViewTest, AFullPotsLongestReportIsDrawnWholeInTheBandUnderThePot) {
    for (int index : {0, 2, 9, 10, 13}) view.addIngredient(index);
    const std::string report = longestCauldronReport();
    // Set after the ingredients are in, so that it is this text the status line shows for the full
    // pot.
    fixture.read([&](app::Lyrane& m) { m.cauldronMessage = report; });
    refresh();
    ASSERT_EQ(view.statusLine(), juce::String(report));
    TextRecorder recorder(view.getLocalBounds());
    {
        // The recorder stands in for a real drawing target and keeps each piece of text with its
        // font and bounds. The inner block ends the Graphics before the records are read.
        juce::Graphics g(recorder);
        view.paintEntireComponent(g, false);
    }
    juce::String shown;
    std::set<float> lines;  // the baselines the report took
    for (const DrawnText& text : recorder.texts()) {
        // Text centred above the band belongs to other parts of the view. Text below the band is
        // not skipped, so it would fail the bounds check.
        if (text.line.getCentreY() < static_cast<float>(Geo::reportBounds().getY())) continue;
        lines.insert(text.line.getY());
        shown += text.characters;
        EXPECT_GE(text.font.getHeight(), 10.0f) << text.characters;
        EXPECT_TRUE(Geo::reportBounds().toFloat().expanded(0.5f).contains(text.ink)) << text.characters;
        EXPECT_FALSE(text.cut) << text.characters;
    }
    // The set keeps each y once, so its size is the number of lines used; the longest report has
    // to fill exactly the lines set aside.
    EXPECT_EQ(static_cast<int>(lines.size()), Geo::kReportLines);
    // Spaces are left out because a line break may swallow them. The pieces are joined in drawing
    // order, so the words must be drawn in reading order too.
    EXPECT_EQ(shown.removeCharacters(" "), juce::String(report).removeCharacters(" "))
        << "every word drawn, none cut to an ellipsis";
    EXPECT_GE(Geo::reportBounds().getY(), Geo::potBounds().getBottom()) << "the report stays clear of the pot";
    EXPECT_LE(Geo::reportBounds().getBottom(), CauldronView::kHeight);
}

TEST_F(CauldronViewTest, PicturesOfTheEmptyAndTheFilledPot) {
    ProgramLook look;
    const juce::Image emptyPot = fixture.snapshot(view, "sequencer/cauldron_empty");
    for (int index : {0, 6, 15}) view.addIngredient(index);
    refresh();
    // Puts the pointer over ingredient 9, so the filled picture also shows a hovered cell and its
    // status line.
    view.mouseMove(syntheticMouseEvent(view, centreOf(9), {}, centreOf(9), juce::Time::getCurrentTime(), 1, false));
    const juce::Image filled = fixture.snapshot(view, "sequencer/cauldron_filled");
    for (int k = 0; k < 3; ++k) {
        const juce::Point<int> c = Geo::dishSlotBounds(k).getCentre();
        EXPECT_NE(emptyPot.getPixelAt(c.x, c.y), filled.getPixelAt(c.x, c.y)) << "dish slot " << k;
    }
    const juce::Point<int> d = Geo::dishSlotBounds(3).getCentre();
    // With three ingredients in, slots 0 to 2 change and slot 3 must match the empty picture
    // exactly, in spite of the hover.
    EXPECT_EQ(emptyPot.getPixelAt(d.x, d.y), filled.getPixelAt(d.x, d.y)) << "dish slot 3 stays empty";
    for (int i = 0; i < Geo::kIngredients; ++i) {
        EXPECT_TRUE(CauldronView::ingredientPicture(i).isValid()) << i;
        const juce::Point<int> c = Geo::ingredientCentre(i);
        // Alpha above 0 is enough here: it shows that something was painted at the centre,
        // whatever its colour.
        EXPECT_GT(emptyPot.getPixelAt(c.x, c.y).getAlpha(), 0) << "ingredient " << i << " is drawn";
    }
    EXPECT_TRUE(CauldronView::potPicture().isValid());
}

}  // namespace
}  // namespace lr8::gui
