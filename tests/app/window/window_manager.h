#pragma once

// A window manager on the test's display, as every desktop has one (openbox,
// with its own default settings, not the user's), and what the window tests
// see of the windows it manages: their frames in stacking order, the window
// a box says it belongs to, where the keyboard goes. Header-only: only the
// window tests use it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "app/window/desktop_windows.h"
#include "gui/support/test_display.h"

extern char** environ;

namespace lr8::test {

class WindowManager {
public:
    static constexpr int kReadyMs = 20000;

    // Starts it with its settings looked for in `scratch` (where there are
    // none: it takes its defaults) and waits until it manages the screen.
    explicit WindowManager(const juce::File& scratch) : display(connectToTestDisplay()) {
        if (display == nullptr) return;
        std::vector<std::string> environment{"XDG_CONFIG_HOME=" + scratch.getFullPathName().toStdString()};
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::string(*variable).rfind("XDG_CONFIG_HOME=", 0) != 0) environment.emplace_back(*variable);
        std::vector<char*> environmentPointers;
        for (auto& e : environment) environmentPointers.push_back(e.data());
        environmentPointers.push_back(nullptr);
        std::string program = "openbox", noSession = "--sm-disable";
        char* argv[] = {program.data(), noSession.data(), nullptr};
        if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environmentPointers.data()) != 0) pid = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyMs);
        while (pid > 0 && !managing() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    ~WindowManager() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (display != nullptr) XCloseDisplay(display);
    }

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it has taken the screen (it names itself on the root window).
    bool managing() const {
        if (display == nullptr || pid <= 0) return false;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                              &format, &count, &after, &data) == Success &&
                           count == 1;
        if (data != nullptr) XFree(data);
        return named;
    }

private:
    Display* display;
    pid_t pid = -1;
};

// The windows of a managed desktop as the tests see them.
class ManagedWindows : public Screen {
public:
    explicit ManagedWindows(Display* display) : Screen(display) {}

    // The shown window with this title, if any (a program's own window, inside
    // the frame the manager put round it).
    std::optional<Window> titled(const juce::String& title) const { return find(root, title); }

    // The frame round a program's window: its ancestor just below the root.
    Window frameOf(Window window) const {
        for (;;) {
            Window rootReturn = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return window;
            if (children != nullptr) XFree(children);
            if (parent == root || parent == None) return window;
            window = parent;
        }
    }

    // Whether `upper`'s frame lies above `lower`'s on the screen.
    bool above(Window upper, Window lower) const {
        const std::vector<Window> order = stacking();
        const auto at = [&order](Window w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
        return at(frameOf(upper)) > at(frameOf(lower));
    }

    // The window `window` says it belongs to (none when it says nothing).
    Window ownerOf(Window window) const {
        Window owner = None;
        return XGetTransientForHint(display, window, &owner) != 0 ? owner : None;
    }

    // Whether `window` stops moving within `limitMs`: unchanged bounds at
    // `stillPolls` looks in a row. The tests click on it then.
    bool staysPut(Window window, int limitMs, int stillPolls = 6) const {
        juce::Rectangle<int> last;
        int still = 0;
        return waitFor(
            [&] {
                const juce::Rectangle<int> now = bounds(window);
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= stillPolls;
            },
            limitMs);
    }

    // Whether the keyboard goes to `window` or a window inside it.
    bool hasKeyboard(Window window) const {
        for (Window focus = keyboardFocus(); focus != None && focus != PointerRoot; focus = parentOf(focus))
            if (focus == window) return true;
        return false;
    }

private:
    // The root's children, bottom first.
    std::vector<Window> stacking() const {
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return order;
        order.assign(children, children + count);
        if (children != nullptr) XFree(children);
        return order;
    }

    Window parentOf(Window window) const {
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return None;
        if (children != nullptr) XFree(children);
        return parent == root ? None : parent;
    }

    std::optional<Window> find(Window window, const juce::String& title) const {
        XWindowAttributes attributes;
        if (this->title(window) == title && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return window;
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) found = find(children[i], title);
        if (children != nullptr) XFree(children);
        return found;
    }
};

}  // namespace lr8::test
