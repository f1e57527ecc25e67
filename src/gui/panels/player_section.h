#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/label.h"
#include "gui/kit/section.h"
#include "gui/kit/slot_sound_watch.h"

namespace lr8::files {
struct KeepResult;
}

namespace lr8::gui {

// Hearing and keeping the active slot's sound: its slot and sound lines, the
// ARP / MELODY / CHORD preview, SIMPLE or MUSICAL material, the preview
// octave, and KEEP as a user preset. Message thread.
class PlayerSection : public Section {
public:
    static constexpr int kHeight = 248;

    explicit PlayerSection(ViewContext* context);

    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return kHeight; }
    void paint(juce::Graphics& g) override;
    void resized() override;

    // "0", "+1" … "+3", "-1", "-2".
    static juce::String octaveText(int octave);
    // What the note under KEEP says after a KEEP.
    static juce::String keepNoteText(const files::KeepResult& result);

    const juce::String& getSlotLine() const { return slotLine; }
    const juce::String& getSoundLine() const { return soundLine; }
    const juce::String& getOctaveText() const { return shownOctave; }

    Btn arp{"ARP"};
    Btn melody{"MELODY"};
    Btn chord{"CHORD"};
    Btn simple{"SIMPLE"};
    Btn musical{"MUSICAL"};
    Btn octDown{"-", ButtonTone::plain, 10.0f};
    Btn octUp{"+", ButtonTone::plain, 10.0f};
    Btn keep{"KEEP"};
    Label keepNote;

private:
    void keepSound();

    juce::String shownOctave;
    juce::String slotLine;
    juce::String soundLine;
    SlotSoundWatch soundWatch;
};

}  // namespace lr8::gui
