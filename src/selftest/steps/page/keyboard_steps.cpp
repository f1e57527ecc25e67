/*
 * Holds and releases the Z key on the page and reads the model's held notes to learn what it
 * played, first alone and then around clicks on the octave buttons. Both steps return an empty
 * text on success and say what they saw otherwise. The octave step expects keyboard octave 0 on
 * entry, and its clicks add up to octave 0 again.
 */
#include "selftest/steps/page/keyboard_steps.h"

#include "gui/page/computer_keys.h"
#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/synthetic_input.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui::steps {

namespace {
constexpr char kZ = 'z';
constexpr int kZNote = 24;  // C1 at keyboard octave 0
constexpr int kBlockHeight = 171;
constexpr int kLowestOctave = -1;
constexpr int kOctaveUpLow = 36, kOctaveUpHigh = 72;  // the keys shown an octave up
// An octave is 12 notes, so Z moves from 24 to 24 + 12 = 36 and to 24 - 12 = 12.
constexpr int kZOctaveUp = 36, kZOctaveDown = 12;

bool zHeld(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return model.heldNotes.count(kZNote) != 0; });
}

// The note the Z key plays: the first held note while it is down, -1 when
// none is held.
int zNote(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    holdLetterKey(view, kZ);
    // The first held note is taken for Z's, so no other note may be held when this is called.
    const int note =
        withModel(runner, [](app::Lyrane& model) { return model.heldNotes.empty() ? -1 : *model.heldNotes.begin(); });
    letGoOfKeys(view);
    return note;
}
}  // namespace

juce::String computerKeyboardPlays(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    holdLetterKey(view, kZ);
    const bool held = zHeld(runner);
    letGoOfKeys(view);
    // The second reading, after the release, tells a note that was played from one that stays
    // stuck.
    const bool still = zHeld(runner);
    if (held && !still) return {};
    return held ? "not released" : "no note";
}

juce::String octaveButtons(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    juce::MidiKeyboardComponent& keyboard = view.getKeyboard();
    press(view.getOctUp());
    const int up = zNote(runner);
    const bool range = keyboard.getRangeStart() == kOctaveUpLow && keyboard.getRangeEnd() == kOctaveUpHigh;
    runner.snapshot("keyboard_oct_up.png", view.getPage(),
                    {view.keyboardBlockX(), view.keyboardBlockY(), LyraneView::columnWidth(), kBlockHeight});
    press(view.getOctDown());
    // The first press undoes OCT +, the second goes one below the start: octave 1, 0, -1.
    press(view.getOctDown());
    const int down = zNote(runner);
    // At the floor OCT - is dimmed: a click on it changes nothing.
    clickMiddleOf(view.getOctDown());
    const bool floor = view.getKeyboardOctave() == kLowestOctave && !view.getOctDown().isEnabled();
    const std::string key = app::Lyrane::settingKey(keyboard_octave::kSettingName);
    // The setting is stored as text, and a missing one compares unequal to "-1", so it fails too.
    const bool kept = view.getContext().core->storage->get(key) == std::optional<std::string>("-1");
    press(view.getOctUp());
    const int back = zNote(runner);
    if (up == kZOctaveUp && range && down == kZOctaveDown && floor && kept && back == kZNote &&
        view.octaveRangeText() == juce::String::fromUTF8("C1\xe2\x80\x93"
                                                         "C4"))
        return {};
    return "up " + juce::String(up) + " down " + juce::String(down) + " back " + juce::String(back) + " floor " +
           flagText(floor) + " kept " + flagText(kept);
}

}  // namespace lr8::gui::steps
