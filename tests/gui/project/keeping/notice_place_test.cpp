#include "gui/project/keeping/notice_place.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

// A 400 x 200 notice kept 48 px from the pointer: where it lands for a
// pointer on it, near it and away from it, at the display's edge, and on a
// display with no room beside the pointer.
TEST(NoticePlace, ANoticeOpensWhereAskedUnlessThatIsUnderThePointer) {
    const juce::Rectangle<int> display{0, 0, 1920, 1080};
    const juce::Rectangle<int> centred{760, 440, 400, 200};
    struct Case {
        const char* what;
        juce::Rectangle<int> wanted;
        juce::Point<int> pointer;
        juce::Rectangle<int> area;
        juce::Rectangle<int> placed;
    };
    const Case cases[] = {
        {"away from it", centred, {100, 100}, display, centred},
        {"at its middle: above, the nearest", centred, {960, 540}, display, {760, 292, 400, 200}},
        {"near its top: below", centred, {960, 460}, display, {760, 509, 400, 200}},
        {"within the margin above it: below", centred, {960, 430}, display, {760, 479, 400, 200}},
        {"at the display's top: below", {760, 0, 400, 200}, {960, 100}, display, {760, 149, 400, 200}},
        {"no room beside it: where asked", {200, 100, 400, 200}, {400, 200}, {0, 0, 800, 400}, {200, 100, 400, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(placeClearOfPointer(c.wanted, c.pointer, c.area, 48), c.placed) << c.what;
}

}  // namespace
}  // namespace lr8::gui
