/*
 * Tests a slot pill in two layers. The geometry alone turns a point into the part that was hit and
 * works out where the caption may go; the component then turns presses and drags at such points
 * into callbacks. The tests share the same pill measurements, so a point means the same part in
 * both layers.
 */
#include "gui/panels/top_bar/slot_pill.h"

#include <gtest/gtest.h>

#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// A slot pill laid out as the top section lays out slot 1: the drawn pill
// 104 x 28 at (2.5, 2) in a component 109 x 32.
PillGeometry slotOne(bool withMute = true) {
    PillGeometry geometry;
    geometry.area = {2.5f, 2.0f, 104.0f, 28.0f};
    geometry.hasMuteLamp = withMute;
    return geometry;
}

TEST(PillGeometry, TheGreenLampTakesNinePixelsAroundItsCentreAndTheOrangeOneItsOwnCircle) {
    // A point and the part it must hit. The green lamp reaches 9 pixels, so 22.6 (8.9 away) is in
    // and 22.8 (9.1 away) is not. The orange one reaches 8, so 24 and 40 are in and 40.2 is out.
    // The two circles do not overlap.
    struct Case {
        float x, y;
        PillHit hit;
    };
    // The green lamp's centre is (13.7, 16), the orange lamp's (32, 16).
    const Case cases[] = {
        {13.7f, 16.0f, PillHit::lamp},     {22.6f, 16.0f, PillHit::lamp},      {13.7f, 25.0f, PillHit::lamp},
        {22.8f, 16.0f, PillHit::body},     {32.0f, 16.0f, PillHit::muteLamp},  {24.0f, 16.0f, PillHit::muteLamp},
        {40.0f, 16.0f, PillHit::muteLamp}, {40.2f, 16.0f, PillHit::body},      {32.0f, 24.5f, PillHit::body},
        {60.0f, 16.0f, PillHit::body},     {2.5f, 2.0f, PillHit::body},        {106.5f, 16.0f, PillHit::none},
        {60.0f, 30.0f, PillHit::none},     {60.0f, 1.0f, PillHit::none},
    };
    // The pill's left and top edges count as inside, its right edge at 106.5 and bottom edge at 30
    // as outside.
    for (const Case& c : cases)
        EXPECT_EQ(slotOne().hitAt({c.x, c.y}), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(slotOne(false).hitAt({32.0f, 16.0f}), PillHit::body) << "the DRUMS pill has no mute lamp";
}

TEST(PillGeometry, TheCaptionKeepsClearOfTheLampsAndTheChipTag) {
    const PillGeometry pill = slotOne();
    EXPECT_GT(pill.captionArea(false).getX(), pill.muteLampCentre().x + 5.0f);
    EXPECT_LT(pill.captionArea(true).getRight(), pill.chipTag().getX());
    EXPECT_GE(pill.captionArea(true).getWidth(), 32.0f) << "room for four capitals at the smallest scale";
    const PillGeometry drums = slotOne(false);
    EXPECT_EQ(drums.captionArea(false), drums.area);
    // The caption gives up 18 pixels on the left (2.5 to 20.5) and 32 on the right (106.5 to
    // 74.5).
    EXPECT_EQ(drums.captionArea(true), juce::Rectangle<float>(20.5f, 2.0f, 54.0f, 28.0f));
}

// Writes each callback as a word into one string, so a single comparison checks which actions ran,
// how often and in what order. The callbacks hold this, so the object must stay where it was
// built.
struct PillFixture {
    PillFixture() {
        initialiseJuceForTests();
        pill.setBounds(0, 0, 109, 32);
        pill.geometry.area = {2.5f, 2.0f, 104.0f, 28.0f};
        pill.onSelect = [this] { actions += "select "; };
        pill.onLamp = [this] { actions += "lamp "; };
        pill.onMute = [this] { actions += "mute "; };
        pill.onDrag = [this] { actions += "drag "; };
    }
    SlotPill pill;
    std::string actions;
};

TEST(SlotPill, EachPressRunsOneActionAndADragStartsOncePerPress) {
    PillFixture f;
    simulateClick(f.pill, {13.7f, 16.0f});
    simulateClick(f.pill, {32.0f, 16.0f});
    simulateClick(f.pill, {70.0f, 16.0f});
    // Inside the component but outside the drawn pill, so no word is added.
    simulateClick(f.pill, {108.0f, 31.0f});
    EXPECT_EQ(f.actions, "lamp mute select ");

    f.actions.clear();
    simulateDrag(f.pill, {70.0f, 16.0f}, {100.0f, 16.0f});
    EXPECT_EQ(f.actions, "select drag ") << "several drag steps, one drag-out";
    EXPECT_FALSE(f.pill.dragging) << "mouse-up ends it";

    f.actions.clear();
    // The pointer moves 7.5 pixels. The press still selects, because selecting happens without
    // waiting to see whether a drag follows.
    simulateDrag(f.pill, {70.0f, 16.0f}, {77.5f, 16.0f});
    EXPECT_EQ(f.actions, "select ") << "under 8 pixels is no drag";
    f.actions.clear();
    // The path is 49 pixels long, far enough for a drag, so only the starting point can be what
    // rules it out.
    simulateDrag(f.pill, {108.0f, 31.0f}, {108.0f, 80.0f});
    EXPECT_EQ(f.actions, "") << "a drag from outside the drawn pill does nothing";
}

}  // namespace
}  // namespace lr8::gui
