#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view_context.h"

namespace lr8::app {

// The window's content until the main view exists: the program's name, the
// audio device in use and the last MIDI message, refreshed a few times a
// second.
class PlainView : public juce::Component, private juce::Timer {
public:
    static constexpr int kWidth = 917;
    static constexpr int kHeight = 700;
    static constexpr int kRefreshHz = 10;

    explicit PlainView(const gui::ViewContext& context);
    ~PlainView() override;

    void paint(juce::Graphics& g) override;

    // What the view shows under the name, one line each.
    juce::String deviceLine() const;
    juce::String midiLine() const;

private:
    void timerCallback() override;

    const gui::ViewContext context;
    juce::String shownDevice, shownMidi;
};

}  // namespace lr8::app
