#pragma once

namespace lr8::gui {

// Asks the display to report a held key as repeated presses without the
// release X sends before each repeat by default. Returns whether it does
// (always where the system never sends such releases). Message thread only,
// once a window is on the desktop.
bool askForTrueKeyRepeats();

}  // namespace lr8::gui
