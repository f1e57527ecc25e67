#include "gui/look/painters/transport_painter.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(TransportText, PlayInCapitalsTheOthersWithOnlyTheFirstLetterCapital) {
    struct Case {
        int kind;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {1, "play", "PLAY"}, {1, "Stop", "STOP"}, {2, "nEXT", "Next"}, {3, "BACK", "Back"},
        {3, "b", "B"},       {2, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transportText(c.kind, c.text), juce::String(c.shown)) << c.text;
}

}  // namespace
}  // namespace lr8::gui
