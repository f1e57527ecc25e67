#pragma once

#include <array>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/slot_settings.h"
#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/plain_knob.h"
#include "gui/view_context.h"
#include "mix/drums/drum_records.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The active slot's chip mode (CHIP, WAVE, ARP and seven knobs with ERA) and
// the drums' (CHIP DRUMS with ERA, BITS and RATE). Each action copies the
// block, changes one field and hands the copy back. The sequencer panel hosts
// it (877 x 170) and refreshes it. Message thread.
class ChipPanel : public juce::Component {
public:
    explicit ChipPanel(ViewContext* context);

    // Model lock held by the caller.
    void refresh(const app::Lyrane& model, bool force = false);

    void paint(juce::Graphics& g) override;
    void resized() override;

    void editChip(const std::function<void(files::ChipSettings&)>& change);
    void editDrumChip(const std::function<void(mix::DrumChip&)>& change);

    Btn chip{"CHIP"};
    std::array<Btn, 5> waves{Btn{"12.5"}, Btn{"25"}, Btn{"50"}, Btn{"TRI"}, Btn{"NOISE"}};
    std::array<Btn, 4> arps{Btn{"OFF"}, Btn{"UP"}, Btn{"DOWN"}, Btn{"UP/DN"}};
    PlainKnob speed, vibrato, bits, rate, steps, width, era;
    Btn chipDrums{"CHIP DRUMS"};
    PlainKnob drumEra, drumBits, drumRate;

    // The top row in its left-to-right order: ERA first.
    std::array<PlainKnob*, 7> slotKnobs();
    std::array<PlainKnob*, 3> drumKnobs();

private:
    ViewContext* const ctx;
};

}  // namespace lr8::gui
