#pragma once

// What the window tests of the real program see of the display: the windows
// shown beside the page (menus, boxes, choosers, call-outs), their bounds and
// titles, the screen's pixels, and where the keyboard goes; with the helpers
// that drive it as a user does (xdotool) and wait for a condition. Header-only:
// only the window tests use it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "app/poll_pace.h"
#include "app/x_image.h"

namespace lr8::test {

inline bool xdotool(const std::string& words) { return std::system(("xdotool " + words).c_str()) == 0; }

// Something done on the display as a user does it; false when it could not be.
using Action = std::function<bool()>;

inline Action words(const std::string& xdotoolWords) {
    return [xdotoolWords] { return xdotool(xdotoolWords); };
}

// The actions one after the other, up to the first that could not be done.
inline Action inTurn(std::vector<Action> actions) {
    return [actions] {
        for (const Action& action : actions)
            if (!action()) return false;
        return true;
    };
}

// The framework's name for a popup menu's window.
inline const juce::String kMenuWindow = "menu";

// Whether `done` came true within `limitMs`, asked at the pace of pollPause.
inline bool waitFor(const std::function<bool()>& done, int limitMs) {
    const auto from = std::chrono::steady_clock::now();
    const auto until = from + std::chrono::milliseconds(limitMs);
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > until) return false;
        std::this_thread::sleep_for(pollPause(now - from));
    }
    return true;
}

class Screen {
public:
    explicit Screen(Display* display) : display(display), root(DefaultRootWindow(display)) {}

    juce::Image grab(juce::Rectangle<int> area) const { return readXImage(display, root, area); }

    juce::Image grabAll() const { return grab(bounds(root)); }

    // The shown top-level windows other than the page: menus, boxes, choosers.
    std::vector<Window> others(Window page) const {
        std::vector<Window> shown;
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return shown;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (children[i] != page && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return shown;
    }

    // Whether a shown window other than the page has this title (any one,
    // without a title asked for).
    bool shows(Window page, const std::optional<juce::String>& title) const {
        for (Window w : others(page))
            if (!title || this->title(w) == *title) return true;
        return false;
    }

    juce::Rectangle<int> bounds(Window window) const {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    juce::String title(Window window) const {
        XTextProperty name{};
        juce::String text;
        if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
            text = juce::String::fromUTF8(reinterpret_cast<const char*>(name.value), static_cast<int>(name.nitems));
            XFree(name.value);
        }
        return text;
    }

    // The window the display sends key presses to.
    Window keyboardFocus() const {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }

protected:
    Display* display;
    Window root;
};

}  // namespace lr8::test
