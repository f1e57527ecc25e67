#include "gui/page/display_keys.h"

#include <array>

#include "gui/page/x_waiting_events.h"

// The framework declares its X window system and lock only when asked to.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

namespace {
bool everyKeyDown(int) { return true; }
}  // namespace

KeyTest keysDownOnDisplay() {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing == nullptr || windowing->getDisplay() == nullptr) return everyKeyDown;
    // The framework loads the X library at run time and has no entry for the
    // key map's request; it is reached the same way.
    using QueryKeymap = int (*)(::Display*, char*);
    static juce::DynamicLibrary x11("libX11.so.6");
    static const auto queryKeymap = reinterpret_cast<QueryKeymap>(x11.getFunction("XQueryKeymap"));
    if (queryKeymap == nullptr) return everyKeyDown;
    ::Display* display = windowing->getDisplay();
    // One bit per key of the keyboard, by the display's key number.
    std::array<char, 32> down{};
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        queryKeymap(display, down.data());
    }
    // The events the display sent before its answer (a key's last repeat,
    // its release) are in the library's queue now: the framework takes them
    // first, or a repeat still waiting there would come after the answer had
    // ended its note, and start another.
    takeWaitingXEvents();
    return [display, down](int keyCode) {
        // The note keys' codes are Latin-1 characters, each its own key symbol.
        if (keyCode <= 0 || keyCode > 0xff) return true;
        int key = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            key = juce::X11Symbols::getInstance()->xKeysymToKeycode(display, static_cast<KeySym>(keyCode));
        }
        if (key <= 0) return true;
        return (down[static_cast<std::size_t>(key >> 3)] & (1 << (key & 7))) != 0;
    };
#else
    return everyKeyDown;
#endif
}

}  // namespace lr8::gui
