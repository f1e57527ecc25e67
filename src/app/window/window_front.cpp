#include "app/window/window_front.h"

#include <X11/Xlib.h>

namespace lr8::app {

void bringToFront(juce::Component& window) {
    if (auto* peer = window.getPeer(); peer != nullptr && peer->isMinimised()) peer->setMinimised(false);
    window.setVisible(true);
    window.toFront(true);
    auto* peer = window.getPeer();
    if (peer == nullptr) return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const auto handle = reinterpret_cast<Window>(peer->getNativeHandle());
    XRaiseWindow(display, handle);
    // Focus on a window that is not viewable is an error: only a shown one.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, handle, &attributes) != 0 && attributes.map_state == IsViewable)
        XSetInputFocus(display, handle, RevertToParent, CurrentTime);
    XCloseDisplay(display);
}

}  // namespace lr8::app
