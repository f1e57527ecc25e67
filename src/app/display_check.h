#pragma once

#include <optional>
#include <string>

namespace lr8::app {

// The X display the window would open on: $DISPLAY, or ":0.0" when it is not
// set (the framework's own fallback). When no connection to it can be made,
// the one line to print on standard error: which display, and what to do.
// Called before any window code runs: without a display that code crashes.
std::optional<std::string> missingDisplayLine();

}  // namespace lr8::app
