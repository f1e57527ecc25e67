/*
 * Tests the two checks behind the button audit: auditSkips decides from a button's text, tooltip
 * and kind whether to leave it alone, and parametersInRange tells whether the model's values are
 * finite and within their bounds. Each test runs a table of cases through one of them. The buttons
 * are made without a window, while the parameters belong to the model of a ViewFixture.
 */
#include "selftest/audits/button_audit.h"

#include <gtest/gtest.h>

#include <limits>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

TEST(ButtonAudit, LeavesAloneWhatOpensFilesDevicesOrClearsAndFollowsTheFilter) {
    initialiseJuceForTests();
    struct Case {
        const char* text;
        bool textButton;
        const char* tooltip;
        const char* filter;
        bool skipped;
    };
    // The skip rules win over a matching filter: Export MIDI stays skipped although its tooltip
    // holds "midi". SAVE is skipped without a filter, but is pressed once "project" matches the
    // PROJECT in its tooltip, so letter case does not count.
    const Case cases[] = {
        {"PLAY", true, "Start the sequencer", "", false},
        {"FILE", true, "", "", true},
        {"CLEAR", true, "", "", true},
        {"ABOUT", true, "", "slot", true},
        {"Clear all", true, "", "", false},  // skip texts match whole texts only
        {"Export MIDI", true, "Write the MIDI file", "midi", true},
        {"EXPORT ALL", false, "", "", false},  // the export rule is for text buttons only
        {"SAVE", true, "Save the PROJECT", "", true},
        {"SAVE", true, "Save the PROJECT", "project", false},
        {"SAVE", true, "Save the PROJECT", "slot", true},
        {"MUTE", true, "Mute this SLOT", "slot", false},
        {"MUTE", true, "Mute the drums", "slot", true},
        {"RESCAN", true, "Audio output devices", "", true},
    };
    for (const Case& c : cases) {
        juce::TextButton text(c.text);
        juce::ToggleButton toggle(c.text);
        // The two button classes are siblings, so the cast gives both branches the common type
        // Button; without it the conditional does not compile.
        juce::Button& button = c.textButton ? static_cast<juce::Button&>(text) : toggle;
        button.setTooltip(c.tooltip);
        EXPECT_EQ(auditSkips(button, c.filter), c.skipped) << c.text << " / " << c.tooltip << " / " << c.filter;
    }
}

TEST(ButtonAudit, ParametersMustBeFiniteAndInRangeWithinOneBillionth) {
    ViewFixture stage;
    app::Lyrane& model = stage.model();
    ASSERT_TRUE(parametersInRange(model));
    app::Param& tempo = *model.findParam("knobTempo");
    const double max = tempo.max, min = tempo.min;
    struct Case {
        double value;
        bool inRange;
    };
    // The values sit a tenth of the tolerance and ten times the tolerance beyond each bound. NaN
    // needs its own case because it compares false with both bounds.
    const Case cases[] = {
        {max + 1e-10, true},
        {min - 1e-10, true},
        {max + 1e-8, false},
        {min - 1e-8, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        tempo.value = c.value;
        EXPECT_EQ(parametersInRange(model), c.inRange) << c.value;
    }

    model.paramOrder.insert(model.paramOrder.begin(), "knobGone");
    // The last case left infinity in the tempo, which would fail the check whatever the unknown id
    // does.
    tempo.value = max;
    EXPECT_TRUE(parametersInRange(model)) << "an id without a parameter is passed over";
}

}  // namespace
}  // namespace lr8::gui
