/*
 * Calls the pills' own callbacks and compares the model's slot fields with what the pills show.
 * Each step returns an empty string when content and a short text otherwise. The steps lean on one
 * another: muteAndSwitchOff leaves slot 3 muted and slot 4 off, pillsShowState checks that and
 * undoes it, and pillsUndone expects the undone state with slot 3 active.
 */
#include "selftest/steps/panels/slot_pill_steps.h"

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui::steps {

namespace {
// Slot indices 0..3: pill n of the bar is slot n + 1.
constexpr int kFirst = 0, kSecond = 1, kThird = 2, kFourth = 3;

SlotPill& pill(SelfTestRunner& runner, int index) {
    return runner.getView().getTopSection().slotPills[static_cast<std::size_t>(index)];
}

int activeSlot(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return model.activeSlot; });
}

// The flags the lamps act on, read together.
struct SlotFlags {
    bool firstMuted, thirdMuted, secondOff, fourthOff;
};
// Slots 1 and 2 are read as well, to show that a lamp changed its own slot only.
SlotFlags slotFlags(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        return SlotFlags{model.slots[kFirst].muted, model.slots[kThird].muted, model.slots[kSecond].off,
                         model.slots[kFourth].off};
    });
}

// Undoes the mute and the switching off and selects the third slot.
void undoLampsSelectThird(SelfTestRunner& runner) {
    // The callbacks that muted and switched off are called a second time, so they must act as
    // toggles; from a clean state this would mute slot 3 instead.
    pill(runner, kThird).onMute();
    pill(runner, kFourth).onLamp();
    pill(runner, kThird).onSelect();
}
}  // namespace

juce::String selectSlotTwo(SelfTestRunner& runner) {
    pill(runner, kSecond).onSelect();
    const int active = activeSlot(runner);
    return active == kSecond ? juce::String() : "active slot " + juce::String(active);
}

juce::String muteAndSwitchOff(SelfTestRunner& runner) {
    snapshotOnPage(runner, "slot_pills.png", runner.getView().getTopSection());
    pill(runner, kThird).onMute();
    pill(runner, kFourth).onLamp();
    return {};
}

juce::String pillsShowState(SelfTestRunner& runner) {
    const SlotFlags flags = slotFlags(runner);
    const bool model = flags.thirdMuted && !flags.firstMuted && flags.fourthOff && !flags.secondOff;
    const bool shown = pill(runner, kThird).muted && !pill(runner, kFourth).on && pill(runner, kFirst).on;
    // Runs after both results are taken and whatever they are, so the next step gets its starting
    // state.
    undoLampsSelectThird(runner);
    return model && shown ? juce::String() : juce::String("slot flags");
}

juce::String pillsUndone(SelfTestRunner& runner) {
    const SlotFlags flags = slotFlags(runner);
    const bool undone = !flags.thirdMuted && !flags.fourthOff && activeSlot(runner) == kThird;
    const bool shown = pill(runner, kThird).selected && !pill(runner, kSecond).selected;
    return undone && shown ? juce::String() : juce::String("slot flags");
}

juce::String backToSlotOne(SelfTestRunner& runner) {
    pill(runner, kFirst).onSelect();
    return activeSlot(runner) == kFirst ? juce::String() : juce::String("slot");
}

}  // namespace lr8::gui::steps
