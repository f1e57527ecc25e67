#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/page/lyrane_view.h"
#include "gui/support/view_fixture.h"

namespace lr8::test {

// Where, in the page's window, the controls the window tests click are, and
// a spot of plain page (left of the column: no control, no tip): from the
// page's own layout.
struct PageSpots {
    juce::Point<int> file;
    juce::Point<int> connectMidi;
    juce::Point<int> about;
    juce::Point<int> evolveMenu;
    juce::Point<int> clockDivision;
    juce::Point<int> plain;
    juce::Point<int> captured;  // the sequencer's CAPTURED set
    juce::Point<int> rec;       // the sequencer's REC
    juce::Point<int> panic;
};

inline PageSpots pageSpots() {
    gui::ViewFixture fixture;
    gui::LyraneView view(
        fixture.host.get(), &fixture.hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; },
        [] { return juce::String(); });
    const auto centre = [&view](juce::Component& c) { return view.getLocalArea(&c, c.getLocalBounds()).getCentre(); };
    return {centre(view.getGlobalControls().file),      centre(view.getGlobalControls().connectMidi),
            centre(view.getTopSection().about),         centre(view.getSeqSection().evolveMenu),
            centre(view.getSeqSection().clockDivision), {view.getColumn().getX() / 2, 600},
            centre(view.getSeqSection().setButtons[1]), centre(view.getSeqSection().rec),
            centre(view.getTopSection().panic)};
}

}  // namespace lr8::test
