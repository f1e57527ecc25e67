#include "gui/page/true_key_repeats.h"

// The framework declares its X window system and lock only when asked to.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

bool askForTrueKeyRepeats() {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing == nullptr || windowing->getDisplay() == nullptr) return false;
    // The framework loads the X library at run time; the keyboard extension's
    // call is reached the same way, so a display without it simply says no.
    juce::DynamicLibrary x11("libX11.so.6");
    using SetDetectableAutoRepeat = int (*)(::Display*, int, int*);
    auto* setDetectable = reinterpret_cast<SetDetectableAutoRepeat>(x11.getFunction("XkbSetDetectableAutoRepeat"));
    if (setDetectable == nullptr) return false;
    int supported = 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return setDetectable(windowing->getDisplay(), 1, &supported) != 0 && supported != 0;
#else
    return true;
#endif
}

}  // namespace lr8::gui
