#pragma once

#include <mutex>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/section.h"
#include "selftest/self_test_runner.h"
#include "session/lyrane.h"

namespace lr8::gui {

// A step's check: performs the step on the runner's view and judges it.
using StepCheck = juce::String (*)(SelfTestRunner&);

// A step that acts on what an earlier step leaves defers while that is
// missing (the earlier step failed or did not run): "DEFERRED: waits for " +
// what it needs.
juce::String waitsFor(const juce::String& earlier);

// A flag in a failure text: "1" or "0".
inline juce::String flagText(bool value) { return value ? "1" : "0"; }

// Presses a button the way the script does: its click callback, directly.
// Only a press a user could make: when the button or a component above it is
// hidden, or the button is disabled, the step fails (StepFailure) with a text
// naming the button. (The framework's showing test would also ask for a
// window on the desktop, which the headless test stages have not.) False
// when it has no callback.
bool press(juce::Button& button);

// A user's click in the middle of a button, handed to its own mouse handlers
// (where press() calls its callback): what trying a dimmed button does,
// which the button ignores.
void clickMiddleOf(juce::Button& button);

// Presses the visible button named `name` under `root`. Buttons are named
// after the caption they are made with, which stays when a picture or a fold
// mark takes the place of their text. When no button of that name is
// visible, or it is disabled, the step fails (StepFailure) naming it. False
// when it has no callback.
bool pressNamed(juce::Component& root, const juce::String& name);

// Reads or changes the model under its lock, released before the step goes on.
template <typename Access>
auto withModel(SelfTestRunner& runner, Access&& access) {
    app::Lyrane& model = runner.model();
    const std::lock_guard<app::ModelLock> lock(model.lock);
    return std::forward<Access>(access)(model);
}

// Steps that act on what the phrase step left (its notes, captured by the
// fold-outs, and the places it saved) defer until it ran. Empty when it did.
juce::String waitForPhrase(const SelfTestRunner& runner);

// A picture of `area` of a section (its own coordinates; all of it when the
// area is empty) as the page shows it. The page lays hosts of the section
// (the sets area, the fold-outs) over it as siblings, so the page is drawn
// over the section's place rather than the section alone.
void snapshotOnPage(SelfTestRunner& runner, const juce::String& name, juce::Component& section,
                    juce::Rectangle<int> area = {});

// Raises the page's dirty flag and edit count, as a view does after it
// changed the model.
void raiseDirty(SelfTestRunner& runner);

// Whether the player has a position and runs.
bool transportRunning(const app::Lyrane& model);

// A verdict in a failure text: "ok" or "no".
inline juce::String verdictText(bool ok) { return ok ? "ok" : "no"; }

// Refreshes a section from the model, dirty, as the page's pass does.
void refreshSection(SelfTestRunner& runner, Section& section);
// The same for every section of the page's refresh list, under one lock.
void refreshEverySection(SelfTestRunner& runner);

}  // namespace lr8::gui
