#include <memory>

#include "gui/look/lyrane_light.h"
#include "gui/self_test_flag.h"
#include "gui/sequencer/editors/energy_editor.h"

namespace lr8::gui {

namespace {

// The self-test's call-out: the script never clicks or types outside it, so
// any attempt at input elsewhere comes from the window system (a configure
// event of the main window, read late after the window was resized, counts
// as one) and must not close the editor under test. Closing it is left to
// the step that dismisses it.
class ScriptedCallOut : public juce::CallOutBox {
public:
    using juce::CallOutBox::CallOutBox;
    void inputAttemptWhenModal() override {}
};

// Owns a call-out box built at once and its editor for as long as the modal
// manager keeps the box modal; the manager deletes the holder when the box
// leaves the modal state, which deletes both.
class Holder : public juce::ModalComponentManager::Callback {
public:
    Holder(std::unique_ptr<EnergyEditor> content, juce::Rectangle<int> anchor)
        : editor(std::move(content)), box(std::make_unique<ScriptedCallOut>(*editor, anchor, nullptr)) {
        box->setLookAndFeel(&lightLook());
    }
    ~Holder() override {
        box = nullptr;  // the box lets go of the editor before it is deleted
        editor = nullptr;
    }
    void modalStateFinished(int) override {}
    juce::CallOutBox& callOut() { return *box; }

private:
    std::unique_ptr<EnergyEditor> editor;
    std::unique_ptr<juce::CallOutBox> box;
};

}  // namespace

juce::Component::SafePointer<EnergyEditor> openEnergyCurves(ViewContext* context, juce::Component& anchor) {
    auto editor = std::make_unique<EnergyEditor>(context);
    juce::Component::SafePointer<EnergyEditor> pointer(editor.get());
    const juce::Rectangle<int> target = anchor.getScreenBounds();
    if (!selfTestRunning.load()) {
        juce::CallOutBox& box = juce::CallOutBox::launchAsynchronously(std::move(editor), target, nullptr);
        box.setLookAndFeel(&lightLook());
        return pointer;
    }
    auto* holder = new Holder(std::move(editor), target);
    juce::CallOutBox& box = holder->callOut();
    box.setVisible(true);
    box.enterModalState(true, holder);  // the holder, not the manager, owns the box
    return pointer;
}

}  // namespace lr8::gui
