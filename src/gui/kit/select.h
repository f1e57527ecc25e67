#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A drop-down list that does not fight the model while the user is choosing:
// while its popup is open, and for a short while after it closed without a
// choice, the owner's refresh leaves the shown item alone.
class Select : public juce::ComboBox {
public:
    // How long after a close without a choice the model's id still waits.
    static constexpr juce::uint32 kSettleMs = 400;

    Select();

    // Owner's refresh: show the model's id, without notification, unless the
    // user is (or just was) choosing.
    void syncSelectedId(int id);
    // The same with the millisecond counter's value given.
    void syncSelectedId(int id, juce::uint32 nowMs);
    void showPopup() override;

    // Called with the chosen item id; never for id 0.
    std::function<void(int)> onSelect;
    bool popupOpened = false;
    juce::uint32 popupClosedAt = 0;  // 0: not yet seen closed
};

}  // namespace lr8::gui
