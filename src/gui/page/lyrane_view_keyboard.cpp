/*
 * Turns computer keys and mouse clicks on the on-screen keyboard into notes, and shows the model's
 * held notes and wheel values in return. Both kinds of press go through pressUnderLock, which
 * notes the model's count of key clears; letGoOfNote compares that count at release to decide
 * whether the note is still the key's to end. The sync from the model drives the same keyboard
 * state the mouse does, so keyboardSyncing marks its events as no press.
 */
#include "gui/page/lyrane_view.h"

#include "gui/kit/model_access.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/page/computer_keys.h"
#include "gui/page/keyboard_texts.h"
#include "session/runtime/runtime_host.h"
#include "synths/slot/note_stage_probe.h"

namespace lr8::gui {

namespace {
constexpr float kBlackKeyLength = 0.61f;
constexpr float kBlackKeyWidth = 0.6f;
constexpr int kMiddleCOctave = 4;
constexpr float kMouseOverAlpha = 0.3f;
// The on-screen keyboard sends mouse presses on channel 1 unless told otherwise; the sync must ask
// about and set the same channel to see them.
constexpr int kChannel = 1;
constexpr float kThumbInset = 20.0f;
constexpr float kThumbLift = 4.0f;
constexpr ButtonRole kOctaveRole = ButtonRole::raised;
constexpr double kOctaveFontSize = 9.0;

std::string octaveSettingKey() { return app::Lyrane::settingKey(keyboard_octave::kSettingName); }
}  // namespace

void LyraneView::buildKeyboardBlock() {
    keyboardState.addListener(this);

    keyboard.setAvailableRange(keyboard_octave::kLowNote, keyboard_octave::kHighNote);
    keyboard.setLowestVisibleKey(keyboard_octave::kLowNote);
    keyboard.setScrollButtonsVisible(false);
    keyboard.setOctaveForMiddleC(kMiddleCOctave);
    keyboard.setBlackNoteLengthProportion(kBlackKeyLength);
    keyboard.setBlackNoteWidthProportion(kBlackKeyWidth);
    keyboard.setColour(juce::MidiKeyboardComponent::keyDownOverlayColourId, Palette::accent);
    keyboard.setColour(juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                       Palette::accent.withAlpha(kMouseOverAlpha));
    // A click on the keys must not give them the focus: the component has typing keys of its own,
    // which would take letters before keyPressed sees them.
    keyboard.setWantsKeyboardFocus(false);
    page.addAndMakeVisible(keyboard);

    for (juce::Slider* wheel : {&globalControls->modWheel, &globalControls->pitchBend}) {
        page.addAndMakeVisible(wheel);
        styleThumb(*wheel, kThumbInset, kThumbLift);
    }

    octDown.onClick = [this] { setKeyboardOctave(keyboardOctave - 1); };
    octUp.onClick = [this] { setKeyboardOctave(keyboardOctave + 1); };
    for (Btn* button : {&octDown, &octUp}) styleRole(*button, kOctaveRole, kOctaveFontSize);
    octDown.setTooltip("The keyboard an octave down (the computer keyboard's rows too)");
    octUp.setTooltip("The keyboard an octave up (the computer keyboard's rows too)");
    page.addAndMakeVisible(octDown);
    page.addAndMakeVisible(octUp);

    setKeyboardOctave(storedKeyboardOctave(context.core->storage->get(octaveSettingKey())));
}

void LyraneView::layoutKeyboardBlock(const KeyboardBlockLayout& l) {
    octDown.setBounds(l.octDown);
    octUp.setBounds(l.octUp);
    keyboard.setBounds(l.keyboard);
    keyboard.setKeyWidth(keyboard_block::kKeyWidth);
    globalControls->modWheel.setBounds(l.modSlider);
    globalControls->pitchBend.setBounds(l.bendSlider);
}

void LyraneView::setKeyboardOctave(int octave) {
    // Held keys need no care here: heldKeys stores the note a key started, so letting go after the
    // octave moved still ends that note.
    keyboardOctave = clampKeyboardOctave(octave);
    keyboard.setAvailableRange(lowestKeyboardNote(keyboardOctave), highestKeyboardNote(keyboardOctave));
    keyboard.setLowestVisibleKey(lowestKeyboardNote(keyboardOctave));
    octDown.setEnabled(keyboardOctave > keyboard_octave::kLowest);
    octUp.setEnabled(keyboardOctave < keyboard_octave::kHighest);
    // The settings store has its own lock; the model lock is not needed.
    context.core->storage->set(octaveSettingKey(), std::to_string(keyboardOctave));
    page.repaint(block.background);
}

juce::String LyraneView::octaveRangeText() const { return gui::octaveRangeText(keyboardOctave); }

bool LyraneView::keyPressed(const juce::KeyPress& key) {
    const juce::ModifierKeys mods = key.getModifiers();
    if (key == juce::KeyPress::escapeKey && armMode) {
        setArmMode(false);
        return true;
    }
    // The file shortcuts come before the text editor test, so focus in a text field does not stop
    // them here. Ctrl together with Alt is not one of them and leaves at the next test.
    if (mods.isCtrlDown() && !mods.isAltDown()) {
        const juce::juce_wchar code =
            juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
        if (code == 's') {
            if (mods.isShiftDown())
                projectFiles->saveAs();
            else
                projectFiles->save();
            return true;
        }
        if (code == 'o' && !mods.isShiftDown()) {
            projectFiles->openProjectDialog();
            return true;
        }
        if (code == 'n' && !mods.isShiftDown()) {
            projectFiles->newProject();
            return true;
        }
    }
    if (mods.isCtrlDown() || dynamic_cast<juce::TextEditor*>(getCurrentlyFocusedComponent()) != nullptr) return false;
    if (key == juce::KeyPress::spaceKey) {
        act(context, [](app::Lyrane& model) { model.togglePlay(); });
        return true;
    }
    // Lower case makes Shift or Caps Lock play the same note. The character picks the note, but
    // the key is remembered by its key code, because that is what isKeyDown takes.
    const juce::juce_wchar typed = juce::CharacterFunctions::toLowerCase(key.getTextCharacter());
    const std::optional<int> played = computerKeyNote(static_cast<char32_t>(typed), keyboardOctave);
    if (!played) return false;
    synths::NoteStageProbe::global().stamp(synths::NoteStage::KeyCallback, *played);
    // A repeat is consumed without a new press, which would restart the note and overwrite the
    // count its release is compared with.
    if (heldKeys.count(key.getKeyCode()) != 0) return true;  // key repeat
    const int note = *played;
    heldKeys[key.getKeyCode()] = {note, pressUnderLock([note](app::Lyrane& model) {
                                      model.keyboardNoteOn(note);
                                      model.setNoteHeld(note, true);
                                  })};
    return true;
}

// The callback does not say which key changed, so each held key is asked about.
bool LyraneView::keyStateChanged(bool) { return releaseKeysNoLongerDown(); }

bool LyraneView::releaseHeldKeys(const KeyTest& let) {
    bool released = false;
    for (auto it = heldKeys.begin(); it != heldKeys.end();) {
        if (!let(it->first)) {
            ++it;
            continue;
        }
        letGoOfNote(it->second.note, it->second.pressedUnder);
        it = heldKeys.erase(it);
        released = true;
    }
    return released;
}

std::uint64_t LyraneView::pressUnderLock(const std::function<void(app::Lyrane&)>& press) {
    std::uint64_t clears = 0;
    act(context, [&](app::Lyrane& model) {
        press(model);
        // The count is read in the same locked step as the press. Read afterwards, it could
        // include a clear that had already ended this note, and the release would then take the
        // note for its own.
        clears = context.hooks->keyClears.load();
    });
    return clears;
}

void LyraneView::letGoOfNote(int note, std::uint64_t pressedUnder) {
    act(context, [&](app::Lyrane& model) {
        // For example, a key pressed at count 3 and released at count 4 no longer owns its note;
        // released at count 3 it does, and ends it normally.
        if (context.hooks->keyClears.load() != pressedUnder) {
            model.releaseEndedKey(note);
            return;
        }
        model.keyboardNoteOff(note);
        model.setNoteHeld(note, false);
    });
}

void LyraneView::handleNoteOn(juce::MidiKeyboardState*, int, int note, float) {
    if (keyboardSyncing) return;
    mouseHolds[note] = pressUnderLock([note](app::Lyrane& model) {
        model.setNoteHeld(note, true);
        model.keyboardNoteOn(note);
    });
}

void LyraneView::handleNoteOff(juce::MidiKeyboardState*, int, int note, float) {
    if (keyboardSyncing) return;
    const auto held = mouseHolds.find(note);
    // A release with no recorded press has no count to compare and is ignored.
    if (held == mouseHolds.end()) return;
    const std::uint64_t pressedUnder = held->second;
    mouseHolds.erase(held);
    letGoOfNote(note, pressedUnder);
}

void LyraneView::refreshStatusLine(const app::Lyrane& model) {
    const juce::String text = keyboardStatusText(recordingFacts(model));
    if (text == statusText) return;
    statusText = text;
    // The redraw is limited to the strip at the top of the block, one status line high, and
    // happens when the words differ.
    page.repaint(block.background.withHeight(keyboard_block::kStatusHeight));
}

void LyraneView::syncKeyboard(const app::Lyrane& model) {
    for (int note = 0; note < 128; ++note) {
        const bool held = model.heldNotes.count(note) != 0;
        if (held == keyboardState.isNoteOn(kChannel, note)) continue;
        // A key the mouse still holds stays down after a clear ended its
        // note: the keyboard tells the release only of a key that is down,
        // and recording waits for that release.
        if (!held && mouseHolds.count(note) != 0) continue;
        // noteOn and noteOff call the listeners before they return, this view among them, so the
        // flag has to be up just for that call.
        keyboardSyncing = true;
        if (held)
            keyboardState.noteOn(kChannel, note, 1.0f);
        else
            keyboardState.noteOff(kChannel, note, 0.0f);
        keyboardSyncing = false;
    }
}

void LyraneView::refreshWheelValues(const app::Lyrane& model, bool dirty) {
    const double mod = globalControls->modWheel.getValue();
    const double bend = globalControls->pitchBend.getValue();
    // Another sound or slot may bend further with the wheel where it stands;
    // an idle pass asks nothing of the model.
    const synths::BendRange range = dirty ? model.activeBendRange() : bendRange;
    // The read-out can change with the wheel at rest: at 0.5 a range going from 2 to 5 semitones
    // turns 100 ct into 250 ct. The last values start at -9, outside both wheels' travel, so the
    // first call repaints.
    if (mod == lastModValue && bend == lastBendValue && range.down == bendRange.down && range.up == bendRange.up)
        return;
    lastModValue = mod;
    lastBendValue = bend;
    bendRange = range;
    page.repaint(block.modValue.getUnion(block.bendValue));
}

}  // namespace lr8::gui
