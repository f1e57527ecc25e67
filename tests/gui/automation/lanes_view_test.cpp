/*
 * Tests the view that draws automation lanes and edits them with the mouse. Model changes reach
 * its rows through refresh, while mouse handlers and setStep write points straight to the model,
 * where the tests read them back. Row positions come from the layout, so a press is aimed by
 * working out the x of a step and the y of a row. The last test compares single pixels of a
 * rendered picture.
 */
#include "gui/automation/lanes_view.h"

#include <gtest/gtest.h>

#include "gui/automation/lane_row_menu.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "model/kinds.h"
#include "model/player/step_player.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

constexpr const char* kBend = "knobPitchBend";  // -1..1, default 0, "<n> ct"
constexpr const char* kWheel = "knobModWheel";  // 0..1, default 0, "<n>%"

// Two lanes over the LOOP range 3..4 in a view 490 wide (20 pixels a step):
// rows of 54 at y 20 (bend P3), 74 (bend P4), 152 (wheel P3), 206 (wheel P4).
class LanesViewTest : public ::testing::Test {
protected:
    // The size is set before the first refresh, because the row height depends on it: (600 - 48) /
    // 4 = 138, lowered to 54.
    LanesViewTest() {
        fixture.act([](app::Lyrane& m) {
            m.addLane(kBend);
            m.addLane(kWheel);
            m.setLoopRange(3, 4);
        });
        view.setSize(490, 600);
        refresh();
    }
    // Without the dirty flag the view has to notice by itself that its rows are out of date, as it
    // does when the loop range moves.
    void refresh(bool dirty = true) {
        fixture.read([&](app::Lyrane& m) { view.refresh(m, dirty); });
    }
    // Steps count from 0 and patterns from 1. A pattern without points for this lane gives a
    // default point instead of failing, but the pattern itself has to exist.
    model::AutomationPoint point(const std::string& id, int pattern, int step) {
        return fixture.read([&](app::Lyrane& m) {
            const model::AutomationPoints* points = model::patternAt(*m.viewList, pattern)->findAutomationLane(id);
            return points ? (*points)[static_cast<std::size_t>(step)] : model::AutomationPoint{};
        });
    }
    // A fraction aims inside a step: 2.5 gives 220, the middle of the step with index 2.
    static float xOfStep(double step) { return static_cast<float>(170 + step * 20); }
    // The event counts as dragged as soon as the pointer is away from where it was pressed.
    juce::MouseEvent event(juce::Point<float> at, juce::Point<float> down, bool pressed, int clicks = 1) {
        return syntheticMouseEvent(view, at, pressed ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                   down, juce::Time::getCurrentTime(), clicks, at != down);
    }

    ViewFixture fixture;
    // Declared after the fixture, whose context it points to, so the view is destroyed first.
    LanesView view{&fixture.ctx};
};

TEST_F(LanesViewTest, RowsFollowTheLanesAndTheLoopRangeEvenWhenStoredTheWrongWayRound) {
    EXPECT_EQ(view.getName(), "lanes");
    ASSERT_EQ(view.getRows().size(), 4u);
    EXPECT_EQ(view.getRows()[0].name, "BEND");
    EXPECT_EQ(view.getRows()[0].group, "PERF");
    EXPECT_EQ(view.getRows()[0].pattern, 3);
    EXPECT_TRUE(view.getRows()[0].first);
    EXPECT_EQ(view.getRows()[1].pattern, 4);
    EXPECT_FALSE(view.getRows()[1].first);
    EXPECT_EQ(view.getRows()[2].name, "MOD WHEEL");
    EXPECT_EQ(view.getLayout().rowBounds[2], juce::Rectangle<int>(0, 152, 490, 54));

    // A session read straight into the fields, low above high.
    fixture.read([](app::Lyrane& m) {
        m.loopLo = 6;
        m.loopHi = 2;
    });
    refresh(false);  // the range moved: rebuilt without the dirty flag
    // The stored 6 and 2 are read as 2 to 6: five patterns for each of two lanes. Row 4 is
    // therefore the first lane's last.
    ASSERT_EQ(view.getRows().size(), 10u);
    EXPECT_EQ(view.getRows()[0].pattern, 2);
    EXPECT_EQ(view.getRows()[4].pattern, 6);
    EXPECT_EQ(view.getLayout().rowHeight, 54) << "(600 - 48) / 10 = 55, lowered to 54";

    fixture.act([](app::Lyrane& m) {
        m.removeLane(kBend);
        m.removeLane(kWheel);
    });
    refresh();
    EXPECT_TRUE(view.getRows().empty());
    EXPECT_EQ(view.getContentHeight(), 0);
}

TEST_F(LanesViewTest, ADragWritesThePressedRowsStepsAndClampsPastTheEdges) {
    const juce::Point<float> down{xOfStep(2.5), 20 + 27};  // bend P3, step 3, value 0.5
    // The press alone already writes a point, before the mouse moves. A lane stores 0 to 1, so the
    // middle of the row is 0.5, which on the bend's scale of -1 to 1 is 0 ct.
    view.mouseDown(event(down, down, true));
    EXPECT_EQ(point(kBend, 3, 2).value, 0.5);
    EXPECT_TRUE(point(kBend, 3, 2).set);
    EXPECT_EQ(view.readoutText(), "0 ct");

    // Over the wheel's rows and beyond the right edge: still bend P3.
    const juce::Point<float> away{900, -40};
    // The row is fixed by the press, and the later positions are only clamped: x 900 becomes step
    // 15 and y -40 the full value.
    view.mouseDrag(event(away, down, true));
    EXPECT_EQ(point(kBend, 3, 15).value, 1.0);
    EXPECT_EQ(view.readoutText(), "200 ct");
    // This point is left of the steps and below all rows, so it writes 0 to step 0 of the pressed
    // row and leaves the wheel and the other pattern alone.
    view.mouseDrag(event({-50, 700}, down, true));
    EXPECT_EQ(point(kBend, 3, 0).value, 0.0);
    EXPECT_TRUE(point(kBend, 3, 0).set);
    EXPECT_FALSE(point(kWheel, 3, 0).set);
    EXPECT_FALSE(point(kBend, 4, 0).set);

    view.mouseUp(event({-50, 700}, down, false));
    EXPECT_EQ(view.readoutText(), "");
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(LanesViewTest, ADoubleClickWritesTheParametersDefaultOnTheLanesScale) {
    fixture.act([](app::Lyrane& m) {
        // Its numbers are all 1, so there is no span to divide by when a value is put on the
        // lane's scale. The default has to come out as 0 and still read as 1.00.
        m.addParam("testFlat", 1, 1, 1, 0, nullptr, nullptr);
        m.registerAutomatable("testFlat", "FLAT", "TEST");
        m.addLane("testFlat");
    });
    refresh();
    struct Case {
        const char* id;
        int row;
        double value;
        const char* readout;
    };
    // Rows: bend P3, P4, wheel P3, P4, flat P3, P4.
    const Case cases[] = {{kBend, 0, 0.5, "0 ct"}, {kWheel, 2, 0.0, "0%"}, {"testFlat", 4, 0.0, "1.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view.setStep(c.row, 6, 0.9);
        const juce::Rectangle<int> row = view.getLayout().rowBounds[static_cast<std::size_t>(c.row)];
        // Ten pixels below the row's top stands for about 0.87. The clicks before the double click
        // write that value, so the default has to replace it as well as the 0.9.
        const juce::Point<float> at{xOfStep(6.5), row.getY() + 10.0f};
        // As a mouse sends it: press, release, press, release, double click.
        simulateClick(view, at);
        view.mouseDown(event(at, at, true, 2));
        view.mouseUp(event(at, at, false, 2));
        view.mouseDoubleClick(event(at, at, true, 2));
        EXPECT_EQ(point(c.id, 3, 6).value, c.value);
        EXPECT_EQ(view.readoutText(), c.readout) << "kept until the delay runs out";
    }
}

TEST_F(LanesViewTest, ClickingABarFoldsTheLaneAndItsCrossRemovesIt) {
    // The fold takes effect on the click, without a refresh: the first lane shrinks to its bar of
    // 20 and a gap of 4, which puts the next bar at 24.
    simulateClick(view, {60, 10});
    EXPECT_TRUE(view.isFolded(kBend));
    EXPECT_TRUE(view.getLayout().rowBounds[0].isEmpty());
    EXPECT_TRUE(view.getLayout().rowBounds[1].isEmpty());
    EXPECT_EQ(view.getLayout().barBounds[2].getY(), 24);
    refresh();
    EXPECT_TRUE(view.isFolded(kBend)) << "folding survives a rebuild";

    // Drawing into a folded lane's rows is impossible: they have no rectangle.
    view.mouseDown(event({xOfStep(3), 30}, {xOfStep(3), 30}, true));
    view.mouseUp(event({xOfStep(3), 30}, {xOfStep(3), 30}, false));
    EXPECT_FALSE(point(kBend, 3, 3).set);

    simulateClick(view, {60, 10});
    EXPECT_FALSE(view.isFolded(kBend));

    view.mouseMove(event({485 - 20, 10}, {485 - 20, 10}, false));
    // In a bar 490 wide the cross covers x 468 to 481, so 475 hits it. The rows follow at the next
    // refresh.
    simulateClick(view, {490 - 15, 10});
    EXPECT_FALSE(view.isFolded(kBend)) << "the cross does not fold";
    refresh();
    ASSERT_EQ(view.getRows().size(), 2u);
    EXPECT_EQ(view.getRows()[0].id, kWheel);
}

TEST_F(LanesViewTest, TheRowMenuSwitchesTheModeClearsThePatternAndRemovesTheLane) {
    const juce::PopupMenu menu = laneRowMenu(view.getRows()[0]);
    std::vector<std::string> shape;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        shape.push_back((item.isSectionHeader ? "# " : std::to_string(item.itemID) + " ") + item.text.toStdString());
    }
    // The mode entry names the mode it would switch to, not the current one: a step lane offers
    // smooth.
    EXPECT_EQ(shape, (std::vector<std::string>{"# BEND  P3", "1 Mode: smooth", "2 Clear (P3)", "3 Remove lane"}));

    // Both patterns get a point so that clearing one can be seen to spare the other.
    view.setStep(0, 1, 0.25);
    view.setStep(1, 1, 0.75);
    fixture.act([](app::Lyrane& m) { applyLaneRowChoice(m, kLaneRowMode, kBend, 3); });
    refresh();
    EXPECT_EQ(view.getRows()[0].mode, model::kLaneSmooth);
    EXPECT_EQ(laneRowMenu(view.getRows()[1]).getNumItems(), 4);
    // The menu needs a name of its own, because the iterator refers to its items and a temporary
    // would be gone by the first next().
    const juce::PopupMenu secondMenu = laneRowMenu(view.getRows()[1]);
    juce::PopupMenu::MenuItemIterator second(secondMenu);
    // The first next() reaches the section header, the second the mode entry. The mode belongs to
    // the lane, so the row of the other pattern shows the change too.
    second.next();
    second.next();
    EXPECT_EQ(second.getItem().text, "Mode: step");

    fixture.act([](app::Lyrane& m) { applyLaneRowChoice(m, kLaneRowClear, kBend, 3); });
    EXPECT_FALSE(point(kBend, 3, 1).set);
    EXPECT_TRUE(point(kBend, 4, 1).set) << "only the row's pattern";

    fixture.act([](app::Lyrane& m) { applyLaneRowChoice(m, 0, kBend, 3); });  // dismissed
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.lanes.size(); }), 2u);
    fixture.act([](app::Lyrane& m) { applyLaneRowChoice(m, kLaneRowRemove, kBend, 3); });
    EXPECT_EQ(fixture.read([](app::Lyrane& m) { return m.lanes.size(); }), 1u);
}

TEST_F(LanesViewTest, PictureOfAStepLaneAndASmoothLaneWithPlayheadAndBadge) {
    const ProgramLook look;
    // Only even steps are set, rising with their index, so the odd ones between them show plain
    // background to compare with.
    for (int s = 0; s < 16; s += 2) view.setStep(0, s, s / 15.0);
    for (int s = 0; s < 16; ++s) view.setStep(2, s, 0.5 + 0.4 * std::sin(s * 0.6));
    fixture.act([](app::Lyrane& m) {
        m.toggleLaneMode(kWheel);
        // The player state is optional and has to be created before its cursor can be set.
        m.play.emplace();
        m.play->playing = true;
        m.play->cursor.pattern = 3;
        m.play->cursor.step = 8;
    });
    refresh();
    // Set after the refresh, as the last edit, so the badge shows this value. It lies at 78 + 0.9
    // * 46 = 119.4, and the badge starts 19 higher.
    view.setStep(1, 0, 0.1);  // the badge near step 1, clamped to x 172
    const juce::Image image = fixture.snapshot(view, "automation/lanes_step_smooth", {0, 0, 490, 270});

    const LaneRow& bend = view.getRows()[0];
    EXPECT_EQ(image.getPixelAt(300, 10), juce::Colour(0xff65635f)) << "bar";
    EXPECT_EQ(image.getPixelAt(6, 10), bend.colour) << "colour stripe";
    EXPECT_EQ(image.getPixelAt(100, 60), juce::Colour(0xfffbf9f5)) << "name cell";
    EXPECT_EQ(image.getPixelAt(166, 100).getAlpha(), 0) << "no background between cells";
    // Step 15 of bend P3 holds 14/15: its bar reaches near the top.
    const juce::Colour wash = juce::Colour(0xfffbfaf7).overlaidWith(bend.colour.withAlpha(0.8f));
    // A value of 14/15 puts the top of the bar at about y 27, so y 30 is just inside it. Blended
    // colours are compared with a tolerance, since rounding may shift a channel.
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(xOfStep(14.5)), 30), wash));
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(xOfStep(13.5)), 70), juce::Colour(0xfffbfaf7)));
    // The playhead tints step 8 of the P3 rows only.
    const juce::Colour tinted = juce::Colour(0xfffbfaf7).overlaidWith(juce::Colour(0xffcb471d).withAlpha(0.12f));
    // The cursor counts steps from 1, so step 8 is the cell from x 310 to 330. Step index 7 holds
    // no bend point, so the tint lies on plain background.
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(xOfStep(7.2)), 24), tinted));
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(xOfStep(7.2)), 78), juce::Colour(0xfffbfaf7)));
    // The smooth lane's dot at step 1 (value 0.5) and the white badge of bend P4.
    const LaneRow& wheel = view.getRows()[2];
    const juce::Colour dot = juce::Colour(0xfffbfaf7).overlaidWith(wheel.colour.withAlpha(0.8f));
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(xOfStep(0.5)) - 3, 152 + 27), dot));
    // The sample is two pixels inside the badge's left edge at 172 and about half way down its 16
    // pixels.
    EXPECT_EQ(image.getPixelAt(174, 74 + 50 - 19 - 4 + 8), juce::Colours::white);
}

}  // namespace
}  // namespace lr8::gui
