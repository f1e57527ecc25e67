#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A bubble beside `near` telling the user that REC records into ORIGINAL. It
// stays 2600 ms (a click removes it early) and deletes itself.
void showRecHint(juce::Component& near);

// Deletes every hint still on the desktop, for a quit that comes before
// they expire. Message thread.
void closeRecHints();

}  // namespace lr8::gui
