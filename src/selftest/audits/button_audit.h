#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "selftest/self_test_runner.h"

namespace lr8::app {
class Lyrane;
}

// Every button of the window pressed, the panels refreshed after each press,
// and then no parameter out of its range. Buttons that would open a file
// chooser, a device dialog, the clear menu or the About window are left
// alone; the environment variable LR8_AUDIT_ONLY narrows the audit to the
// buttons whose tooltip names its value, so one button's action can be
// exercised on its own. Message thread.
namespace lr8::gui {

// The environment variable's value; empty when it is not set.
juce::String buttonAuditFilter();

// Whether the audit leaves the button alone for what it says: a skip text,
// a text button about export or import, a risky tooltip (files, the project,
// MIDI, the audio device, clearing) while no filter is set, or a filter that
// a risky or filtered button's tooltip does not name.
bool auditSkips(juce::Button& button, const juce::String& filter);

// Presses every button of the list that still exists, shows, is enabled and
// is not skipped, by its on-click function, in `passes` passes; after each
// press closes every open popup menu and calls `refresh`. Returns the number
// of presses.
unsigned pressButtons(const std::vector<juce::Component::SafePointer<juce::Button>>& buttons, int passes,
                      const juce::String& filter, const std::function<void()>& refresh);

// Every parameter of the model, in the order of its ids, finite and within
// its range give or take 1e-9; ids that no longer find one are passed over.
// Model lock held.
bool parametersInRange(const app::Lyrane& model);

namespace steps {
// The audit on the main view: two passes, or one filtered pass; a picture of
// the page after it; with no filter the Audio / MIDI dialog is left open.
juce::String everyButtonPressed(SelfTestRunner& runner);
}  // namespace steps

}  // namespace lr8::gui
