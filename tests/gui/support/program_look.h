#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/lyrane_look.h"

namespace lr8::gui {

// While it lives, text is drawn in the program's fonts: fonts find their
// typeface through the default look-and-feel, so a picture test installs the
// program's look as the default and drops typefaces cached before.
class ProgramLook {
public:
    ProgramLook() {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        juce::Typeface::clearTypefaceCache();
    }
    ~ProgramLook() {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        juce::Typeface::clearTypefaceCache();
    }
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

private:
    LyraneLook look;
};

}  // namespace lr8::gui
