#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/knobs/stepper.h"
#include "gui/kit/label.h"
#include "gui/kit/section.h"
#include "gui/kit/select.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"
#include "gui/page/page_layout.h"
#include "gui/panels/chip_panel.h"
#include "gui/panels/voice_panel.h"
#include "gui/sequencer/editors/energy_editor.h"
#include "gui/sequencer/editors/roll_view.h"
#include "gui/sequencer/editors/vel_view.h"
#include "gui/sequencer/ruler_hit.h"
#include "gui/sequencer/sets/loop_bar.h"
#include "gui/sequencer/sets/sets_grid.h"
#include "gui/sequencer/sets/sets_host.h"
#include "gui/sequencer/twist/cauldron_view.h"
#include "gui/sequencer/twist/twist_fold_out.h"

namespace lr8::gui {

// The sequencer panel of the active slot. It owns every control of the
// sequencer area but places most of them in the hosts the page gives it: the
// sets host (sets grid, loop bar, set buttons, transport, recording options,
// tempo, clock, KEY, NOTE OFFSET, EVOLVE) and the three fold-out hosts (TWIST
// IT; MAGIC CAULDRON; VOICE & DELAY with CHIP MODE). Below the fold-outs it
// keeps its own editor area: the piano roll, the velocity lane, the step
// ruler and the roll's tools. Refresh copies the model into the controls;
// every action is one locked call. Message thread only.
//
// The class spreads over topic files: structure (seq_section.cpp), the hosts
// (seq_section_hosts.cpp), refresh (seq_section_refresh.cpp) and actions
// (seq_section_actions.cpp).
class SeqSection : public Section {
public:
    static constexpr int kBelowEditorTop = 1031;
    // The note-length buttons' lengths of a newly drawn note, in steps.
    static constexpr std::array<double, 6> kDrawLengths{0.25, 0.5, 1, 2, 4, 8};

    explicit SeqSection(ViewContext* context);
    ~SeqSection() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refresh(const app::Lyrane& model, bool dirty) override;
    // The editor area's top in the fold layout plus what lies below it.
    int preferredHeight(int width) override;

    // Called once each by the page, in this order, after construction.
    void attachSetsHost(SetsHost* host);
    void attachTwistHost(juce::Component* host);
    void attachVoiceChipHost(juce::Component* host);
    void attachCauldronHost(juce::Component* host);

    // The energy and groove curve editor, from the EVOLVE menu.
    void openEnergyCurves();
    // The EVOLVE menu as it opens: PATTERN and DRUMS ticked as EVOLVE
    // develops them, the curves item while they are shaped. Reads the model.
    juce::PopupMenu evolveMenuItems();
    // What a pick of the EVOLVE menu does: 1 PATTERN and 2 DRUMS flip what
    // EVOLVE develops, 3 opens the curve editor, 4 copies the selected
    // pattern's settings to all; anything else (a dismissed menu) nothing.
    void evolveChosen(int item);

    FoldFlags folds() const { return {voiceOpen, chipOpen, twistOpen, cauldronOpen}; }
    juce::Rectangle<int> editorArea() const { return editor; }

    // Shows the bubble that tells REC records into ORIGINAL; tests watch it.
    std::function<void(juce::Component&)> showRecordHint;
    // Set by the page: a fold-out opened or folded, so the page lays itself out again.
    std::function<void()> onFoldChanged;
    // The four fold-outs; TWIST IT and MAGIC CAULDRON mirror the model's flags.
    bool voiceOpen = false, chipOpen = false, twistOpen = false, cauldronOpen = false;

    // ---- for tests and the self-test
    RollView& rollView() { return *roll; }
    SetsGrid& setsGrid() { return *grid; }
    LoopBar& loopBar() { return *loop; }
    VelView& velView() { return *vel; }
    bool isVelOpen() const { return vel->isOpen(); }
    juce::String velReadout() const { return vel->readoutText(); }
    // The notes the roll shows whose left-out-by-DENSITY flag equals `muted`.
    int countRollNotes(bool muted) const;
    int recordingStepShown() const { return recStep; }
    bool curvesAreShaped() const { return curvesShaped; }
    TwistFoldOut& twistFoldOut() { return *twist; }
    CauldronView& cauldron() { return *cauldronView; }
    VoicePanel& voice() { return *voicePanel; }
    ChipPanel& chip() { return *chipPanel; }
    EnergyEditor* curveEditor() { return curves.getComponent(); }
    // TWIST IT buttons that share their texts with others: n 2..4, n 1..4, memory 0..5.
    Btn& divButton(int n) { return twist->divButton(n); }
    Btn& repeatButton(int n) { return twist->repeatButton(n); }
    Btn& memButton(int memory) { return twist->memButton(memory); }
    Btn& seedButton() { return twist->seedButton(); }
    Btn& densitySeedButton() { return twist->densitySeedButton(); }

    // The sets host.
    std::array<Btn, 3> setButtons{Btn{"ORIGINAL"}, Btn{"CAPTURED"}, Btn{"BUILD"}};
    Btn acceptBuild{"ACCEPT BUILD"};
    Btn sync{"SYNC"};
    Btn play{"PLAY"};
    Btn back{"BACK"};
    Btn next{"NEXT"};
    Btn rec{"REC"};
    Btn overdub{"OVERDUB", ButtonTone::accent, 10.5f};
    Btn quant{"QUANT", ButtonTone::accent, 10.5f};
    Btn velMode{"VEL", ButtonTone::accent, 10.5f};
    std::unique_ptr<KnobView> tempoKnob;
    Label tempoLabel{{}, 11.0f, ViewColours::fieldText, juce::Justification::centred, false};
    Select clockDivision, keyRoot, keyScale;
    Stepper noteOffset;
    Btn apply{"APPLY"};
    Btn evolve{"EVOLVE P1-16"};
    Btn evolveReseed{"RESEED"};
    Btn evolveMenu{"Evolution"};
    juce::Slider evolveAmount;
    Label evolveAmountLabel{{}, 11.0f, ViewColours::readout, juce::Justification::centred, false};
    Label evolveSeedLabel{{}, 10.0f, Palette::dim, juce::Justification::centredLeft, false};

    // The fold-out title bars (TWIST IT's is part of its fold-out).
    Btn cauldronTitle{"MAGIC CAULDRON"};
    Btn voiceTitle{"VOICE & DELAY"};
    Btn chipTitle{"CHIP MODE"};

    // The editor area.
    Btn clearStep{"CLEAR"};
    Btn focus{"F"};
    Btn scaleToGrid{"SCALE TO GRID"};
    std::array<Btn, 6> noteLengths{Btn{juce::String::fromUTF8("\xc2\xbc")},
                                   Btn{juce::String::fromUTF8("\xc2\xbd")},
                                   Btn{"1"},
                                   Btn{"2"},
                                   Btn{"4"},
                                   Btn{"8"}};
    Label rollLabel{{}, 12.0f, Palette::text, juce::Justification::centredLeft, false};
    RulerHit rulerHit;

private:
    // Construction (seq_section.cpp).
    void buildSetsControls();
    void buildEditorControls();
    void buildFoldTitles();
    void addInConstructionOrder();
    // The hosts (seq_section_hosts.cpp).
    void layoutSetsHost();
    void layoutFoldHosts();
    void layoutEditorArea();
    // Refresh stages (seq_section_refresh.cpp).
    void refreshSets(const app::Lyrane& model, bool dirty, PositionStates& states);
    void refreshRing(const app::Lyrane& model);
    void refreshTransport(const app::Lyrane& model);
    void refreshTempoAndEvolve(const app::Lyrane& model);
    void refreshKeyAndOffset(const app::Lyrane& model);
    void refreshEditors(const app::Lyrane& model, bool dirty, bool edited, PositionStates& states);
    void refreshFoldOuts(const app::Lyrane& model, bool dirty);
    void refreshCurveEditor(const app::Lyrane& model);
    void refreshBodyPanels();
    void setRecStep(int step);
    // Actions (seq_section_actions.cpp).
    void installSetsActions();
    void installEvolveActions();
    void installFoldActions();
    void installEditorActions();
    void showEvolveMenu();
    void flipBodyFold(bool& open);
    void focusRoll();

    SetsHost* setsHost = nullptr;
    juce::Component* twistHost = nullptr;
    juce::Component* cauldronHost = nullptr;
    juce::Component* voiceChipHost = nullptr;
    std::unique_ptr<SetsGrid> grid;
    std::unique_ptr<LoopBar> loop;
    std::unique_ptr<RollView> roll;
    std::unique_ptr<VelView> vel;
    std::unique_ptr<TwistFoldOut> twist;
    std::unique_ptr<CauldronView> cauldronView;
    std::unique_ptr<VoicePanel> voicePanel;
    std::unique_ptr<ChipPanel> chipPanel;
    juce::Component::SafePointer<EnergyEditor> curves;
    bool curvesShaped = false;
    juce::Rectangle<int> editor;
    int recStep = -1;
    // The FORM states the last pass worked out, kept until the model's edit
    // count moves.
    std::optional<FormStatesSeen> formStatesSeen;
    // The model's edit count at the last pass; none seen before the first.
    std::optional<std::uint64_t> editsSeen;
};

}  // namespace lr8::gui
