#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/section.h"

namespace lr8::gui {

// The controls that act on the whole instrument: CONNECT MIDI, CLEAR and
// FILE (the top section shows them in its bar) and the pitch-bend and
// mod-wheel sliders (the page shows them beside the keyboard). It takes no
// strip of the page itself; it stays a section so that the refresh pass
// keeps the sliders with the model. Message thread.
class GlobalControls : public Section {
public:
    explicit GlobalControls(ViewContext* context);
    ~GlobalControls() override;

    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return 0; }

    // Opens the "Audio / MIDI" dialog; CONNECT MIDI shows its on state while
    // it exists. Nothing happens without a device manager.
    void openMidiSetup();
    juce::Component* midiSetupWindow() const { return dialog.getComponent(); }

    std::function<void()> onClear;  // the page toggles the clear menu
    std::function<void()> onFile;   // the page shows the File menu

    Btn connectMidi{"CONNECT MIDI"};
    Btn clear{"CLEAR"};
    Btn file{"FILE"};
    juce::Slider pitchBend, modWheel;

private:
    // Tells the controls when the dialog window goes away.
    struct Watch : juce::ComponentListener {
        std::function<void()> gone;
        void componentBeingDeleted(juce::Component&) override {
            if (gone) gone();
        }
    };

    void setParam(const char* id, double value);

    bool updating = false;
    Watch watch;
    juce::Component::SafePointer<juce::Component> dialog;
};

}  // namespace lr8::gui
