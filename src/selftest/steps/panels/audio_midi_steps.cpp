/*
 * Presses CONNECT MIDI, and in a second step inspects the first dialog window on the desktop: it
 * must have a RESCAN button and no Bluetooth MIDI button. The second step opens nothing itself, so
 * it has to follow the first.
 */
#include "selftest/steps/panels/audio_midi_steps.h"

#include <memory>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui::steps {

namespace {
juce::DialogWindow* firstDialogOnDesktop() {
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i))) return dialog;
    return nullptr;
}
}  // namespace

juce::String connectMidi(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    pressNamed(view, "CONNECT MIDI");
    return {};
}

juce::String audioMidiSetup(SelfTestRunner& runner) {
    // Owning the dialog closes it on every return, so it can't be found again by a later search.
    const std::unique_ptr<juce::DialogWindow> dialog(firstDialogOnDesktop());
    if (dialog == nullptr) return "no dialog";
    runner.snapshot("midi_setup.png", *dialog);
    const bool bluetooth = findTextButton(*dialog, "Bluetooth MIDI") != nullptr;
    const bool rescan = findTextButton(*dialog, "RESCAN") != nullptr;
    if (bluetooth) return "Bluetooth button there";
    return rescan ? juce::String() : juce::String("no RESCAN");
}

}  // namespace lr8::gui::steps
