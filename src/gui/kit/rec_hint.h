#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// What the hint says, and REC's tooltip while a copy is shown.
inline constexpr const char* kRecHintText = "REC records into ORIGINAL: click Original first";

// Marks the component that holds the hints: the page. A hint is drawn as its
// child, on the page's own pixels, not as a window of its own, which a
// desktop without a compositor would draw on a black rectangle and a window
// manager would treat as a window to focus.
void holdRecHints(juce::Component& page);

// A bubble beside `near`, in the page that holds it (else in `near`'s
// window), telling the user that REC records into ORIGINAL. It stays 2600 ms
// (a click removes it early) and deletes itself.
void showRecHint(juce::Component& near);

// Deletes every hint still shown, for a quit that comes before they expire.
// Message thread.
void closeRecHints();

}  // namespace lr8::gui
