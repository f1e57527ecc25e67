#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drums/drum_grid.h"
#include "gui/drums/drum_pattern_row.h"
#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/buttons/lamp_switch.h"
#include "gui/kit/knobs/plain_knob.h"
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
    Btn syncButton{"SYNC"};
    Btn copyToRangeButton{"Copy to Range"};
    Btn clearButton{"CLEAR DRUMS"};
    Btn soloButton{"SOLO"};
    Btn kitButton{juce::String::fromUTF8("KIT  \u25be")};
    Btn beatsButton{juce::String::fromUTF8("BEATS  \u25be")};
    Btn previousBeatButton{juce::String::fromUTF8("\u25c0")};
    Btn nextBeatButton{juce::String::fromUTF8("\u25b6")};
    int beatIndex = -1;  // the library index of the beat applied last; -1 before the first
    // LEVEL, TUNE, TONE, DECAY SCALE, ECHO SEND (hidden: the grid's knob sets it).
    std::array<std::unique_ptr<PlainKnob>, 5> laneKnobs;
    Select algoSelect;
    Btn resetButton{"Reset"};
    Btn hitButton{"Hit"};
    std::array<std::unique_ptr<Btn>, kLanes> laneButtonsA;
    std::array<std::unique_ptr<Btn>, kLanes> laneButtonsB;
    Btn playButton{"PLAY"};
    Btn recButton{"REC"};
    Btn nextButton{"NEXT"};
    Btn backButton{"BACK"};
    Btn setButton{"Original"};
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
