#pragma once

// The framework's X declarations are asked for where the watch is made, so
// its header is not included here.
namespace juce {
class Component;
}

namespace lr8::gui {

// Makes every box, dialog and chooser of ours belong to the main window in
// the window manager's eyes: the manager then keeps it above the main window,
// raises and lowers them together and does not leave it behind when the main
// window is activated. Every window of ours that the manager places is
// marked, just before it first shows, as the main window's (WM_TRANSIENT_FOR):
// the framework shows each through the same call on its display connection,
// and the watch stands in that call. A box added later needs nothing of its
// own. Menus, tips and call-outs, which the manager never places, are left
// alone. One at a time; message thread, once the main window is on the
// desktop; it does nothing where the desktop is not X.
// A window whose component carries this property (true) is never handed
// the keys by the window manager, which it is told as the window first shows:
// a notice that must not take them from the page the musician plays.
inline constexpr const char* kTakesNoKeysProperty = "lr8TakesNoKeys";

class BoxOwner {
public:
    explicit BoxOwner(juce::Component& mainWindow);
    ~BoxOwner();
    BoxOwner(const BoxOwner&) = delete;
    BoxOwner& operator=(const BoxOwner&) = delete;

    // Whether windows are watched (an X display was open and nothing else
    // watched them).
    bool watching() const { return installed; }

private:
    bool installed = false;
};

}  // namespace lr8::gui
