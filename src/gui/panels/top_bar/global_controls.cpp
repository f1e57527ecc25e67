/*
 * Wires the buttons and sliders that drive the instrument as a whole. A slider move goes through
 * setParam to the model; refresh brings model values back into the sliders with the updating flag
 * set, so that they do not echo. CLEAR and FILE just call hooks that the page may set, and CONNECT
 * MIDI opens a dialog that the section tracks through a safe pointer and a listener.
 */
#include "gui/panels/top_bar/global_controls.h"

#include "gui/kit/model_access.h"
#include "gui/look/palette.h"
#include "gui/overlays/dialog_launch.h"
#include "gui/overlays/midi_setup.h"

namespace lr8::gui {

namespace {
constexpr const char* kPitchBendId = "knobPitchBend";
constexpr const char* kModWheelId = "knobModWheel";
const juce::Identifier kAutoId{"autoId"};
const juce::Colour kDialogBackground = Light::white;
}  // namespace

GlobalControls::GlobalControls(ViewContext* context) : Section(context) {
    connectMidi.setTooltip("Audio output and MIDI inputs (every MIDI input is switched on by itself when it appears)");
    clear.setTooltip(
        "Clear: pick what goes back to the factory set-up (patterns, sound, drums, automation -- or everything)");
    file.setTooltip(
        "The project: New, Open, Save, Save As, Open Recent, Export / Import MIDI (the work is also kept for you "
        "between starts)");
    connectMidi.onClick = [this] { openMidiSetup(); };
    clear.onClick = [this] {
        if (onClear) onClear();
    };
    file.onClick = [this] {
        if (onFile) onFile();
    };

    for (juce::Slider* slider : {&pitchBend, &modWheel}) {
        slider->setSliderStyle(juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    }
    // An interval of 0.0 leaves the slider continuous instead of stepped.
    pitchBend.setRange(-1.0, 1.0, 0.0);
    pitchBend.setValue(0.0, juce::dontSendNotification);
    pitchBend.getProperties().set(kAutoId, kPitchBendId);
    pitchBend.setTooltip("Pitch bend (springs back to the centre)");
    pitchBend.onValueChange = [this] { setParam(kPitchBendId, pitchBend.getValue()); };
    pitchBend.onDragEnd = [this] {
        // The slider is centred silently, so setParam is not called; the model gets its own reset
        // call instead.
        pitchBend.setValue(0.0, juce::dontSendNotification);
        act(*ctx, [](app::Lyrane& model) { model.resetPitchBend(); });
    };

    modWheel.setRange(0.0, 1.0, 0.0);
    modWheel.getProperties().set(kAutoId, kModWheelId);
    modWheel.setTooltip("Mod wheel");
    modWheel.onValueChange = [this] { setParam(kModWheelId, modWheel.getValue()); };
}

GlobalControls::~GlobalControls() {
    // The pointer is already null if the dialog closed earlier. The listener comes off first, or
    // deleting the window would run watch.gone in the middle of this destructor.
    if (juce::Component* window = dialog.getComponent()) {
        window->removeComponentListener(&watch);
        delete window;
    }
}

void GlobalControls::setParam(const char* id, double value) {
    if (updating) return;
    act(*ctx, [id, value](app::Lyrane& model) { model.setParam(id, value); });
}

void GlobalControls::refresh(const app::Lyrane& model, bool) {
    updating = true;
    for (auto [id, slider] : {std::pair{kPitchBendId, &pitchBend}, std::pair{kModWheelId, &modWheel}}) {
        const app::Param* param = model.findParam(id);
        // An id the model does not know leaves its slider alone, and a slider held by the mouse is
        // not pulled from under the drag.
        if (param != nullptr && !slider->isMouseButtonDown() && slider->getValue() != param->value)
            slider->setValue(param->value, juce::dontSendNotification);
    }
    updating = false;
}

void GlobalControls::openMidiSetup() {
    if (ctx->devices == nullptr) return;
    juce::DialogWindow* window =
        launchDialog(std::make_unique<MidiSetup>(ctx), "Audio / MIDI", juce::Colour(kDialogBackground));
    dialog = window;
    if (window == nullptr) return;
    // Runs as the window is being deleted, however it was closed, so the button does not stay lit
    // without a dialog.
    watch.gone = [this] {
        connectMidi.setToggleState(false, juce::dontSendNotification);
        dialog = nullptr;
    };
    window->addComponentListener(&watch);
    connectMidi.setToggleState(true, juce::dontSendNotification);
}

}  // namespace lr8::gui
