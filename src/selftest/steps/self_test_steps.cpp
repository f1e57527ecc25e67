/*
 * Holds the self test's script as one constant table and turns it into steps of the runner. A row
 * joins a title and a wait to a check function from one of the step headers, and addSelfTestSteps
 * hands the rows over from top to bottom. The checks all work on the same live view and model, and
 * some keep values on the runner for a later row, so the order of the table is part of the test. A
 * check answers with an empty string when it holds, or with a short text saying what it saw or
 * which earlier step it is waiting for.
 */
#include "selftest/steps/self_test_steps.h"

#include "selftest/audits/button_audit.h"
#include "selftest/audits/select_audit.h"
#include "selftest/steps/panels/audio_midi_steps.h"
#include "selftest/steps/automation/automation_lane_steps.h"
#include "selftest/steps/automation/automation_steps.h"
#include "selftest/steps/sequencer/curve_editor_steps.h"
#include "selftest/steps/drums/drum_steps.h"
#include "selftest/steps/sequencer/fold_out_steps.h"
#include "selftest/steps/sequencer/form_steps.h"
#include "selftest/steps/page/generator_steps.h"
#include "selftest/steps/panels/global_control_steps.h"
#include "selftest/steps/page/keyboard_steps.h"
#include "selftest/steps/page/page_steps.h"
#include "selftest/steps/panels/preset_browser_steps.h"
#include "selftest/steps/project/project_file_steps.h"
#include "selftest/steps/sequencer/sequencer_editing_steps.h"
#include "selftest/steps/sequencer/sequencer_view_steps.h"
#include "selftest/steps/panels/slot_pill_steps.h"
#include "selftest/steps/panels/sound_style_midi_steps.h"
#include "selftest/steps/step_support.h"
#include "selftest/steps/project/styles_steps.h"
#include "selftest/steps/sequencer/tempo_develop_steps.h"
#include "selftest/steps/sequencer/transform_steps.h"
#include "selftest/steps/panels/transport_steps.h"
#include "selftest/steps/sequencer/twist_menu_steps.h"
#include "selftest/steps/sequencer/twist_steps.h"
#include "selftest/steps/page/window_steps.h"

namespace lr8::gui {

namespace {

// The script, in running order: the title the report writes, the wait before
// the step (milliseconds), and the check.
struct StepRow {
    // A plain literal, so that the table can be constexpr; it becomes a juce::String only when the
    // step is added. Keep it ASCII, because that juce::String constructor expects plain ASCII from
    // a char pointer. The title should state the whole expectation: the checks' own failure texts
    // can be as short as "view", "flat" or "RISE", and they make sense only beside it.
    const char* title;
    // Gives what the rows before set off time to happen before this check looks at it. That is why
    // an action and its judgement are often two rows: "PLAY" presses after 100 ms, and "transport
    // runs" looks 700 ms later. A JUCE triggerClick, as in the RISE rows, is delivered through the
    // message loop after the check has returned, so its result can be read only from a later row.
    // When such a pair is shortened or merged, the check may read the old state.
    int wait;
    // A plain function without state of its own, taking the runner and returning the verdict.
    // Whatever one row must remember for another has to live in the runner or in the model;
    // cauldronOut, for example, stores the roll's bounds in runner.rollBeforeCauldron, and two
    // later rows compare against them. An empty result means the expectation held, and a text is
    // the reason it did not.
    StepCheck check;
};

// Rows lean on the ones above them, so move or remove them as groups. energyCurveOpens sets the
// range to 1-6 and leaves the editor open, the four rows after it use that editor, and
// curvesClosedFlat closes it and puts the range back to 1-16, which the LOOP click row later
// counts on. In the same way dragOriginalIntoBuild fills BUILD P9, and clearOriginalOnly needs it
// filled to show that BUILD survives. A new row placed inside such a group must leave the range,
// the open panels and the shown set as it found them.
constexpr StepRow kScript[] = {
    {"start: Lyrane alone, the window as wide as it (no strips beside it)", 100, steps::startAlone},
    {"the Automation panel open", 300, steps::automationOpen},
    {"controller up", 100, steps::controllerUp},
    {"PLAY", 100, steps::pressPlay},
    {"transport runs", 700, steps::transportRuns},
    {"STOP", 100, steps::pressStop},
    {"transport stopped", 300, steps::transportStopped},
    {"tempo knob sets the BPM", 100, steps::tempoKnobSetsBpm},
    {"slot 2 selects CHORDS", 100, steps::selectSlotTwo},
    {"slot buttons: the orange lamp mutes, the green one switches the slot off, a click selects", 300, steps::muteAndSwitchOff},
    {"slot buttons: the state", 300, steps::pillsShowState},
    {"slot buttons: undone, slot 3 selected", 300, steps::pillsUndone},
    {"back to slot 1", 300, steps::backToSlotOne},
    {"roll: click adds a note", 300, steps::rollClickAddsNotes},
    {"roll: right-click deletes it", 300, steps::rollRightClickDeletes},
    {"velocity strip paints", 300, steps::velocityLanePaints},
    {"drum grid toggles a step", 300, steps::drumGridToggles},
    {"drums: FM only; LEVEL / TUNE / TONE in DRUM FM VOICE", 300, steps::drumsFmOnly},
    {"drums: the Delay's lamp -- off at first, a click switches it, the knobs keep their values", 300, steps::drumDelayLamp},
    {"the Automation panel open: the stage", 200, steps::automationStage},
    {"computer keyboard plays (Z = C1) and lets go", 200, steps::computerKeyboardPlays},
    {"drum grid: click puts a note, a drag sets its loudness, a double click takes it away", 300, steps::drumGridGestures},
    {"OCT + / OCT -: the keyboard and the computer keyboard an octave up / down, kept as a setting", 200, steps::octaveButtons},
    {"ABOUT (next to PANIC) opens the About window: the version, the support address", 300, steps::aboutWindow},
    {"CONNECT MIDI opens the Audio / MIDI setup", 200, steps::connectMidi},
    {"Audio / MIDI setup: audio + MIDI inputs, no Bluetooth button", 600, steps::audioMidiSetup},
    {"the window fits the screen (scaled down where the stage is wider)", 200, steps::windowFitsScreen},
    {"closed: Lyrane alone, centred", 200, steps::closedAndCentred},
    {"the params row: DEVELOP RANGE with its AMOUNT, SEED, RESEED (no direction / PROB)", 300, steps::developRow},
    {"DEVELOP: ENERGY opens its curve", 300, steps::energyCurveOpens},
    {"ENERGY: RISE pressed", 300, steps::energyRisePressed},
    {"ENERGY: RISE over the range P1-6, the motif held at 50, ENERGY lit", 400, steps::energyRiseShaped},
    {"GROOVE tab: RISE pressed", 300, steps::grooveRisePressed},
    {"GROOVE: RISE over the range P1-6, ENERGY left flat", 400, steps::grooveRiseShaped},
    {"ENERGY closed; the curve flat, the range 1-16 again", 300, steps::curvesClosedFlat},
    {"a phrase of 8 notes (ORIGINAL)", 200, steps::phraseOfEight},
    {"TWIST IT out: captures, shows CAPTURED", 300, steps::twistOut},
    {"TWIST IT out: the panel pushes the roll and all below it down, the roll keeps its size", 300, steps::twistPushesPageDown},
    {"TRANSFORM ratchet 2 (on CAPTURED)", 200, steps::ratchetTwo},
    {"TRANSFORM undo", 200, steps::transformUndo},
    {"TRANSFORM DENSITY 50%", 200, steps::densityHalf},
    {"DENSITY: the notes left out show as outlines", 300, steps::densityOutlines},
    {"DENSITY back to 100%: no outlines", 300, steps::densityFull},
    {"DIV 2", 300, steps::divTwo},
    {"DIV 2: the notes cut in pieces (a move, not a switch)", 300, steps::divCutsNotes},
    {"UNDO: the copy as it was", 300, steps::undoCopyAsItWas},
    {"CHAOS at rest: every group on, AMOUNT 0", 200, steps::chaosAtRest},
    {"CHAOS AMOUNT 60 + AGAIN", 400, steps::chaosAmountAgain},
    {"SLOTS: on by itself, a press turns listening off and on", 300, steps::slotsListening},
    {"MELODY's algorithm picked: a refresh before the pick arrives does not undo it", 400, steps::melodyPickedBeforeRefresh},
    {"MELODY's algorithm: taken on the first pick", 200, steps::melodyTakenOnFirstPick},
    {"TRANSFORM after CHAOS: RATCHET 3, and the next CHAOS move keeps it", 400, steps::ratchetsKeptByChaos},
    {"TWIST IT left ORIGINAL as it was", 200, steps::originalUntouched},
    {"VEL: a click opens the strip", 300, steps::velocityLaneOpens},
    {"VEL open: a velocity set on CAPTURED, VEL folds it", 300, steps::velocitySetAndFolded},
    {"FORM: a PLAYBACK segment at P5 of CAPTURED", 300, steps::formPlaybackSegment},
    {"FORM: RANDOM from P9 (the passes of P9, each varied), PLAIN at P13 stops it", 300, steps::formVariedRun},
    {"FORM: the CAPTURED row shows it; UNDO takes it back", 300, steps::formRowUndone},
    {"back to ORIGINAL", 300, steps::backToOriginal},
    {"BUILD shown: its row and its notes violet", 300, steps::buildShown},
    {"BUILD snapshot, back to ORIGINAL", 300, steps::buildSnapshotBackToOriginal},
    {"TWIST IT in", 300, steps::twistIn},
    {"TWIST IT in: the roll and all below it back where they were", 300, steps::twistInPlacesBack},
    {"PRESET menu: a pick brings TWIST IT out and changes the pattern", 300, steps::presetPickOpensTwist},
    {"PRESET menu: nothing stays picked -- the same one again is one more step", 300, steps::presetNothingStaysPicked},
    {"BEATS arrows: next, next, previous is the first again; previous from the first is the last", 300, steps::beatArrows},
    {"PRESETS BROWSER: IMPORT / EXPORT, FACTORY or USER on each row, USER shows only your own, \"*\" when the sound is changed live", 400, steps::presetsImportExport},
    {"PRESETS BROWSER: KEEP with the 4 pads moved, another sound, the kept one picked from the list: every dot on the card where it was kept", 400, steps::presetsKeepPads},
    {"PRESETS BROWSER: CLEAR next to EXPORT -- dimmed on a FACTORY sound; on a USER one SURE?, then only that sound and its file go", 400, steps::presetsClearUserSound},
    {"PRESETS BROWSER: each slot lists its role's sounds (BASS the bass sounds ...); a pick goes into that slot", 400, steps::browserListsRoleSounds},
    {"PRESET / algorithm menus: Sequence (no Echo); MELODY offers Wider and Mirror, MOTIF Line backwards", 200, steps::presetAndRecipeMenus},
    {"MELODY's Mirror / MOTIF's Line backwards picked from the menus: in the model", 300, steps::recipePicksInModel},
    {"PRESET Backwards from the menu: the same notes as the engine gives (UI = engine), ORIGINAL untouched", 300, steps::presetMatchesEngine},
    {"LOOP: a click on a column moves the nearest end there, NEXT stays as it was", 300, steps::loopClickMovesNearestEnd},
    {"LOOP: snapshot, a double click: all 16 again", 300, steps::loopDoubleClickResets},
    {"MAGIC CAULDRON out: captures, shows CAPTURED", 300, steps::cauldronOut},
    {"MAGIC CAULDRON out: its panel pushes the roll down, the roll keeps its size", 300, steps::cauldronPushesRoll},
    {"MAGIC CAULDRON: an ingredient thrown in changes the pattern, STIR, KEEP", 300, steps::cauldronThrowStirKeep},
    {"MAGIC CAULDRON in", 300, steps::cauldronIn},
    {"MAGIC CAULDRON in: the roll back where it was", 300, steps::cauldronInPlacesBack},
    {"a slot engine's knob gets a lane (Automation open)", 300, steps::knobGetsLane},
    {"armed: PITCH BEND and MOD WHEEL are targets; a drag gives PITCH BEND a lane", 300, steps::armedBendGetsLane},
    {"armed: a character pad (SPACE) dragged onto Automation gets a lane for each of its axes", 300, steps::armedPadGetsLanes},
    {"PITCH BEND lane: a drag shows the value, a double click puts back the default", 300, steps::laneShowsValue},
    {"PITCH BEND lane: the x in its name removes the whole lane", 300, steps::laneCrossRemoves},
    {"LOOP range 2-4: each lane shows P2, P3, P4 one under the other; a drag on the P3 row writes P3", 300, steps::loopRangeRows},
    {"a lane's bar folds the lane (its rows go) and unfolds it", 300, steps::laneBarFolds},
    {"MOD WHEEL: its knob moves the head's slider (automation / MIDI)", 300, steps::modWheelThroughModel},
    {"MOD WHEEL slider follows", 300, steps::modWheelSliderFollows},
    {"Esc disarms", 300, steps::escapeDisarms},
    {"automation paint", 400, steps::lanePaints},
    {"CAPTURED shown: REC is dimmed and does not arm (a bubble says why); on ORIGINAL it arms", 300, steps::recDimmedOnCaptured},
    {"GENERATOR is not in the GUI", 300, steps::generatorNotInGui},
    {"slot 2's SOLO (the drums silent too); again: off", 200, steps::slotSoloSilencesDrums},
    {"KEY: C Pentatonic for all slots; the roll darkens the rows off it, a note off it is ringed red", 300, steps::keyPentatonic},
    {"SCALE TO GRID: the notes off the KEY onto it; UNDO SCALE takes it back", 300, steps::scaleToGridAndUndo},
    {"drag ORIGINAL P1 onto BUILD P9: the drag shows what it carries and where it lands", 300, steps::dragOriginalIntoBuild},
    {"CLEAR opens its menu", 200, steps::clearOpensMenu},
    {"CLEAR ORIGINAL (active slot): SURE?, then only ORIGINAL goes", 300, steps::clearOriginalOnly},
    {"DRUMS: the bank shows the pattern playing, not the one picked", 100, steps::drumBankShowsPlaying},
    {"FILE: Save writes the project, the title names it", 200, steps::fileSave},
    {"FILE: a change marks it unsaved; Open brings the saved one back", 200, steps::fileChangeThenOpen},
    {"FILE: a broken file does not open, the open project stays", 200, steps::fileBrokenRefused},
    {"FILE: the recovery file holds the work as it is", 200, steps::fileRecoveryCopy},
    {"FILE: Export MIDI writes a type 1 file of 4 slots + drums; Import MIDI takes it in", 300, steps::fileMidiRoundTrip},
    {"drag MIDI: a slot pill's part as its own file (one track, its notes, the tempo); a silent part gives none", 300, steps::dragMidiPart},
    {"FILE > Styles: a factory style fills the four slots, kit and tempo; a saved style reads back the same; drums written stay; CHIP off; overwrite + restore factory", 300, steps::stylesRoundTrip},
    {"FILE > Styles: a saved style keeps CHIP MODE (slots and drums, with their settings); a factory style switches it off", 300, steps::styleKeepsChip},
    {"drums: a pattern dragged onto another in the pattern row copies its drums; Copy to Range fills the LOOP range", 300, steps::drumPatternCopies},
    {"slot pills: a slot with CHIP MODE on (and DRUMS with the drums' CHIP) shows the CHIP tag; off: gone", 300, steps::slotChipTags},
    {"snapshot: every panel open (the design reference's state)", 400, steps::everyPanelOpen},
    {"snapshot: every panel open, taken", 400, steps::everyPanelOpenTaken},
    {"snapshots", 300, steps::closingSnapshots},
    {"audit: every select -- each item picked is what the model then shows", 300, steps::selectAudit},
    {"audit: every button of the window pressed (twice), the panels refreshed in between: nothing breaks", 600, steps::everyButtonPressed},
};

}  // namespace

// Only registers the steps: no check is called here, so the view and the model are not touched
// until the runner gets to a step. The runner is passed on by reference into every step it is
// given, which means that it has to stay at the same address for as long as those steps can run.
// To add a test, write the check in its step file, declare it in that file's header and put a row
// into the table; this loop needs no change.
void addSelfTestSteps(SelfTestRunner& runner) {
    // The lambda copies the function pointer out of the row and holds the runner by reference, so
    // it depends on nothing local to this loop. The first row, for example, becomes a step with
    // its title, a wait of 100 and a call of steps::startAlone(runner). The table's order is the
    // order of the add calls, and through them the order the checks rely on.
    for (const StepRow& row : kScript)
        runner.add(juce::String(row.title), row.wait, [&runner, check = row.check] { return check(runner); });
}

}  // namespace lr8::gui
