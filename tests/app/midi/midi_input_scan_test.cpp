/*
 * Each table row gives the inputs present and those already subscribed, and scanMidiInputs must
 * return the difference both ways.
 */
#include "app/midi/midi_input_scan.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(MidiInputScan, SubscribesNewInputsAndDropsGoneOnesOnly) {
    using Ids = std::vector<juce::String>;
    struct Case {
        const char* what;
        juce::StringArray present;
        std::set<juce::String> subscribed;
        Ids added, gone;
    };
    const Case cases[] = {
        {"first scan", {"kbd", "pads"}, {}, {"kbd", "pads"}, {}},
        {"nothing changed", {"kbd", "pads"}, {"kbd", "pads"}, {}, {}},
        {"unplugged", {"pads"}, {"kbd", "pads"}, {}, {"kbd"}},
        {"plugged in again", {"kbd", "pads"}, {"pads"}, {"kbd"}, {}},
        {"swapped", {"new"}, {"old"}, {"new"}, {"old"}},
    };
    // The vectors compare in order, so the first scan must add kbd before pads. EXPECT lets later
    // rows run after a failure, and c.what names the row.
    for (const Case& c : cases) {
        const MidiInputChanges changes = scanMidiInputs(c.present, c.subscribed);
        EXPECT_EQ(changes.added, c.added) << c.what;
        EXPECT_EQ(changes.gone, c.gone) << c.what;
    }
}

}  // namespace
}  // namespace lr8::app
