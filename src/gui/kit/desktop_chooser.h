#pragma once

#include <juce_core/juce_core.h>

namespace lr8::gui {

// Whether the desktop has a file chooser the framework shows as the native
// one (zenity or kdialog on the search path), asked once. The framework's
// own check runs `which` as a child process, and a child forked from the
// running program write-protects all of its memory: the audio threads then
// take a fault on every page they write, and a chooser's first opening made
// callbacks overrun. This looks at the search path and starts nothing.
// Message thread.
bool desktopChooserInstalled();

// The same for a search path of folders joined by ':'.
bool desktopChooserOnSearchPath(const juce::String& searchPath);

}  // namespace lr8::gui
