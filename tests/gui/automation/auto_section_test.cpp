/*
 * Tests the automation panel as a component inside a counting parent: its fixed layout, its
 * scrolling, its armed look and the menu of parameters. Changes go into the model through the
 * fixture, and the panel takes them over only at the next refresh, so tests act first, refresh
 * second and measure last. Arming and closing run the other way: the panel only reports clicks
 * through callbacks, and its owner sets the armed state.
 */
#include "gui/automation/auto_section.h"

#include <gtest/gtest.h>

#include "gui/automation/parameter_list.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

// The page stand-in: counts how often the panel asks it to lay out again.
struct CountingParent : juce::Component {
    // The panel asks by calling resized() on its parent, so the count rises although the parent's
    // own size stays the same.
    void resized() override { ++layouts; }
    int layouts = 0;
};

class AutoSectionTest : public ::testing::Test {
protected:
    // The counter is cleared after the panel has been added and sized, so that setting up does not
    // count as a request.
    AutoSectionTest() {
        parent.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 502, 1669);
        parent.layouts = 0;
    }
    // Changes the model only; the panel keeps its old lanes until it is refreshed.
    void addLanes(std::initializer_list<const char*> ids) {
        fixture.act([ids](app::Lyrane& m) {
            for (const char* id : ids) m.addLane(id);
        });
    }

    // The panel keeps a pointer into the fixture and is a child of the parent, so it is declared
    // last and destroyed first.
    ViewFixture fixture;
    CountingParent parent;
    AutoSection panel{&fixture.ctx};
};

TEST_F(AutoSectionTest, LaysOutItsStripButtonsHelpAndViewport) {
    EXPECT_EQ(panel.title, "Automation");
    EXPECT_EQ(panel.preferredHeight(300), 1669);
    EXPECT_EQ(panel.getAddStrip().getBounds(), juce::Rectangle<int>(1, 1, 28, 1667));
    EXPECT_EQ(panel.getCloseButton().getBounds(), juce::Rectangle<int>(467, 11, 22, 21));
    // The viewport ends at x 489, level with the close button's right edge (467 + 22), and at y
    // 1659, ten pixels above the panel's bottom.
    EXPECT_EQ(panel.getViewport().getBounds(), juce::Rectangle<int>(41, 82, 448, 1577));
    EXPECT_EQ(panel.lanesView().getBounds(), juce::Rectangle<int>(0, 0, 448, 1577));
    EXPECT_EQ(panel.lanesView().getName(), "lanes");
    EXPECT_TRUE(panel.lanesView().getTooltip().startsWith("A click on a lane's bar"));
    EXPECT_FALSE(panel.getViewport().isHorizontalScrollBarShown());
}

TEST_F(AutoSectionTest, LanesTallerThanTheViewportLeaveRoomForTheScrollBar) {
    addLanes({"knobPitchBend", "knobModWheel", "knobDrumEchoFb", "knobDrumEchoWet", "knobPadToneX"});
    fixture.refresh(panel);  // five lanes of sixteen rows: 80 rows of 26 and more
    const LanesView& lanes = panel.lanesView();
    // Five bars with gaps take 120 of the 1577 pixels, and the rest gives 80 rows about 18 each,
    // raised to 26. The content is then 5 * 20 + 4 * 4 + 80 * 26 = 2196 high, so a scroll bar
    // takes 8 of the 448 pixels of width.
    EXPECT_EQ(lanes.getLayout().rowHeight, 26);
    EXPECT_GT(lanes.getContentHeight(), 1577);
    EXPECT_EQ(lanes.getWidth(), 440);
    EXPECT_EQ(lanes.getHeight(), lanes.getContentHeight());

    // Two patterns leave ten rows, which reach their limit of 54: 116 + 540 = 656, well within the
    // viewport.
    fixture.act([](app::Lyrane& m) { m.setLoopRange(1, 2); });
    fixture.refresh(panel);
    EXPECT_EQ(lanes.getWidth(), 448);
    EXPECT_EQ(lanes.getHeight(), 1577) << "lanes that fit fill the viewport";
    // The second lane starts below the first bar, its two rows and a gap: 20 + 108 + 4 = 132. Its
    // own rows follow from 152.
    EXPECT_EQ(panel.laneBarBounds(1), juce::Rectangle<int>(0, 20 + 2 * 54 + 4, 448, 20));
    EXPECT_EQ(panel.laneRowBounds(1, 1), juce::Rectangle<int>(0, 152 + 54, 448, 54));
    // Lanes and rows count from 0, and an index outside gives an empty rectangle instead of
    // failing.
    EXPECT_TRUE(panel.laneBarBounds(5).isEmpty());
    EXPECT_TRUE(panel.laneRowBounds(4, 2).isEmpty()) << "past the last row";
    EXPECT_TRUE(panel.laneRowBounds(-1, 0).isEmpty());
}

TEST_F(AutoSectionTest, TheParentLaysOutAgainOnlyWhenTheNumberOfLanesChanges) {
    fixture.refresh(panel);
    EXPECT_EQ(parent.layouts, 0);
    addLanes({"knobPitchBend"});
    fixture.refresh(panel);
    EXPECT_EQ(parent.layouts, 1);
    // A new mode changes the lane's look but not the number of lanes, so the refresh must not ask
    // for another layout.
    fixture.act([](app::Lyrane& m) { m.toggleLaneMode("knobPitchBend"); });
    fixture.refresh(panel);
    EXPECT_EQ(parent.layouts, 1);
    fixture.act([](app::Lyrane& m) { m.removeLane("knobPitchBend"); });
    fixture.refresh(panel);
    EXPECT_EQ(parent.layouts, 2);
}

TEST_F(AutoSectionTest, ArmedStateShowsOnTheStripAndItsButtonsCallThePage) {
    int arms = 0, closes = 0;
    panel.onArm = [&] { ++arms; };
    panel.onClose = [&] { ++closes; };
    simulateClick(panel.getAddStrip(), {14, 300});
    simulateClick(panel.getCloseButton(), {10, 10});
    EXPECT_EQ(arms, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel.isArmed()) << "the page decides";

    panel.setArmed(true);
    // The repeated call shows that the state is set and not toggled.
    panel.setArmed(true);
    EXPECT_TRUE(panel.isArmed());
    EXPECT_TRUE(panel.getAddStrip().getToggleState());
    // The middle dot is two bytes in UTF-8, so the text goes through CharPointer_UTF8; a plain
    // char pointer is meant for ASCII only.
    EXPECT_EQ(panel.getAddStrip().getButtonText(),
              juce::String(juce::CharPointer_UTF8("drag a knob here \xc2\xb7 click to cancel")));
    panel.setArmed(false);
    EXPECT_EQ(panel.getAddStrip().getButtonText(), "+ ADD");
    EXPECT_FALSE(panel.getAddStrip().getToggleState());
}

TEST_F(AutoSectionTest, TheParameterListGreysLanesAndNumbersItsItemsThroughTheGroups) {
    addLanes({"knobModWheel", "knobDrumEchoWet"});
    // An id of the list without an entry is left out.
    fixture.read([](app::Lyrane& m) { m.automatableIds.insert(m.automatableIds.begin() + 1, "ghost"); });
    const ParameterList list = fixture.read([](app::Lyrane& m) { return parameterList(m); });
    ASSERT_EQ(list.ids.size(), 16u);
    // Item numbers start at 1, since a JUCE menu returns 0 when it is dismissed. The ghost id was
    // put second; had it kept a place, it would be item 2 here.
    EXPECT_EQ(list.idFor(2), "knobModWheel");
    EXPECT_EQ(list.idFor(0), "");
    EXPECT_EQ(list.idFor(17), "");

    std::vector<std::string> shape;
    const juce::PopupMenu menu = parameterMenu(list);
    // The iterator stands before the first entry, so next() comes before getItem(). The numbers
    // run on from group to group, which lets one number identify a parameter without its group.
    for (juce::PopupMenu::MenuItemIterator group(menu); group.next();) {
        ASSERT_NE(group.getItem().subMenu, nullptr);
        EXPECT_TRUE(group.getItem().isEnabled);
        shape.push_back("[" + group.getItem().text.toStdString() + "]");
        for (juce::PopupMenu::MenuItemIterator it(*group.getItem().subMenu); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            EXPECT_FALSE(item.isTicked);
            // A minus marks a greyed item, here the two parameters that already have a lane. They
            // keep their numbers.
            shape.push_back(std::to_string(item.itemID) + (item.isEnabled ? " " : " -") + item.text.toStdString());
        }
    }
    const std::vector<std::string> expected{"[PERF]",          "1 BEND",
                                            "2 -MOD WHEEL",    "[DRUM DELAY]",
                                            "3 DIV",           "4 FDBK",
                                            "5 TONE",          "6 WOW",
                                            "7 -WET",          "8 ON",
                                            "[TONE]",          "9 DARK / BRIGHT",
                                            "10 SOFT / HARD",  "[SPACE]",
                                            "11 DRY / WET",    "12 NARROW / WIDE",
                                            "[MOTION]",        "13 STILL / MOVING",
                                            "14 SLOW / FAST",  "[SHAPE]",
                                            "15 SHORT / LONG", "16 SOFT / SHARP"};
    EXPECT_EQ(shape, expected);
}

TEST_F(AutoSectionTest, PictureOfThePanelArmedWithAStepAndASmoothLane) {
    const ProgramLook look;
    addLanes({"knobPitchBend", "knobPadToneX"});
    fixture.act([](app::Lyrane& m) {
        m.setLoopRange(1, 3);
        m.toggleLaneMode("knobPadToneX");
        // Bend points are spread over patterns 1 to 3 in turn, with values from 0 to 1 in
        // quarters. The smooth lane gets every third step of pattern 2, rising from 0.2 to 0.95,
        // so its points lie apart.
        for (int s = 0; s < 16; ++s) {
            m.setLaneStep("knobPitchBend", 1 + s % 3, s, (s % 5) / 4.0);
            if (s % 3 == 0) m.setLaneStep("knobPadToneX", 2, s, 0.2 + s / 20.0);
        }
    });
    fixture.refresh(panel);
    panel.setArmed(true);
    const juce::Image image = fixture.snapshot(panel, "automation/auto_section", {0, 0, 502, 700});
    EXPECT_EQ(image.getPixelAt(250, 30), juce::Colour(0xffe8e4dc)) << "panel";
    EXPECT_EQ(image.getPixelAt(300, 42), juce::Colour(0xffcfcabf)) << "rule";
    // The ring, 1.5 wide on a half pixel, covers no pixel whole: near white on the dark strip.
    EXPECT_GT(image.getPixelAt(3, 300).getBrightness(), 0.85f) << "armed ring on the strip";
    EXPECT_LT(image.getPixelAt(14, 300).getBrightness(), 0.75f) << "the strip inside the ring";
    // The viewport starts at 82, and ten pixels further down is the middle of the 20 high bar.
    EXPECT_EQ(image.getPixelAt(300, 82 + 10), juce::Colour(0xff65635f)) << "the first lane's bar";
}

}  // namespace
}  // namespace lr8::gui
