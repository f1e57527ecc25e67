#include "gui/kit/box_owner.h"

#include <utility>

// The framework declares its X window system and lock only when asked to.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

#if JUCE_LINUX || JUCE_BSD
namespace {

// The main window, and the call the watch stands in; the framework makes
// that call from the message thread only.
juce::Component::SafePointer<juce::Component> owner;
juce::X11Symbols::XMapWindow replacedMap = nullptr;

// The window of ours that `window` is, if any.
juce::ComponentPeer* peerOf(::Window window) {
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;) {
        juce::ComponentPeer* peer = juce::ComponentPeer::getPeer(i);
        if (reinterpret_cast<::Window>(peer->getNativeHandle()) == window) return peer;
    }
    return nullptr;
}

// The "no input" model of the window manager's rules: the window asks for
// no keys (its hints) and takes none when offered (no WM_TAKE_FOCUS), so the
// manager leaves the keys where they are as it shows the window and as it is
// clicked. It still closes.
void takeNoKeys(::Display* display, ::Window window) {
    auto* x = juce::X11Symbols::getInstance();
    if (auto* hints = x->xAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = False;
        hints->initial_state = NormalState;
        x->xSetWMHints(display, window, hints);
        x->xFree(hints);
    }
    const ::Atom protocols = x->xInternAtom(display, "WM_PROTOCOLS", False);
    const ::Atom closes = x->xInternAtom(display, "WM_DELETE_WINDOW", False);
    x->xChangeProperty(display, window, protocols, XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(&closes), 1);
}

void markAsTheMainWindows(::Display* display, ::Window window) {
    if (owner == nullptr || owner->getPeer() == nullptr) return;
    const auto main = reinterpret_cast<::Window>(owner->getPeer()->getNativeHandle());
    juce::ComponentPeer* peer = peerOf(window);
    // Not a window of ours (a child the framework keeps inside one), the
    // main window itself, or one the manager never places.
    if (peer == nullptr || window == main || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
        return;
    juce::X11Symbols::getInstance()->xChangeProperty(display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32,
                                                     PropModeReplace, reinterpret_cast<const unsigned char*>(&main), 1);
    if (peer->getComponent().getProperties()[kTakesNoKeysProperty]) takeNoKeys(display, window);
}

void mapAsTheMainWindows(::Display* display, ::Window window) {
    markAsTheMainWindows(display, window);
    replacedMap(display, window);
}

}  // namespace
#endif

BoxOwner::BoxOwner([[maybe_unused]] juce::Component& mainWindow) {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (replacedMap != nullptr || windowing == nullptr || windowing->getDisplay() == nullptr) return;
    owner = &mainWindow;
    // The framework calls the X library through its table of the library's
    // functions, whose entries are open to change.
    replacedMap = std::exchange(juce::X11Symbols::getInstance()->xMapWindow, mapAsTheMainWindows);
    installed = true;
#endif
}

BoxOwner::~BoxOwner() {
#if JUCE_LINUX || JUCE_BSD
    if (!installed) return;
    juce::X11Symbols::getInstance()->xMapWindow = std::exchange(replacedMap, nullptr);
    owner = nullptr;
#endif
}

}  // namespace lr8::gui
