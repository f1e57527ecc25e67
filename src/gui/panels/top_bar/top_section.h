#pragma once

#include <array>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/section.h"
#include "gui/panels/top_bar/level_meters.h"
#include "gui/panels/top_bar/master_knob.h"
#include "gui/panels/top_bar/slot_pill.h"

namespace lr8::app {
struct Slot;
}

namespace lr8::gui {

// The bar at the top of the page: the four slot pills and the DRUMS pill
// with a volume under each, the master knob, the output level and audio load
// meters, PANIC and ABOUT, and the CONNECT MIDI, CLEAR and FILE buttons it
// takes over from the global controls. Message thread.
class TopSection : public Section {
public:
    static constexpr int kHeight = 128;
    static constexpr int kDrums = 4;  // the drag index of the DRUMS pill

    explicit TopSection(ViewContext* context);
    ~TopSection() override;

    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return kHeight; }

    // Shows the global controls' three buttons in the bar as pictures.
    void adoptGlobalButtons(juce::Button& connectMidi, juce::Button& clear, juce::Button& file);
    // Opens the About dialog, or brings the open one to the front.
    void openAbout();
    juce::Component* aboutWindow() const { return aboutDialog.getComponent(); }
    // What the page's 30 Hz pass does after its refresh: move the meters
    // and repaint what changed.
    void tickMeters();
    const MeterValues& meters() const { return shown; }
    // The line between the buttons and the pills: what plays, or, as a
    // trouble, what of the work is not kept.
    void showNotice(const juce::String& text, bool trouble);
    const juce::String& notice() const { return noticeText; }
    bool noticeIsTrouble() const { return noticeTrouble; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Drag-out of a slot's MIDI (0..3) or the drums' (kDrums) from a pill.
    std::function<void(int, juce::Component&)> onDragSlot;

    static juce::String slotPillTooltip();
    static juce::String drumsPillTooltip();

    SlotPill drumsPill{false};
    juce::Slider drumsVolume;
    std::array<juce::Slider, 4> slotVolumes;
    std::array<SlotPill, 4> slotPills;
    Btn panic{"PANIC"};
    Btn about{"ABOUT"};
    MasterKnob master;

private:
    struct Adopted {
        juce::Button* connectMidi = nullptr;
        juce::Button* clear = nullptr;
        juce::Button* file = nullptr;
    };
    struct MeterWidths {
        int level = -1, hold = -1, load = -1;
    };

    void buildPills();
    void buildSliders();
    void refreshSlotPill(SlotPill& pill, const app::Slot& slot, bool isActive);
    void refreshDrums(const app::Lyrane& model);
    void refreshMaster(const app::Lyrane& model);
    void repaintMeter(juce::Rectangle<float> meter);

    Adopted adopted;
    juce::Component::SafePointer<juce::Component> aboutDialog;
    bool masterUpdating = false;
    juce::Rectangle<int> masterTextArea;
    juce::Rectangle<float> levelMeter, loadMeter;
    MeterValues shown;
    MeterWidths widths;
    juce::String noticeText;
    bool noticeTrouble = false;
};

}  // namespace lr8::gui
