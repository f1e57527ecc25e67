/*
 * Builds an application and its view context for one editor, and plays mouse gestures by calling a
 * component's mouse handlers directly, on the caller's thread and without waiting on a message
 * loop. Positions are in the target component's own coordinates.
 */
#pragma once

#include <memory>
#include <mutex>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/view_context.h"
#include "mix/audio_engine.h"
#include "session/runtime_host.h"

namespace lr8::test {

// One editor on a real application object whose runtime host never starts.
struct EditorHarness {
    juce::ScopedJuceInitialiser_GUI juce;
    // Declared before the host, which takes its address, and so destroyed after it.
    gui::DirtyHooks hooks;
    app::RuntimeHost host{std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks};
    gui::ViewContext context = [this] {
        gui::ViewContext c;
        c.core = &host;
        c.hooks = &hooks;
        return c;
    }();

    app::Lyrane& model() { return *host.app; }
    template <typename Call>
    void locked(Call&& call) {
        // The mutex is recursive, so the call may lock the model again on this thread.
        const std::lock_guard<std::recursive_mutex> lock(model().lock);
        call(model());
    }
};

inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods,
                                   juce::Point<float> downAt, int clicks, bool dragged) {
    const juce::Time now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &target, &target, now,
            downAt, now, clicks, dragged};
}

inline void simulateClick(juce::Component& target, juce::Point<float> at, bool right = false, bool twice = false) {
    const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    // A double click sends one press already counted as 2, not two separate clicks.
    const juce::MouseEvent press = mouseEvent(target, at, button, at, twice ? 2 : 1, false);
    target.mouseDown(press);
    if (twice) target.mouseDoubleClick(press);
    target.mouseUp(mouseEvent(target, at, {}, at, 1, false));
}

inline void simulateDrag(juce::Component& target, juce::Point<float> from, juce::Point<float> to) {
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    target.mouseDown(mouseEvent(target, from, left, from, 1, false));
    // From 0 to 40 the drags land on 10, 20, 30 and 40, so the last is at the release point.
    for (int k = 1; k <= 4; ++k) {
        target.mouseDrag(mouseEvent(target, from + (to - from) * (k * 0.25f), left, from, 1, true));
    }
    target.mouseUp(mouseEvent(target, to, {}, from, 1, true));
}

}  // namespace lr8::test
