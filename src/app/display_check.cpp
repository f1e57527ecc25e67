/*
 * Tests the X display by opening a connection and closing it at once; failure yields a message
 * naming the display tried.
 */
#include "app/display_check.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace lr8::app {

namespace {
constexpr const char* kFallbackDisplay = ":0.0";
}  // namespace

std::optional<std::string> missingDisplayLine() {
    const char* variable = std::getenv("DISPLAY");
    // An empty DISPLAY counts as not set, for the fallback and the message alike.
    const bool set = variable != nullptr && *variable != '\0';
    const std::string name = set ? variable : kFallbackDisplay;
    if (Display* display = XOpenDisplay(name.c_str())) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    return "Lyrane 8 could not open the X display \"" + name + "\"" + (set ? "" : " (DISPLAY is not set)") +
           ": start it from a desktop session, or set DISPLAY to a running display";
}

}  // namespace lr8::app
