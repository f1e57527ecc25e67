/*
 * Checks the XY pads at three levels: the geometry that turns a mouse point into a position and
 * back, the card's mouse handling against the model, and the card after a project is opened or
 * replaced. A mouse event handed to a pad writes two parameters, one for each axis, and holds both
 * armed until the release. In the other direction a refresh copies the model's values to the pads,
 * except to one being dragged. Tests that change the model behind the card therefore refresh it
 * before they look at a pad.
 */
#include "gui/panels/pad_card.h"

#include <gtest/gtest.h>

#include "files/sound/pad_params.h"
#include "gui/panels/pad_area.h"
#include "gui/support/program_look.h"
#include "gui/support/project_files_stage.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

TEST(PadArea, MouseAndDotMapOntoEachOther) {
    const PadArea area = PadArea::of(151, 98);
    EXPECT_EQ(juce::Rectangle<double>(area.left, area.top, area.width, area.height),
              juce::Rectangle<double>(1, 14, 149, 83));
    struct Case {
        juce::Point<double> mouse, position;
    };
    // The centre is (75.5, 55.5), and the dot keeps 7 pixels from the edges, so it travels 67.5
    // across and 34.5 up or down. The last case is half of that, at (109.25, 38.25), which gives
    // (0.5, 0.5): y grows upwards, against the screen. These numbers are exact in binary, so the
    // checks can use plain equality.
    const double cx = area.centreX(), cy = area.centreY();
    const Case cases[] = {
        {{cx, cy}, {0, 0}},
        {{-50, cy}, {-1, 0}},
        {{300, -50}, {1, 1}},
        {{cx, 200}, {0, -1}},
        {{cx + (74.5 - 7) / 2, cy - (41.5 - 7) / 2}, {0.5, 0.5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(area.positionAt(c.mouse), c.position) << c.mouse.toString();
        // A clamped position has no way back to its mouse point: x = -50 gives -1, whose dot
        // stands at x = 8. The return trip is checked just for positions inside the range.
        if (std::abs(c.position.x) < 1 && std::abs(c.position.y) < 1) {
            EXPECT_EQ(area.dotCentre(c.position), c.mouse);
        }
    }
    EXPECT_EQ(area.dotCentre({1, -1}), juce::Point<double>(1 + 149 - 7, 14 + 83 - 7));
}

TEST(PadArea, AnAxisLabelStepsAsideFromTheDotAndStaysInTheField) {
    const juce::Rectangle<float> field(1, 14, 149, 83);
    const juce::Rectangle<float> top(55, 15, 40, 12), side(5, 49, 30, 12);
    struct Case {
        const char* what;
        juce::Rectangle<float> label, dot;
        bool alongTopOrBottom;
        juce::Rectangle<float> placed;
    };
    // A moved label keeps a gap of 2 from the dot. To the right, 70 + 10 + 2 = 82; in the third
    // case 120 + 10 + 2 + 40 = 172 passes the field's right edge at 150, so it goes left, to 120 -
    // 2 - 40 = 78. Side labels do the same downwards: 50 + 10 + 2 = 62, but 82 + 10 + 2 + 12 = 106
    // passes the bottom at 97, so the label goes up to 82 - 2 - 12 = 68.
    const Case cases[] = {
        {"dot elsewhere: the label stays", top, {20, 60, 10, 10}, true, top},
        {"dot on the top label: to its right", top, {70, 16, 10, 10}, true, {82, 15, 40, 12}},
        {"no room right: to its left", {105, 15, 40, 12}, {120, 16, 10, 10}, true, {78, 15, 40, 12}},
        {"dot on a side label: below it", side, {3, 50, 10, 10}, false, {5, 62, 30, 12}},
        {"no room below: above it", {5, 80, 30, 12}, {3, 82, 10, 10}, false, {5, 68, 30, 12}},
    };
    for (const Case& c : cases) {
        const juce::Rectangle<float> placed = PadArea::labelBeside(c.label, c.dot, field, c.alongTopOrBottom);
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_FALSE(placed.intersects(c.dot)) << c.what;
        EXPECT_TRUE(field.contains(placed)) << c.what;
    }
}

class PadCardTest : public ::testing::Test {
protected:
    PadCardTest() {
        card.setSize(340, 246);
        fixture.refresh(card);
    }
    PadCard::Pad& pad(int i) { return *card.pads[static_cast<std::size_t>(i)]; }
    // Reads the model and not the pad, so a check on it shows that an edit got through. The id
    // must exist, as the result of findParam is used without a test.
    double param(int pad, int axis) {
        return fixture.read([&](app::Lyrane& m) { return m.findParam(files::padParamId(pad, axis))->value; });
    }
    bool armed(int pad, int axis) {
        return fixture.read([&](app::Lyrane& m) {
            const auto& armedIds = m.armedParams;
            return armedIds.count(files::padParamId(pad, axis)) > 0;
        });
    }
    juce::Point<float> centre(int i) {
        const PadArea area = PadArea::of(pad(i).getWidth(), pad(i).getHeight());
        return juce::Point<double>(area.centreX(), area.centreY()).toFloat();
    }
    // Hands the event straight to the pad's handler, so no window or real pointer is needed. The
    // point is in the pad's own coordinates and may lie outside it.
    void press(int i, juce::Point<float> at) {
        pad(i).mouseDown(syntheticMouseEvent(pad(i), at, juce::ModifierKeys::leftButtonModifier, at,
                                             juce::Time::getCurrentTime(), 1, false));
    }
    void release(int i, juce::Point<float> at) {
        pad(i).mouseUp(syntheticMouseEvent(pad(i), at, {}, at, juce::Time::getCurrentTime(), 1, false));
    }

    // The card keeps a pointer to ctx, so the fixture is declared first and outlives it.
    ViewFixture fixture;
    PadCard card{&fixture.ctx};
};

TEST_F(PadCardTest, PadsStandInTheirPlacesAndNameTheirParameters) {
    // The two columns are 10 apart (14 + 151 + 10 = 175) and the two rows 8 (30 + 98 + 8 = 136).
    const juce::Rectangle<int> places[] = {
        {14, 30, 151, 98}, {175, 30, 151, 98}, {14, 136, 151, 98}, {175, 136, 151, 98}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pad(i).getBounds(), places[i]);
        EXPECT_EQ(pad(i).getProperties()["autoId"].toString().toStdString(), files::padParamId(i, 0));
        EXPECT_EQ(pad(i).getProperties()["autoId2"].toString().toStdString(), files::padParamId(i, 1));
    }
    EXPECT_EQ(pad(2).getTooltip(),
              "MOTION: drag the dot to move the sound from its preset; double click: back to the preset");
}

TEST_F(PadCardTest, PressesSetThePositionAndHoldingArmsBothIds) {
    press(0, centre(0));
    EXPECT_EQ(param(0, 0), 0.0);
    EXPECT_EQ(param(0, 1), 0.0);
    EXPECT_TRUE(armed(0, 0));
    EXPECT_TRUE(armed(0, 1));
    // The drag ends outside the pad, right of it and above it, so both axes clamp to 1. The
    // release at the same point must keep these values and disarm both ids.
    pad(0).mouseDrag(syntheticMouseEvent(pad(0), {400, -40}, juce::ModifierKeys::leftButtonModifier, centre(0),
                                         juce::Time::getCurrentTime(), 1, true));
    EXPECT_EQ(param(0, 0), 1.0);  // BRIGHT
    EXPECT_EQ(param(0, 1), 1.0);  // HARD
    release(0, {400, -40});
    EXPECT_FALSE(armed(0, 0));
    EXPECT_FALSE(armed(0, 1));

    // A press without a drag, left of the pad and below it: both axes clamp to -1.
    press(3, {-30, 200});
    release(3, {-30, 200});
    EXPECT_EQ(param(3, 0), -1.0);
    EXPECT_EQ(param(3, 1), -1.0);
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(PadCardTest, ADoubleClickReturnsToTheMiddleAndArmsNothing) {
    simulateClick(pad(0), {20, 20});
    // The click has to move the pad off the middle first, or the double click would have nothing
    // to undo.
    ASSERT_NE(param(0, 0), 0.0);
    pad(0).mouseDoubleClick(
        syntheticMouseEvent(pad(0), {20, 20}, {}, {20, 20}, juce::Time::getCurrentTime(), 2, false));
    EXPECT_EQ(param(0, 0), 0.0);
    EXPECT_EQ(param(0, 1), 0.0);
    EXPECT_EQ(pad(0).x, 0.0);
    // No release follows the double click here, so an id it had armed would stay armed.
    EXPECT_FALSE(armed(0, 0));
}

TEST_F(PadCardTest, TheRefreshFollowsTheModelExceptWhileDragging) {
    fixture.read([](app::Lyrane& m) { m.findParam(files::padParamId(2, 0))->set(0.25); });
    fixture.refresh(card);
    EXPECT_EQ(pad(2).x, 0.25);
    // The press at the centre sets the position to 0, which is the value the pad must hold while
    // the model is moved to 0.75 under it.
    press(2, centre(2));
    fixture.read([](app::Lyrane& m) { m.findParam(files::padParamId(2, 0))->set(0.75); });
    fixture.refresh(card);
    EXPECT_EQ(pad(2).x, 0.0);  // held: the pad shows the mouse
    release(2, centre(2));
    // Set once more, so that the last check does not depend on what the release itself wrote.
    fixture.read([](app::Lyrane& m) { m.findParam(files::padParamId(2, 0))->set(0.75); });
    fixture.refresh(card);
    EXPECT_EQ(pad(2).x, 0.75);
}

TEST_F(PadCardTest, APadWithoutTargetsIsDimmedAndIgnoresTheMouse) {
    // The dirty flag is still down after this change through read(), so the check of it below
    // tells whether the ignored mouse events raised it.
    fixture.read([](app::Lyrane& m) {
        files::Sound brown;  // its pad map moves nothing on SPACE
        brown.engine = "brown";
        m.loadSoundIntoSlot(m.activeSlot, brown, true);
    });
    fixture.refresh(card);
    EXPECT_FALSE(pad(1).hasTargets);
    EXPECT_TRUE(pad(0).hasTargets);
    pad(1).mouseDown(syntheticMouseEvent(pad(1), {20, 20}, juce::ModifierKeys::leftButtonModifier, {20, 20},
                                         juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE(pad(1).dragging);
    EXPECT_FALSE(armed(1, 0));
    EXPECT_EQ(param(1, 0), 0.0);
    pad(1).mouseDoubleClick(
        syntheticMouseEvent(pad(1), {20, 20}, {}, {20, 20}, juce::Time::getCurrentTime(), 2, false));
    EXPECT_FALSE(fixture.hooks.dirty.load());
    const ProgramLook look;
    fixture.snapshot(card, "pad_card_space_dimmed");
}

TEST_F(PadCardTest, SnapshotWithPadsMoved) {
    const ProgramLook look;
    fixture.read([](app::Lyrane& m) {
        m.findParam(files::padParamId(0, 0))->set(0.6);
        m.findParam(files::padParamId(0, 1))->set(0.4);
        m.findParam(files::padParamId(3, 0))->set(-1);
        m.findParam(files::padParamId(3, 1))->set(-1);
    });
    fixture.refresh(card);
    const auto image = fixture.snapshot(card, "pad_card");
    // The pad's place in the card plus the dot's place in the pad: (14, 30) + (116, 41.7) is pixel
    // (130, 72). The far dot of pad 3 is at (175, 136) + (8, 90) = (183, 226).
    const auto dot = pad(0).getPosition().toDouble() + PadArea::of(151, 98).dotCentre({0.6, 0.4});
    EXPECT_EQ(image.getPixelAt(juce::roundToInt(dot.x), juce::roundToInt(dot.y)), juce::Colour(0xffcb471d));
    const auto far = pad(3).getPosition().toDouble() + PadArea::of(151, 98).dotCentre({-1, -1});
    EXPECT_EQ(image.getPixelAt(juce::roundToInt(far.x), juce::roundToInt(far.y)).getRed(), 0xcb);
    EXPECT_EQ(image.getPixelAt(14 + 1 + 20, 30 + 14 + 20), juce::Colour(0xffe4e2dd));  // field
}

// The pads after File > Open and New: the active slot's positions, so a drag
// starts from what the slot holds.
TEST(PadCardFiles, AfterOpenAndNewThePadsShowTheActiveSlot) {
    ProjectFilesStage stage;
    PadCard card{&stage.view.ctx};
    card.setSize(340, 246);
    const std::string toneX = files::padParamId(0, 0);
    // The same parameter id serves whichever slot is active, so the slot has to be chosen before
    // the value is set.
    auto setTone = [&](int slot, double x) {
        stage.view.act([&](app::Lyrane& m) {
            m.setActiveSlot(slot);
            m.setParam(toneX, x);
        });
    };
    setTone(0, -0.5);
    setTone(2, 0.7);
    const juce::File song = stage.folder("song.lyrane");
    ASSERT_TRUE(stage.files->saveProject(song));
    // Changed after the save, so each wrong outcome has its own number: 0.1 would mean the file's
    // value did not come back, and -0.5 that the pads show slot 0.
    setTone(2, 0.1);

    ASSERT_TRUE(stage.files->openProject(song, false)) << stage.files->status;
    stage.view.refresh(card);
    EXPECT_EQ(stage.view.read([](app::Lyrane& m) { return m.activeSlot; }), 2);
    EXPECT_DOUBLE_EQ(card.pads[0]->x, 0.7);

    stage.files->newProject();
    stage.view.refresh(card);
    // The expected position is read from the new project's active slot, so the test holds whatever
    // a new project starts with.
    const double shown = stage.view.read([](app::Lyrane& m) { return m.slots[m.activeSlot].sound.pads[0].x; });
    EXPECT_DOUBLE_EQ(card.pads[0]->x, shown);
}

}  // namespace
}  // namespace lr8::gui
