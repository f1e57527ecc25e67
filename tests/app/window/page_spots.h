#pragma once

#include <array>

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
    std::array<juce::Rectangle<int>, 4> slotPills;  // the whole of each
    juce::Point<int> keep;                          // the player section's KEEP
    juce::Point<int> padAside;                      // in the first character pad, away from its middle (its preset)
    juce::Point<int> tempoKnob;                     // the sequencer's tempo knob
};

// A quarter of the way in from a field's top-left corner.
inline juce::Point<int> padAside(juce::Rectangle<int> pad) {
    return pad.getPosition() + juce::Point<int>(pad.getWidth() / 4, pad.getHeight() / 4);
}

inline PageSpots pageSpots() {
    gui::ViewFixture fixture;
    gui::LyraneView view(
        fixture.host.get(), &fixture.hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; },
        [] { return juce::String(); });
    const auto area = [&view](juce::Component& c) { return view.getLocalArea(&c, c.getLocalBounds()); };
    const auto centre = [&area](juce::Component& c) { return area(c).getCentre(); };
    std::array<juce::Rectangle<int>, 4> slotPills;
    for (std::size_t i = 0; i < slotPills.size(); ++i) slotPills[i] = area(view.getTopSection().slotPills[i]);
    return {centre(view.getGlobalControls().file),      centre(view.getGlobalControls().connectMidi),
            centre(view.getTopSection().about),         centre(view.getSeqSection().evolveMenu),
            centre(view.getSeqSection().clockDivision), {view.getColumn().getX() / 2, 600},
            centre(view.getSeqSection().setButtons[1]), centre(view.getSeqSection().rec),
            centre(view.getTopSection().panic),         slotPills,
            centre(view.getPlayerSection().keep),       padAside(area(*view.getPadCard().pads[0])),
            centre(*view.getSeqSection().tempoKnob)};
}

}  // namespace lr8::test
