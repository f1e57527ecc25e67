#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/label.h"
#include "gui/kit/select.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/memory_button.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The TWIST IT fold-out: its title bar and, while open, the body with the
// controls that twist the CAPTURED pattern in view (the move, the recipe
// families, AMOUNT, the keeping controls, UNDO with the six memories and the
// TRANSFORM tools). It fills the first twist host from (0, 0); its children
// stand at the host's coordinates and it takes no clicks itself.
// Message thread only.
class TwistFoldOut : public juce::Component {
public:
    static constexpr int kWidth = 877;
    static constexpr int kTitleHeight = 20;
    static constexpr int kBodyHeight = 140;
    static constexpr int kFamilies = 3;
    static constexpr int kKeepFlags = 4;
    static constexpr int kMemories = 6;

    explicit TwistFoldOut(ViewContext* context);

    // The panel's refresh, model lock held: brings every control in line with
    // the pattern in view. Every value is compared before it is written, so a
    // pass with nothing changed repaints nothing, dirty or not.
    void refresh(const app::Lyrane& model, bool dirty);

    // The panel mirrors the model's open flag here: the title's state and
    // arrow, and the body shown or hidden (its refresh runs either way).
    void showOpen(bool open);
    bool isOpen() const { return open; }
    // What the host needs: the title alone, or the title and the body.
    int preferredHeight() const { return kTitleHeight + (open ? kBodyHeight : 0); }

    void resized() override;

    // Controls the self-test presses by role (several share a text).
    Btn& titleButton() { return title; }
    Select& presetsSelect() { return presets; }
    Btn& surpriseButton() { return surprise; }
    Btn& slotsButton() { return slots; }
    Btn& familyButton(int family) { return families[static_cast<std::size_t>(family)]; }
    Select& recipeSelect(int family) { return recipes[static_cast<std::size_t>(family)]; }
    juce::Slider& amountSlider() { return amount; }
    Label& amountText() { return amountLabel; }
    Btn& keepFlagButton(int index) { return keepFlags[static_cast<std::size_t>(index)]; }
    Btn& againButton() { return again; }
    Btn& keepButton() { return keep; }
    Btn& resetButton() { return reset; }
    Btn& undoButton() { return undo; }
    Btn& seedButton() { return seed; }
    Label& seedText() { return seedLabel; }
    // memory 0..5 (MEM 1..6)
    Btn& memButton(int memory) { return mems[static_cast<std::size_t>(memory)]; }
    // n 2..4
    Btn& divButton(int n) { return divs[static_cast<std::size_t>(n - 2)]; }
    // n 1..4
    Btn& repeatButton(int n) { return repeats[static_cast<std::size_t>(n - 1)]; }
    juce::Slider& densitySlider() { return density; }
    Label& densityText() { return densityLabel; }
    Btn& densitySeedButton() { return densitySeed; }
    Label& densitySeedText() { return densitySeedLabel; }

private:
    void style();
    void installActions();
    void addInOrder();
    void memoryStateChanged(int memory);
    void refreshFamilies(const app::Lyrane& model, bool canTwist);
    void refreshAmountAndKeep(const app::Lyrane& model, bool canTwist);
    void refreshButtons(const app::Lyrane& model, bool canTwist);
    void refreshTransform(const app::Lyrane& model, bool canTwist);

    ViewContext* context;
    bool open = false;

    Btn title{"TWIST IT"};
    Select presets;
    Btn surprise{"SURPRISE ME"};
    Btn slots{"SLOTS"};
    std::array<Btn, kFamilies> families{Btn{"RHYTHM"}, Btn{"MELODY"}, Btn{"MOTIF"}};
    std::array<Select, kFamilies> recipes;
    juce::Slider amount;
    Label amountLabel{{}, 11.5f, ViewColours::readout, juce::Justification::centred, false};
    std::array<Btn, kKeepFlags> keepFlags{Btn{"PITCH"}, Btn{"CONTOUR"}, Btn{"RANGE"}, Btn{"ENDS"}};
    Btn again{"AGAIN"};
    Btn keep{"KEEP"};
    Btn reset{"RESET"};
    Btn undo{"UNDO"};
    Btn seed{"S"};
    Label seedLabel{{}, 11.0f, ViewColours::readout, juce::Justification::centred, true};
    std::array<MemoryButton, kMemories> mems{MemoryButton{"1"}, MemoryButton{"2"}, MemoryButton{"3"},
                                             MemoryButton{"4"}, MemoryButton{"5"}, MemoryButton{"6"}};
    std::array<bool, kMemories> memDown{};
    std::array<Btn, 3> playheads{Btn{"FWD"}, Btn{"REV"}, Btn{"PONG"}};
    std::array<Btn, 3> divs{Btn{"2"}, Btn{"3"}, Btn{"4"}};
    std::array<Btn, 4> repeats{Btn{"1"}, Btn{"2"}, Btn{"3"}, Btn{"4"}};
    juce::Slider density;
    Label densityLabel{{}, 11.5f, ViewColours::readout, juce::Justification::centred, false};
    Btn densitySeed{"RESEED"};
    Label densitySeedLabel{{}, 11.0f, ViewColours::readout, juce::Justification::centred, true};
};

}  // namespace lr8::gui
