#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drums/drum_grid.h"
#include "gui/drums/drum_pattern_row.h"
#include "gui/kit/btn.h"
#include "gui/kit/knob_view.h"
#include "gui/kit/lamp_switch.h"
#include "gui/kit/plain_knob.h"
#include "gui/kit/section.h"
#include "gui/kit/select.h"

namespace lr8::gui {

// The drum machine panel: a top bar (SYNC, SOLO, the beat arrows, BEATS,
// KIT, CLEAR DRUMS, Copy to Range), the grid, a transport row with the
// pattern row, two rows of lane buttons, and the voice and delay controls of
// the selected lane. It keeps no music of its own: the refresh copies the
// model into the children and every control acts on the model. Draws nothing
// itself. Message thread.
class DrumSection : public Section {
public:
    static constexpr int kLanes = 11;
    static constexpr int kHeight = 710;

    explicit DrumSection(ViewContext* context);
    ~DrumSection() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int width) override;

    DrumPatternRow& patternRow() { return *patternRowView; }
    // Circle n (0..15) of the pattern row, in the row's coordinates.
    juce::Rectangle<float> patternCellBounds(int n) const;

    // The KIT and BEATS menus, and a step through the beat library (-1 / +1,
    // wrapping both ways) that writes the beat into the selected patterns.
    void showKitMenu();
    void showBeatMenu();
    void stepBeat(int delta);
    // What a pick of the KIT menu (item 1 the factory kit, item i + 2 kit i)
    // and of the BEATS menu (item d + 1 beat d) does; 0 is a dismissed menu.
    void kitChosen(int item);
    void beatChosen(int item);

    std::unique_ptr<DrumGrid> grid;
    Btn syncButton{"SYNC", 0, 10};
    Btn copyToRangeButton{"Copy to Range", 0, 10};
    Btn clearButton{"CLEAR DRUMS", 3, 11};
    Btn soloButton{"SOLO", 1, 9.5f};
    Btn kitButton{juce::String::fromUTF8("KIT  \u25be"), 0, 9.5f};
    Btn beatsButton{juce::String::fromUTF8("BEATS  \u25be"), 1, 9.5f};
    Btn previousBeatButton{juce::String::fromUTF8("\u25c0"), 0, 9};
    Btn nextBeatButton{juce::String::fromUTF8("\u25b6"), 0, 9};
    int beatIndex = -1;  // the library index of the beat applied last; -1 before the first
    // LEVEL, TUNE, TONE, DECAY SCALE, ECHO SEND (hidden: the grid's knob sets it).
    std::array<std::unique_ptr<PlainKnob>, 5> laneKnobs;
    Select algoSelect;
    Btn resetButton{"Reset", 0, 10};
    Btn hitButton{"Hit", 0, 10};
    std::array<std::unique_ptr<Btn>, kLanes> laneButtonsA;
    std::array<std::unique_ptr<Btn>, kLanes> laneButtonsB;
    Btn playButton{"PLAY", 2, 11};
    Btn recButton{"REC", 3, 11};
    Btn nextButton{"NEXT", 1, 11};
    Btn backButton{"BACK", 0, 11};
    Btn setButton{"Original", 1, 10};
    std::unique_ptr<DrumPatternRow> patternRowView;
    // The voice of the selected lane; BLEND is hidden.
    std::array<std::unique_ptr<PlainKnob>, 11> voiceKnobs;
    // DIVISION, FEEDBACK, TONE, WOW, WET of the drum delay.
    std::array<std::unique_ptr<KnobView>, 5> echoKnobs;
    LampSwitch echoSwitch;
    int selectedLane = 0;  // the lane whose voice the panel edits; the grid reads it

private:
    void buildTopBar();
    void buildTransport();
    void buildLaneButtons();
    void buildVoiceControls();
    void placeVoiceControls();
    void addChildren();
    void refreshVoiceControls(const app::Lyrane& model);
    void refreshSetButton();
    void selectLane(int lane);
    void toggleSync();
    void pressRec();
    void flipEchoSwitch();
};

// The lane's name on the panel's buttons: "BD" .. "RD", lane 6 reads "CP".
juce::String drumLaneLabel(int lane);
// PLAY's state: the transport has a position and runs.
bool isPlaying(const app::Lyrane& model);

}  // namespace lr8::gui
