#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chaos/form/pattern_pass.h"
#include "chaos/twist/cauldron.h"
#include "chaos/twist/twist_hearing.h"
#include "chaos/twist_context.h"
#include "files/load_report.h"
#include "files/midi/midi_export_result.h"
#include "files/midi/midi_import_result.h"
#include "files/project/project_document.h"
#include "files/project/project_meta.h"
#include "files/sound/slot_sound_push.h"
#include "files/sound/sound_library.h"
#include "files/style/style.h"
#include "generator/gen_state.h"
#include "generator/idea_snapshot.h"
#include "json/shared_value.h"
#include "json/value.h"
#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_records.h"
#include "mix/engine_io.h"
#include "model/kinds.h"
#include "model/note.h"
#include "model/pattern.h"
#include "model/player/step_player.h"
#include "model/storage/key_value_storage.h"
#include "model/storage/project_of_work.h"
#include "model/storage/write_turn.h"
#include "session/automation/lane_info.h"
#include "session/documents/clear_scope.h"
#include "session/documents/session_document.h"
#include "session/editing/roll_editing.h"
#include "session/editing/seq_settings.h"
#include "session/generator/slot_patterns.h"
#include "session/param.h"
#include "session/recording/live_take.h"
#include "session/runtime/model_lock.h"
#include "session/runtime/timer_queue.h"
#include "session/sets/captured_tools.h"
#include "session/slot.h"
#include "session/transport/live_holds.h"
#include "session/transport/tick_history.h"
#include "session/ui_hooks.h"
#include "synths/bend_range.h"

namespace lr8::app {

// The one model object: four instrument slots with their patterns and sounds,
// the transport and editing state, the parameters, the live input state, the
// drum machine and the state of the pattern transforms and the generator.
//
// It reaches sound only through `io`, time only through `timers`, settings
// only through `storage` and the user interface only through `hooks`. The
// object takes `lock` itself only in the few operations whose comment says
// so, which release it around file I/O or long work on a copy: every caller
// holds it around its other calls.
// This header is the index of the object: each group of member functions
// names the file that defines it, relative to src/session/.
class Lyrane {
public:
    static constexpr int kSlots = 4;
    static constexpr int kDrumLanes = mix::kDrumLanes;
    static constexpr int kPositions = 16;

    // What the sequencer reports as it plays; only the MIDI export listens.
    struct PlayedEvent {
        enum Type : int { NoteOn = 0, NoteOff = 1, DrumHit = 3, Step = 4, AutomationValue = 5 };
        int type = NoteOn;
        int slot = 0;     // slot index; drum lane for a hit
        double time = 0;  // engine seconds
        int note = 0;
        double velocity = 0;  // 0..127 for a note on, 0..1 for a hit or a lane value
        double pattern = 0;
        double count = 0;
        double pass = 0;
        std::string paramId;
    };

    // The idea generator's records (pure, in the generator layer).
    using GenState = ::lr8::app::GenState;
    using GenVariation = ::lr8::app::GenVariation;
    using GenPanelState = ::lr8::app::GenPanelState;

    // io, timers and storage are not owned and must outlive the object; null
    // hooks use the built-in do-nothing hooks; an empty random function gets
    // a generator of the object's own. Nothing reaches the engine until
    // ensureEngine.
    Lyrane(EngineIo* io, TimerQueue* timers, model::KeyValueStorage* storage, UiHooks* hooks = nullptr,
           std::function<double()> random = {});
    ~Lyrane();
    Lyrane(const Lyrane&) = delete;
    Lyrane& operator=(const Lyrane&) = delete;

    // ---- engine connection (lyrane.cpp)
    // Sends the whole model to the engine, once per engine.
    void ensureEngine();
    // The runtime host bound a new engine: stop, forget what the old engine
    // had, send everything again.
    void engineReplaced();
    bool transportRunning() const { return play && play->playing; }

    // ---- parameters (params.cpp)
    Param* addParam(const std::string& id, double min, double max, double defaultValue, double step,
                    std::function<std::string(double)> format, std::function<void(double)> onChange);
    Param* findParam(const std::string& id) const;
    // Clamped set, change function (always), then UiHooks::paramChanged.
    void setParam(const std::string& id, double x);

    // ---- stored settings (settings.cpp); keys get the "v3-bench:" prefix
    static constexpr const char* kSettingsPrefix = "v3-bench:";
    // The storage key of a stored setting's name.
    static std::string settingKey(const std::string& name) { return kSettingsPrefix + name; }
    void saveSetting(const std::string& key, const std::string& text);
    void saveTextSetting(const std::string& key, const std::string& text);
    void saveNumberSetting(const std::string& key, double x);
    // The stored number, or the default when the key is missing or its text
    // does not read as a finite number.
    double loadNumberSetting(const std::string& key, double defaultValue) const;

    // ---- live controls (transport/live_controls.cpp)
    void restoreLiveSettings();
    void addTempoParam();
    void setSustainPedal(bool down, bool silent);
    void setModWheel(double x, bool silent);
    // The wheel where it stands, to the active slot.
    void sendPitchBend();
    void setInstrumentMaster(double percent);
    void resetPitchBend();
    // resetPitchBend, and every other set-up slot centred too: a slot made
    // active without setActiveSlot (a project's open) may be left bent.
    void resetEveryPitchBend();
    // The slot's engine at the wheel's centre.
    void centrePitchBend(int slot);
    // How far the active slot's sound bends at the wheel's ends, as its
    // engine plays it (chip mode and voice settings folded in).
    synths::BendRange activeBendRange() const;

    // ---- drum machine (drums/drum_steps.cpp, drums/drums.cpp, drums/drum_storage.cpp, drums/drum_library.cpp)
    // Lanes are 0..10 (BD .. RD), pattern numbers 1..16 of slot 1's ORIGINAL
    // list, steps 0..15; an index out of range changes nothing.
    static bool isDrumLane(int lane) { return lane >= 0 && lane < kDrumLanes; }
    struct DrumStep {
        bool on = false;
        double velocity = 1.0;
    };
    // A lane not in use is set up (16 steps off at velocity 1.0) first.
    void setDrumStep(int pattern, int lane, int step, bool on);
    void clearDrumStep(int pattern, int lane, int step);
    // Only on a lane in use.
    void setDrumVelocity(int pattern, int lane, int step, double velocity);
    // {off, 1.0} on a lane not in use.
    DrumStep drumStep(int pattern, int lane, int step) const;
    // CLEAR DRUMS: the edited pattern's lanes in use lose every hit.
    void clearDrums();
    void copyDrumPattern(int from, int to);
    // Copy to Range: the edited pattern's lanes into the LOOP range.
    void copyDrumsToLoopRange();

    // Mix, voice and chip setters; each pushes what changed to the engine.
    void setDrumLaneParam(int lane, const std::string& name, double x);
    void sendDrumLane(int lane);
    void setDrumAlgo(int lane, double value);
    void setDrumVoiceParam(int lane, const std::string& name, double x);
    void resetDrumVoice(int lane);
    void setDrumChip(const mix::DrumChip& chip);

    // Mute, solo, volume and hits.
    void toggleDrumLaneMute(int lane);
    void toggleDrumLaneSolo(int lane);
    bool drumsSilenced() const;
    void applyDrumBusLevel();
    void toggleDrumMute();
    void toggleDrumSolo();
    void setDrumVolume(double percent);
    void triggerDrum(int lane, double time, double velocity);
    // The drum delay is switched on ("knobDrumEchoOn" exists and is above 0.5).
    bool isDrumEchoOn() const;
    void auditionDrum(int lane);

    // Stored drum settings: the voices are written 300 ms after the last edit.
    void saveDrumsSoon();
    void saveDrumVoices();
    void restoreDrums();

    // The built-in library: a beat into the selected patterns, a kit's sound
    // (an index outside the kits: the factory sound).
    void applyDrumBeat(int index);
    void applyDrumKit(int index);

    // ---- slot mix (sounds/slot_mix.cpp). Slot indices outside 0..3 change nothing.
    static constexpr const char* kSlotMixName = "lyrane.v1.lr8.slotmix";
    static constexpr std::array<const char*, kSlots> kSlotRoles = {"BASS", "CHORDS", "LEAD", "PAD"};
    static bool isSlotIndex(int slot) { return slot >= 0 && slot < kSlots; }
    void readSlotMix();
    void saveSlotMix();
    void setSlotMuted(int slot, bool muted);
    void setSlotSolo(int slot, bool solo);
    void setSlotOff(int slot, bool off);
    void setSlotVolume(int slot, double volume);
    void applyMuteSolo();
    void silenceSlot(int slot);
    void silenceSlotIfSetUp(int slot);
    void sendSlotLevel(int slot);
    void loadSlotsIntoEngine();

    // ---- slot rendering sleep (transport/slot_activity.cpp)
    static constexpr double kSlotSleepSeconds = 10;
    void setSlotAwake(int slot, bool awake);
    void updateSlotActivity();
    void updateSlotActivityIfLive();
    bool slotHasNotes(int slot) const;

    // ---- active slot and PANIC (transport/active_slot.cpp)
    void setActiveSlot(int slot);
    void allSoundOff();

    // ---- live note input (transport/live_input.cpp); notes outside 0..127 are ignored
    static constexpr double kNoteDisplayMs = 320;
    void handleMidiMessage(const unsigned char* bytes, int length);
    // A note stays held, and sounding, while a keyboard or MIDI input still
    // holds it (liveHolds): letting it go then changes nothing.
    void setNoteHeld(int note, bool down);
    void noteOn(int note, double velocity);
    void noteOff(int note);
    void sendNoteOn(int note, double velocity, std::optional<double> time = {});
    void sendNoteRelease(std::optional<int> note = {}, std::optional<double> time = {});
    void allNotesOff();
    // The key-up of a key held down across a clear of the held keys (all
    // notes off, PANIC, the slot switch), whose note the clear ended: the
    // engine hears nothing, while recording still takes the key-up (its step
    // chord lets go, its live take ends), unless a key pressed since holds
    // the pitch. The page calls it for its own keys; MIDI keys are told apart
    // in liveHolds.
    void releaseEndedKey(int note);

    // ---- recording into ORIGINAL (recording/recording.cpp, recording/step_recording.cpp,
    // recording/pattern_notes.cpp, recording/recording_options.cpp). Notes outside 0..127 and
    // steps or patterns outside 1..16 record nothing.
    static constexpr double kRecordedNoteSoundMs = 160;
    void keyboardNoteOn(int note);
    void keyboardNoteOff(int note);
    void recordLiveNote(int note, bool sound, double velocity);
    void beginLiveNote(int note, double velocity);
    void endLiveNote(int note);
    // The pattern of the active slot's view and the step (1..16) a live note
    // heard at `heard` goes in at: where the active slot was playing then
    // or, with QUANT, the nearest step, the next one it plays once half of
    // the master's step was heard, which after a pattern's last step is the
    // first of the pattern played next (never moved for a random direction).
    SlotPosition recordStep(const TickPosition& heard);
    void recordStepNote(int note, bool sound, double velocity);
    void releaseStepChordKey(int note);
    void advanceRecordStep();
    void removeNotesAtStep(model::Pattern& pattern, double x, const model::SharedNotes& keep);
    // The stored note, or null when the note would take the pattern past
    // the safety bound on a pattern's notes (model/note_room.h).
    model::NotePtr insertNote(model::Pattern& pattern, model::NotePtr note);
    // A note refused at the safety bound, on the TWIST IT line and on
    // standard error: "BASS ORIGINAL P3 holds 1024 notes, the most a pattern
    // takes: the note is not written." (`how`: "written" or "drawn"), once
    // until a note goes in again.
    void sayPatternFull(const model::Pattern& pattern, const std::string& how);
    // "BASS CAPTURED P3" (the slot named as the page names it): where the
    // pattern is, or "The pattern".
    std::string patternPlace(const model::Pattern& pattern) const;
    model::SharedNotes& enterNoteMode(model::Pattern& pattern);
    void addNote(int slot, int pattern, const model::Note& values);
    void setRecording(bool on);
    void toggleRecMode();
    void toggleRecQuantize();
    void toggleVelocityMode();
    // The pattern the piano roll shows: the gesture's while one is open, else
    // the playing one when the roll follows playback, else the edited one.
    double rollPatternNumber() const;
    // The pattern written into now holds the safety bound's notes: with REC
    // on the one a played key records into (the playing pattern while the
    // transport runs, else the edited one), with REC off the one the roll
    // draws into when it draws (CAPTURED or BUILD shown).
    bool writingIntoFullPattern() const;

    // ---- piano roll, velocity lane and SCALE TO GRID (editing/roll_editing.cpp,
    // editing/velocity_lane.cpp, editing/scale_to_grid.cpp). Every gesture is one undo step.
    static constexpr double kAuditionMs = 170;
    struct RollNote {
        model::Note note;      // as played
        model::NotePtr model;  // the pattern's note it stands for
        bool muted = false;    // DENSITY leaves it out
    };
    int rollEditMode() const;
    bool isDivLocked() const;
    double dragGrid(const model::Note* note) const;
    double nearestKeyPitch(const model::Pattern& pattern, double pitch, int direction) const;
    int countNotesOffKey() const;
    void rollPress(double step, double pitch, const model::NotePtr& hit, bool sizeMode);
    void dragNoteMove(double stepDelta, double pitchDelta);
    void dragNoteSize(double step);
    void endNoteDrag();
    void auditionNote(double pitch);
    void clearPatternNotes();
    void deleteNote(const model::NotePtr& note);
    void selectStep(double step);
    std::vector<RollNote> rollNotes() const;
    void beginVelocityEdit();
    void dragVelocity(int step, double velocity);
    void endVelocityEdit();
    void scaleToGrid();
    bool canUndoScale() const;
    void undoScale();

    // ---- preview player (transport/preview_player.cpp)
    void togglePreviewPlayer(const std::string& mode);
    void startPreviewPlayer(const std::string& mode, bool musical);
    void stopPreviewPlayer();
    void setPreviewOctave(int octave);

    // ---- pattern lists, selection and settings (editing/pattern_settings.cpp)
    model::PatternSet& playedSet(Slot& slot);
    model::PatternSet& viewedSet(Slot& slot);
    model::PatternSet& setByName(Slot& slot, const std::string& name);
    const model::PatternSet& setByName(const Slot& slot, const std::string& name) const;
    model::PatternSet& drumPatterns();
    const model::PatternSet& drumPatterns() const;
    double drumPatternNumber() const;
    void selectPattern(int n, bool cue);
    void setPatternSelection(double a, double b);
    std::vector<double> selectedPatternNumbers() const;
    void fitSelection();
    void notifyChanged();
    void setLoopRange(double a, double b);
    // Rounds and clamps to 1..16 with lo <= hi; true when the range changed
    // (a cue is then dropped). Notifies nothing.
    bool storeLoopRange(double a, double b);
    void adjustSeqParam(const std::string& name, double delta);
    static double seqParamValue(const model::Pattern& pattern, const std::string& name);
    static void setSeqParamValue(model::Pattern& pattern, const std::string& name, double value);
    static SeqSettings captureSeqSettings(const model::Pattern& pattern);
    void applySeqSettings(const SeqSettings& settings, model::Pattern& pattern);
    void copySettingsToAllPatterns();
    void copyPattern(const std::string& fromSet, int a, const std::string& toSet, int b);
    void convertStepGridToNotes();

    // ---- tempo, clock division and KEY (transport/key.cpp)
    // 24, 12, 6, 3, 8 or 4 ticks of 1/24 beat per step.
    static bool isClockDivision(double division);
    void setTempo(double bpm);
    void setClockDiv(double division);
    void setKey(double root, double scale);
    bool hasKeyScale() const;
    std::vector<double> keyPitchClasses(const model::Pattern& pattern) const;
    // The same for a KEY given as root and scale number.
    static std::vector<double> keyPitchClassesOf(double root, double scale, const model::Pattern& pattern);
    double soundingPitch(const model::Pattern& pattern, double pitch) const;
    double snapToPatternScale(const model::Pattern& pattern, double pitch) const;

    // ---- twist context (twist/twist_context.cpp)
    // What a twist of `pattern` at slot index 0..3 and position 0..15 hears of
    // the other slots, the kick and the KEY; the empty context out of range.
    chaos::Context buildTwistContext(int slot, int position, const model::Pattern& pattern) const;
    // Its two halves: what the slot hears at the position (the other slots,
    // the kick, its own ORIGINAL), read under the lock, and the context of a
    // twisted pattern from that and the KEY, which reads nothing of the session.
    chaos::TwistHearing hearingAt(int slot, int position) const;
    static chaos::Context heardContextOf(chaos::TwistHearing hearing, double keyRoot, double keyScale,
                                         const model::Pattern& pattern);

    // ---- sets ORIGINAL / CAPTURED / BUILD (sets/sets.cpp). Names other than
    // the set kinds of model/kinds.h read as ORIGINAL wherever a list is looked up.
    SlotSets& ensureSets(Slot& slot);
    bool setView(const std::string& name);
    void chooseSet(const std::string& name);
    // The set, then pattern n selected without sending the slot back to ORIGINAL.
    void chooseSetAndPattern(const std::string& name, int n, bool cue);
    // A click on ORIGINAL pattern n: the slot plays and shows ORIGINAL, then n is selected.
    void chooseOriginalPattern(int n, bool cue);
    void playCaptured();
    bool isCapturedView() const;
    bool isShowingCopy() const;
    void stopRecordingOffOriginal();
    void toggleRecord();
    void refreshCaptured(Slot& slot);
    void toggleTwistPanel();
    // column and position 1..16; others change nothing.
    void placeInBuild(const std::string& from, int column, int position);
    model::PatternPtr plainCopyForPosition(const model::Pattern& source, int index);
    void swapPatterns(int a, int b);
    bool acceptBuildSets(Slot& slot);
    void acceptBuild();

    // ---- sequencer panel actions (editing/panel_actions.cpp)
    // APPLY: the edited pattern's NOTE OFFSET moves into fresh copies of its
    // notes, pitches held to 0..127; no undo step.
    void applyNoteOffset();
    void showOriginal();
    // ENERGY / GROOVE presets ("rise", "fall", "arch", else flat) over the
    // LOOP range, held to positions 1..16.
    void shapeEnergyCurve(const std::string& shape);
    void shapeGrooveCurve(const std::string& shape);

    // ---- sets snapshots, UNDO and migration (sets/sets_undo.cpp)
    SetsSnapshot makeSetsSnapshot(Slot& slot, bool withOriginal);
    // Pushes a snapshot, keeping the sixteen newest.
    void pushSetsSnapshot(Slot& slot, SetsSnapshot snapshot);
    void restoreSetsSnapshot(Slot& slot, SetsSnapshot snapshot);
    bool popSetsSnapshot(Slot& slot);
    double lastSetsSnapshotId(const Slot& slot) const;
    void undoTwist();
    bool canUndoTwist() const;
    void migrateSets();

    // ---- the pattern the editors work on (editing/editing_pattern.cpp)
    model::PatternPtr sharedCurrentPattern() const;
    model::Pattern* currentPattern() const;

    // ---- TWIST IT pass (twist/twist_pass.cpp)
    static constexpr double kFreshMarkMs = 700;
    model::ChaosState& twistStateOf(model::Pattern& pattern);
    void adoptEditedNotes(model::Pattern& pattern, model::ChaosState& state);
    void runTwist(model::Pattern& pattern);
    void markFreshNotes(const model::SharedNotes& old, model::Pattern& pattern);
    double newTwistSeed(double current);
    void pushTwistUndo(model::Pattern& pattern, model::ChaosState& state);
    void settleTwist(model::Pattern& pattern);
    void restartTwist(model::Pattern& pattern, model::ChaosState& state, const std::vector<model::Note>& notes);

    // ---- TWIST IT settings and presets (twist/twist_settings.cpp, twist/twist_presets.cpp).
    // Family indices 0..2 and KEEP indices 0..3; others change nothing.
    void editTwistSettings(const std::function<void(model::ChaosState&)>& edit);
    void toggleTwistFamily(int family);
    void setTwistAlgo(int family, const std::string& id);
    void setTwistAmount(double value);
    void toggleTwistKeep(int index);
    void toggleTwistListen();
    void twistAgain();
    void surpriseMe();
    void chooseTwistFamilies(model::ChaosSettings& settings, const std::vector<model::Note>& notes,
                             const model::Pattern& pattern, double seed) const;
    void resetTwist();
    void keepTwist();
    void applyTwistPreset(int index);
    void pressUndo();
    bool hasCapturedNotes() const;
    bool hasTwistResult() const;
    void workOnCaptured();
    void openTwistPanel();

    // ---- MAGIC CAULDRON (twist/cauldron.cpp). Ingredients 0..15 and pot positions
    // outside the pot change nothing.
    void addIngredient(int index);
    void removeIngredient(int position);
    void emptyCauldron();
    void stirCauldron();
    void keepCauldron();
    void undoCauldron();
    void toggleCauldron();
    void syncCauldron();
    void mixCauldron();
    chaos::CauldronDish cookCauldron(const std::vector<model::Note>& committed, const model::Pattern& pattern) const;

    // ---- CAPTURED edit tools (sets/captured_tools.cpp): one undo step each, only
    // on a used pattern in the CAPTURED view. Memories are 0..5.
    static constexpr double kMemoryHoldMs = 320;
    void editCaptured(const std::function<void(model::Pattern&)>& edit);
    void cutNotes(double n);
    void setNoteRepeats(double n);
    void reseedPattern();
    void dragPatternSetting(const std::string& key, double value);
    void endPatternSettingDrag(const std::string& key);
    void pressMemory(int index, bool shift);
    void releaseMemory(bool cancelled);

    // ---- FORM (twist/form.cpp): segments of the active slot, their rendering of
    // ORIGINAL and its writing into CAPTURED, which keeps the user's work.
    // What the last render of a slot depended on (a digest of its inputs) and
    // gave.
    struct FormRenderCache {
        std::optional<std::uint64_t> inputs;
        std::array<std::string, kPositions> fingerprints;
    };
    // What the rendering of a slot reads of the session, copied under the
    // lock so that it can run with the lock released, and what it gives.
    struct FormRenderInputs {
        model::PatternSet original;  // the slot's ORIGINAL, cloned
        std::vector<model::FormSegment> segments;
        std::array<chaos::TwistHearing, kPositions> heard;  // filled when a range varies
        double keyRoot = 0;
        double keyScale = 0;
    };
    struct FormRender {
        model::PatternSet passes;
        std::array<chaos::PassFit, kPositions> fits;
        std::array<std::string, kPositions> fingerprints;
    };
    const std::vector<model::FormSegment>& formSegments() const;
    // Both take `lock` themselves and render with it released, so the caller
    // should not hold it.
    bool setFormSegment(model::FormSegment segment);
    bool removeFormSegment(int position);
    bool applyForm(Slot& slot, std::vector<model::FormSegment> segments);
    FormRenderInputs formRenderInputs(const Slot& slot, std::vector<model::FormSegment> segments) const;
    static FormRender renderForm(const FormRenderInputs& inputs);
    // What the render cache compares: what the render reads of the slot's
    // ORIGINAL and the segments and, when a segment varies, the KEY, the
    // slot's role and what the other slots play.
    std::uint64_t formInputsDigest(const Slot& slot, const std::vector<model::FormSegment>& segments) const;
    std::array<std::string, kPositions> formFingerprints(const Slot& slot) const;
    bool writeFormIntoCaptured(Slot& slot, bool snapshot, int lo, int hi);
    // The render of `segments` over the slot's ORIGINAL, made on a copy with
    // `lock` released (held once by the caller). Meanwhile the clock and the
    // MIDI input go on under the lock: when a recorded note or a KEY change
    // moved the inputs, the render is made again under the lock. `digest`
    // receives the digest of the inputs rendered.
    FormRender renderFormReleasingLock(const Slot& slot, const std::vector<model::FormSegment>& segments,
                                       std::uint64_t& digest);
    // writeFormIntoCaptured without a snapshot, rendering with `lock`
    // released; an armed lane's value written meanwhile into a CAPTURED
    // pattern that FORM replaces is carried over.
    // `pressed` ("FORM", "EVOLVE") begins what the report says of passes it could not write whole.
    bool writeFormReleasingLock(Slot& slot, int lo, int hi, const char* pressed = "FORM");
    bool writeRenderIntoCaptured(Slot& slot, const FormRender& render, bool snapshot, int lo, int hi,
                                 const char* pressed = "FORM");
    // Per CAPTURED position: -1 never written and empty, 0 as FORM renders
    // it, 1 different, 2 different and transformed.
    std::array<int, kPositions> formStates() const;
    bool undoSetsChange();
    bool canUndoSetsChange() const;

    // ---- transport (transport/transport.cpp)
    static constexpr double kTicksPerBeat = 24;
    static constexpr double kBookingPeriodMs = 25;
    static constexpr double kLookAheadSeconds = 0.1;
    static constexpr double kEventLeadSeconds = 0.03;
    // An output latency reported beyond this is taken as this; one that is
    // no number or below 0, as 0.
    static constexpr double kLongestOutputLatency = 0.5;
    void startPlayback();
    void stopPlayback();
    void togglePlay();
    void rewind();
    void toggleNextChain();
    // SYNC: the roll and the drum grid follow the playing pattern, or both
    // stay on the edited one.
    void toggleFollowPlayback();
    void scheduleTicks();
    void clockTick(double t);
    void resetSlotPlayers();
    void advanceSlotPlayer(int slot, bool atStep);
    double slotPlayStep(int slot);
    double playheadStep(const model::Pattern& pattern) const;
    model::PlayCursor playCursorAt(double pattern);

    // ---- slot note playback (transport/slot_playback.cpp)
    void tickSlot(int slot, bool atStep, double step, double pattern, std::optional<double> time);
    void sequencerNoteOn(int slot, int pitch, double velocity, std::optional<double> time);
    void sequencerNoteOff(int slot, const SoundingNote& note, std::optional<double> time);
    void playDivisions(int slot, const SoundingNote& entry, const model::Note& note, double velocity, double time);
    void stopSequencerNotes();

    // ---- session document: stored and restored (documents/session_document.cpp)
    static constexpr const char* kSessionName = "lyrane8.session";
    bool loadSession();
    void keepUnreadableSession(const std::string& text);
    void saveSession();

    // ---- session document: written (documents/session_writer.cpp)
    json::Value sessionValue() const;
    json::Value slotValue(int slot) const;

    // ---- session document: read (documents/session_reader.cpp)
    // False when the document is refused; nothing has changed then. With
    // `patterns` the slots' pattern lists are taken from there, not from the
    // document (an applied project hands them over read).
    bool readSession(const json::Value& document, SessionPatternLists* patterns = nullptr);
    void readSlotSound(int slot, const json::Value& entry);
    void readSlotEntry(int slot, const json::Value& entry, SlotPatternLists* patterns);
    void readLanes(const json::Value& list);
    void readTopLevelSettings(const json::Value& document);
    void readEditingPosition(const json::Value& document);

    // ---- session document: a slot's sets read (documents/session_sets.cpp)
    void readSets(Slot& slot, const json::Value& object, SlotPatternLists* patterns);

    // ---- project documents (documents/project.cpp): the whole session as a ".lyrane"
    // document and back. The caller holds `lock`.
    void captureProject(files::ProjectDocument& out) const;
    // The capture of a factory-fresh session, made on a temporary object that
    // shares this object's random source.
    void defaultProject(files::ProjectDocument& out) const;
    std::string projectText() const;
    // Resets the session and puts the document in place; problems found on
    // the way are warnings, a refused session value is the one error.
    // The document is taken by value so that a caller done with it can move
    // it in: its extensions can be most of a large file.
    // The work put in place belongs to `project` (projectOfWork), when one
    // is given, in the session handed over with it.
    files::LoadReport applyProject(files::ProjectDocument document,
                                   std::optional<model::ProjectOfWork> project = std::nullopt);
    // applyProject without saving the session, for a document whose session
    // value is made already (files::projectToSessionValue needs no lock); its
    // extensions and random block are moved out.
    // `patterns` as readSession takes them: null reads the lists in `session`.
    files::LoadReport putProjectInPlace(files::ProjectDocument& document, const json::Value& session,
                                        SessionPatternLists* patterns);
    void applyProjectDrums(const files::ProjectDocument::Drums& drums);
    // Reads the text over defaultProject and applies it; a text that cannot
    // be read leaves the session untouched. Takes `lock` itself for the
    // defaults, for putting the project in place and for saving the session,
    // and reads the text with it released, so the caller should not hold it.
    // The work put in place belongs to `project` (projectOfWork) from the
    // same hold of the lock on, when one is given.
    files::LoadReport loadProjectText(const std::string& text,
                                      std::optional<model::ProjectOfWork> project = std::nullopt);
    // The work belongs to `project` from now on; where that changed, the
    // session is handed over at once, so that the storage file names it.
    // Work put in place (New, Open) is named as it is put in place, by
    // applyProject and loadProjectText: neither the old work under the new
    // project nor the new under the old ever goes out.
    void belongsTo(const model::ProjectOfWork& project);
    // A save's meta, set before the project text is made: the file's name,
    // "created" only while empty, "modified", the program that wrote it, no
    // migration note, this program's engine numbers. Returns the meta as it
    // was, which restoreMeta puts back when the file could not be written.
    files::ProjectMeta stampSaveMeta(const std::string& name, const std::string& time, const std::string& program);
    void restoreMeta(const files::ProjectMeta& previous);

    // ---- MIDI files (documents/midi_export.cpp, documents/midi_import.cpp)
    // The project played once, offline, as a Standard MIDI File: one track per
    // slot ("SLOT n ROLE"), "DRUMS" on channel 10, automation lanes as
    // controllers. Takes `lock` only while it reads the project, so the caller
    // must not hold it: the live sequencer keeps playing during the run.
    // Empty, with the reason in `error`, on failure; a null result is allowed.
    std::string renderMidiExport(files::MidiExportResult* result);
    // A MIDI file as new material: melodic parts into the slots' ORIGINAL
    // patterns, percussion into the drum grid, the first tempo. Takes `lock`
    // itself, reading the file with it released, so the caller should not
    // hold it. A file that cannot be read or has no notes changes nothing.
    files::MidiImportResult importMidiFile(const std::string& bytes);

    // ---- EVOLVE (twist/evolve.cpp)
    // Takes `lock` itself and renders its FORM with it released, so the
    // caller should not hold it.
    void evolve();
    void reseedEvolve();
    void setEvolveAmount(double x);
    void setEvolveDrums(bool on);
    void setEvolvePattern(bool on);
    // Positions outside 1..16 change nothing.
    void setEnergyPoint(int position, double x);
    void setGroovePoint(int position, double x);
    // The drum steps of slot 1's ORIGINAL positions first..last (1-based);
    // empty when none of them plays a hit.
    std::string drumSignature(int first, int last) const;
    DrumLaneSet copyDrumLanes(int position) const;
    // Slot 1's ORIGINAL positions first + 1 .. last developed from first's lanes.
    void evolveDrums(int first, int last);
    std::vector<model::FormSegment> evolveSegments(Slot& slot, int first, int last);

    // ---- idea generator state and snapshot (generator/gen_state.cpp,
    // generator/idea_capture.cpp)
    // Makes the generator state on first use; every generator operation calls it first.
    void ensureGenState();
    // The mood block {"val", "en"}: numbers clamped to -1..1, other kinds ignored.
    void readGenMood(const json::Value& mood);
    // {"val", "en"}; both 0 without generator state, which it does not make.
    json::Value writeGenMood() const;
    // CLOSE: stops the sequencer, drops the preview, closes; the variations,
    // selection, convert undo, mood and switches stay.
    void closeGenerator();
    // What the slots and the drums play right now (their own sets even while
    // a generator preview is installed).
    std::shared_ptr<IdeaSnapshot> takeIdeaSnapshot();
    void refreshIdea();

    // ---- idea generator actions (generator/generate.cpp, generator/gen_preview.cpp,
    // generator/gen_convert.cpp, generator/gen_controls.cpp). Every action does
    // nothing while the generator is closed; nothing here opens it.
    // GENERATE: a fresh snapshot and eight variations, closest first. Takes
    // `lock` itself and builds the variations from the snapshot with it
    // released, so the caller should not hold it.
    void generate();
    // Auditions: the preview replaces what the slots and the drums play, and
    // the sequencer loops positions 1..the variation's bar count.
    void playPreview(const std::shared_ptr<GenVariation>& variation, int playing);
    // The idea itself as a variation (from the current snapshot's lists).
    std::shared_ptr<GenVariation> seedPatterns() const;
    void playSeed();
    void playVariation(int index);
    void selectVariation(int index);
    void stopPreview();
    // CONVERT writes the selected variation into the slots' ORIGINAL patterns
    // (one level of undo); UNDO takes it back.
    void convertVariation();
    void undoConvert();
    // Returns a sentence for each pattern that left notes out at the safety
    // bound: "SLOT 1 P2: 76 notes past 1024, the most a pattern takes, left out."
    std::vector<std::string> applyVariation(const GenVariation& variation);
    void restoreBeforeConvert();
    // Mood from the sliders' -100..100, in steps of 0.01; a part switch only
    // for a part the idea has material or a slot for.
    void setGenValence(double x);
    void setGenEnergy(double x);
    void setGenPart(const std::string& role, bool on);
    // Makes the generator state on first use; the read-only form (the views'
    // refresh) shows what a fresh one would and makes nothing.
    GenPanelState genPanelState();
    GenPanelState genPanelState() const;

    // ---- back to the factory state (documents/new_session.cpp, documents/clear_parts.cpp)
    // Stops what runs and drops the editing in progress; the music stays.
    void reset();
    // The CLEAR menu; saves the session when something was cleared.
    void clearParts(const ClearScope& scope);
    // EVERYTHING: the session of a freshly built object.
    void newSession();
    void copyDrumSoundFrom(const Lyrane& other);

    // ---- automation lanes (automation/automation_lanes.cpp, automation/lane_playback.cpp). Ids
    // without a lane or not automatable, patterns outside 1..16 and steps
    // outside 0..15 change nothing.
    static constexpr double kLaneKnobPauseMs = 250;
    void registerAutomatableParams();
    void registerAutomatable(const std::string& id, const std::string& label, const std::string& group);
    bool addLane(const std::string& id);
    void removeLane(const std::string& id);
    void toggleLaneMode(const std::string& id);
    void setParamArmed(const std::string& id, bool on);
    void setLaneStep(const std::string& id, double pattern, int step, double value);
    void clearLaneInPattern(const std::string& id, double pattern);
    double lanePatternNumber() const;
    LaneInfo* findLane(const std::string& id);
    void recordParamMove(const std::string& id, Param* param, double value);
    void playLanes(double pattern, double step);
    void recordArmedParams();
    void playPadLanes(double pattern);
    // The value a parameter had before automation playback moved it (its
    // value when playback has not moved it since the user last set it).
    double valueBeforePlayback(const std::string& id) const;
    // A slot's sound with the pad coordinates it had before playback moved them.
    files::Sound soundBeforePlayback(int slot) const;

    // ---- slot sounds (sounds/slot_sounds.cpp): a slot's sound with its voice, chip
    // and reverb records on the way to the slot host, and back. Pushes are
    // skipped without a synth; the records stay for a later push.
    void loadSoundIntoSlot(int slot, const files::Sound& sound, bool takeVoice);
    void pushSlotSound(int slot);
    // The setters store and push only when a field differs from the stored one.
    void setSlotVoice(int slot, const files::VoiceSettings& voice);
    void setSlotChip(int slot, const files::ChipSettings& chip);
    void setSlotReverb(int slot, const files::ReverbSettings& reverb);
    // After a tempo change: every synced slot delay gets its time again.
    void syncDelayTimes();
    files::Sound captureSlotSound(int slot) const;
    std::string exportSlotSound() const;
    bool isSlotSoundChanged(int slot) const;

    // ---- character pads (sounds/character_pads.cpp)
    void registerPadParams();
    // Stores and pushes one pad coordinate; a move made by automation
    // playback keeps the coordinate it replaced (see soundBeforePlayback).
    void setPadPosition(int slot, int pad, int axis, double value);
    void syncPadParams();
    bool padHasTargets(int pad) const;

    // ---- the sound library's changes (sounds/user_sounds.cpp)
    void setUserPresetFolder(const std::string& folder);
    // SAVE, IMPORT, KEEP and CLEAR of a user sound. Each takes `lock` itself
    // around its steps on the model and the library and reads and writes the
    // preset folder with the lock released, so the caller should not hold it:
    // the sequencer's clock never waits on the disk. They write at once on
    // the calling thread, the message thread's, which never waits for
    // another write of the file (model::kNoTurnWait): a preset file another
    // write has under way is not written, and the result says so.
    files::KeepResult saveUserSound(const files::Sound& sound);
    files::KeepResult importPreset(const std::string& text);
    files::KeepResult keepSoundAsPreset();
    // KEEP in its three steps, for a caller that writes the file on a thread
    // of its own: the sound as it is now, named for the library (takes
    // `lock`); its file written (any thread, touches nothing of the model);
    // then, once written, the sound stored and loaded into the active slot
    // (takes `lock`), or, when it was not, its name freed (takes `lock`).
    // The name is taken at the first step: a KEEP pressed before the one
    // before it is stored gets a name of its own, and a file of its own.
    struct SoundToKeep {
        std::string folder;
        files::Sound sound;  // as captured, with its name as kept
        files::Sound named;  // as its file holds it
    };
    SoundToKeep soundToKeep();
    static files::KeepResult writeKeptSound(const SoundToKeep& keep,
                                            std::chrono::milliseconds wait = model::kLongestTurnWait);
    files::KeepResult storeKeptSound(const SoundToKeep& keep);
    void keepNotStored(const SoundToKeep& keep);
    bool deleteUserSound(int index);
    void loadLibrarySound(int index);
    int slotSoundIndex(int slot) const;

    // ---- styles (sounds/styles.cpp)
    // The style's sounds (with their voice settings), CHIP settings, kit,
    // tempo and beat; the beat only into selected drum patterns that are empty.
    files::StyleApplyResult applyStyle(const files::Style& style);
    // The stage as a style named `name` (trimmed): tempo, kit, the four slots'
    // sounds and CHIP settings and the drums' CHIP settings; no beat.
    files::Style captureStyle(const std::string& name) const;

    // 1. output sink and project texts
    std::function<void(const PlayedEvent&)> playedSink;
    files::ProjectMeta meta;
    // The project file the work belongs to, which every session handed over
    // names in the same write (sessionSink's caller reads it); none until the
    // page or the stored session names one, so that a session of an older
    // version, which names none, is not made to look newer by naming one
    // before the start has judged it.
    std::optional<model::ProjectOfWork> projectOfWork;
    // Carried from the project opened, shared with what captures them.
    json::SharedValue extensions;
    json::SharedValue musicRandom;
    // 2. loop range, preview and drum kit
    double loopLo = 1;
    double loopHi = 16;
    bool previewMusical = false;
    int previewOctave = 1;
    std::string drumKitName = "Lyrane";
    // 3. EVOLVE settings
    double devAmount = 25;
    double devSeed = 0;
    std::array<double, kPositions> devEnergy = filled(50);
    std::array<double, kPositions> devGroove = filled(50);
    bool devDrums = true;
    bool devPattern = true;
    std::string devSignature;
    // 4. piano-roll editing
    bool followPlayback = true;
    double rollSnap = 1;
    model::NotePtr selectedNote;
    std::optional<NoteDrag> noteDrag;
    std::optional<ScaleUndo> scaleUndo;
    // 5. TWIST IT and MAGIC CAULDRON
    bool twistPanelOpen = false;
    std::string twistMessage;
    int twistPresetIndex = -1;
    double cauldronStirSeed = 1;
    bool cauldronOpen = false;
    std::string cauldronMessage;
    std::vector<int> cauldron;  // ingredient numbers in the order thrown in, at most 5
    std::weak_ptr<model::Pattern> cauldronDish;
    std::optional<SettingDrag> settingDrag;
    std::optional<MemoryHold> memoryHold;  // the pattern cooked last, for identity only
    // 6. sound folder, session and migration
    std::string userPresetFolder;
    // The names taken by KEEPs whose sounds are not stored yet.
    std::vector<std::string> keepsUnderWay;
    std::function<void(json::Value)> sessionSink;
    // Whether the constructor read a stored session (the start judges the
    // stored session against the recovery copy only when it did).
    bool storedSessionRead = false;
    std::vector<std::string> migrationNotes;
    // Patterns a load found past the safety bound on a pattern's notes, and
    // how many it left out: "music.slots[2] CAPTURED P5: 76 notes past 1024,
    // the most a pattern takes, left out".
    std::vector<std::string> notesLeftOutOnLoad;
    // 7. slots
    std::array<Slot, kSlots> slots;
    // 8. transport and editing
    int activeSlot = 0;
    model::PatternSet* viewList = nullptr;
    std::optional<model::PlayState> play;
    double editingSeq = 1;
    double selectedStep = 1;
    double bpm = 120;
    double clockDiv = 6;
    double keyRoot = 0;
    double keyScale = 0;
    bool recording = false;
    std::string recMode = model::kRecOverdub;
    bool recQuantize = true;
    bool velocityMode = true;
    bool nextChain = false;
    double tickCount = 0;
    double undoSerial = 0;
    double selLo = 1;
    double selHi = 1;
    // 9. parameters, owned, and their ids in the order first added
    std::map<std::string, std::unique_ptr<Param>> params;
    std::vector<std::string> paramOrder;
    // 10. live controls
    bool sustain = false;
    double pitchBend = 0;           // percent, -100..100
    double modWheel = 0;            // percent
    double instrumentMaster = 100;  // percent
    double drumVolume = 70;         // percent
    std::set<int> heldNotes;
    // Who holds each of them: a pitch is let go when the last of them lets go.
    LiveHolds liveHolds;
    // 11. drum machine
    std::array<mix::DrumLaneMix, kDrumLanes> drumLanes{};
    std::array<mix::DrumVoice, kDrumLanes> drumVoices = defaultDrumVoices();
    std::array<bool, kDrumLanes> laneMute{};
    std::array<bool, kDrumLanes> laneSolo{};
    mix::DrumChip drumChip;
    bool drumVoicesPushed = false;
    bool drumsPlaying = false;
    bool drumMuted = false;
    bool drumSolo = false;
    bool drumSync = true;
    double drumPatternShown = 0;
    int selectedDrumLane = 0;
    // Set while applyDrumKit moves the echo knobs: a kit choice is no knob
    // move, so the automation recorder must not write it into a lane.
    bool applyingKit = false;
    // 12. automation
    std::map<std::string, AutomatableParam> automatableParams;
    std::vector<std::string> automatableIds;  // in registration order
    std::vector<LaneInfo> lanes;
    bool applyingAutomation = false;  // parameter moves are not stored meanwhile
    // What automation playback replaced, until the user sets the value again:
    // playing back what is written is no change by the user, so the project
    // and the slots' sounds are captured with these values.
    std::map<std::string, double> paramsBeforePlayback;       // by parameter id, pads aside
    std::map<std::array<int, 3>, double> padsBeforePlayback;  // by slot, pad, axis
    std::set<std::string> armedParams;
    // 14. interfaces
    EngineIo* io;
    TimerQueue* timers;
    model::KeyValueStorage* storage;
    UiHooks builtInHooks;
    UiHooks* hooks;
    std::function<double()> random;
    // 15. engine and player preview state
    bool loadingSounds = false;
    std::vector<int> previewTimers;
    std::vector<int> previewNotes;
    std::string previewMode;  // empty, or one of the model::kPreview kinds
    std::array<bool, kSlots> slotAsleep{};
    std::array<double, kSlots> lastActivity{};  // engine seconds
    // 16. recording and edit state
    std::map<int, LiveTake> liveTakes;  // by pitch
    std::set<int> stepChord;
    std::vector<RecentTake> recentTakes;
    std::string fullPatternSaid;  // the last note refused at the safety bound, as said
    int evolveConfirmTimer = 0;
    bool evolveConfirmArmed = false;
    bool keepViewSet = false;
    int freshTimerId = 0;
    std::shared_ptr<model::Pattern> velocityEditPattern;
    bool velocityEditActive = false;
    // 16b. FORM render cache per slot, never saved; filled by the readers of
    // the FORM states too, under the lock like every other member
    mutable std::array<FormRenderCache, kSlots> formCache;
    // 17. generator
    std::shared_ptr<GenState> gen;
    std::shared_ptr<IdeaSnapshot> idea;      // the current idea snapshot
    std::optional<SlotPatterns> genPreview;  // what the slots play while auditioning
    // 18. timers and clock (TimerQueue ids; 0: none)
    int drumSaveTimer = 0;
    int clockTimer = 0;
    std::vector<int> tickTimers;
    double nextTickTime = 0;   // engine seconds
    double tickTime = 0;       // event time of the tick being processed
    double lastTickDueMs = 0;  // queue time at which the last booked tick is due
    TickHistory tickHistory;   // the run's latest ticks, for what is heard now
    bool engineLive = false;
    int noteDisplayTimer = 0;
    // 19. the model lock
    ModelLock lock;
    // Called, when set, by the operations that release `lock` for long work or
    // file I/O: with true once it is released, with false before it is taken back.
    // Tests and the hold benchmark watch the lock through it.
    std::function<void(bool released)> whileUnlocked;

private:
    // ---- (lyrane.cpp)
    static std::array<double, kPositions> filled(double value);
    static std::array<mix::DrumVoice, kDrumLanes> defaultDrumVoices();
    // ---- (drums/drum_steps.cpp)
    // Pattern n of slot 1's ORIGINAL list, or null when n is no pattern number.
    model::Pattern* drumPattern(double n) const;
    // ---- (sounds/slot_sounds.cpp)
    files::SlotSoundRecords slotSoundRecords(int slot) const;
    // ---- (sounds/user_sounds.cpp)
    void freeKeptName(const std::string& name);
    files::KeepResult storeSavedSound(const files::Sound& sound);
    // ---- (transport/transport.cpp)
    // The step slot 1..3 is at in the pattern for the master position.
    double slotStepIn(int slot, const model::Pattern& pattern) const;
    // The step a slot 1..3 is at in the pattern at the master's play count,
    // given the slot's own step (which only the random directions use).
    static double slotStepAt(const model::Pattern& pattern, double count, double ownStep);
    // Where `slot` plays at the step boundary after the position a tick
    // left: the master moves by its own advance (model::advanceCursor), the
    // slot to its pattern's step at the count the master reaches, as the
    // clock moves them (advancePlayState, advanceSlotPlayer), only looked
    // ahead: nothing drawn is taken from the patterns' draws.
    SlotPosition slotPositionAfter(const TickMark& mark, int slot);
    // The position the players stand at now, marked with a tick time.
    TickMark markNow(double time) const;
    // ---- (transport/live_input.cpp)
    void clearNoteDisplayTimer();
    void restartNoteDisplayTimer();
    // A key-up of a MIDI or page key as its holds leave the pitch: the note
    // off when it was the last hold, then recording's part of the key-up.
    void letGoOfKey(LiveHolds::KeyUp keyUp, int note);
    // ---- (automation/automation_lanes.cpp)
    // Wraps the parameter's change function so that every change reaches
    // recordParamMove.
    void wrapForLanes(Param& param);
    // ---- (automation/lane_playback.cpp)
    // The timer queue's clock in whole milliseconds.
    double laneClockMs() const;
    // ---- (recording/recording.cpp)
    // A recorded note heard on the active slot for kRecordedNoteSoundMs.
    void soundRecordedNote(int note);
    // The moment on the clock's time line (a tick's time, before the event
    // lead) whose sound the musician hears now: the engine time less the
    // event lead and the output latency. Every delay between a tick and its
    // sound belongs here.
    double heardMoment() const;
    // Where the players stood, and how far into that tick, at the moment
    // heard now.
    TickPosition heardPosition() const;
    // ---- (documents/clear_parts.cpp, documents/new_session.cpp)
    void clearSlotParts(int slot, const ClearScope& scope, const json::Value* factorySlots);
    void dropEditState();
    // Ends every open live take now, as if its key came up: the note keeps
    // the length held so far and loses its rec mark, so it plays. A clear
    // that forgets the takes would leave their notes marked for good.
    void endLiveTakes();
    // ---- (twist/evolve.cpp)
    bool evolveNeedsConfirmation(int first, int last, bool patternPart, bool drumPart);
    void setCurvePoint(std::array<double, kPositions>& points, int position, double x);
    // ---- (generator/gen_preview.cpp)
    void installPreview(const GenVariation& variation);
    // Stops the sequencer when it runs, drops the preview, nothing auditioned.
    void endAudition();
    // The preview-playing flag: the sequencer runs with a preview installed.
    void updatePreviewPlaying();
    // ---- (editing/panel_actions.cpp)
    void shapeLoopCurve(std::array<double, kPositions>& curve, const std::string& shape);
};

}  // namespace lr8::app
