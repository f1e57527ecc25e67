/*
 * Copies the live session into a project document and puts a document back in its place. Going
 * out, captureProject fills the document and projectText turns it into text. Coming in, the
 * document is split into a session value and pattern lists; putProjectInPlace resets the object,
 * has readSession read both, then sets tempo, loop, drums and meta from the document itself. Both
 * ways in save the session only once that has succeeded. loadProjectText takes the model lock
 * itself; the other functions here take none.
 */
#include <cmath>
#include <mutex>
#include <utility>

#include "files/clone_pattern_list.h"
#include "files/json_fields.h"
#include "files/notes_left_out.h"
#include "files/project/project_drums.h"
#include "files/project/project_fields.h"
#include "files/project/project_json.h"
#include "files/project/project_session_value.h"
#include "files/silent_io.h"
#include "files/slot_settings_json.h"
#include "files/sound/sound_preset.h"
#include "model/kinds.h"
#include "model/storage/form_segment_json.h"
#include "session/drums/drum_settings.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"
#include "session/runtime/unlocked_scope.h"

namespace lr8::app {

namespace {

// Decides whether captureProject writes an empty value for the chip. A field added to DrumChip
// must be compared here too, or a chip that differs only in it would be saved as the default.
bool isDefaultChip(const mix::DrumChip& chip) {
    const mix::DrumChip defaults;
    return chip.on == defaults.on && chip.era == defaults.era && chip.bits == defaults.bits &&
           chip.rate == defaults.rate;
}

// Cuts toward zero before the conversion, so 4.9 gives 4 and -0.5 gives 0. The session reader
// keeps the fraction of keyScale, so a live 3.7 is written as 3.
std::int32_t truncated(double x) { return files::roundToInt32(std::trunc(x)); }

// A slot without a sets record shows and plays ORIGINAL and has fresh
// CAPTURED and BUILD sets.
void captureSets(const Slot& slot, files::ProjectDocument::Slot& to, std::string& view) {
    if (!slot.sets) {
        to.captured = model::makeDefaultPatterns();
        to.build = model::makeDefaultPatterns();
        view = model::kSetOriginal;
        return;
    }
    const SlotSets& sets = *slot.sets;
    to.captured = files::clonePatternList(sets.captured);
    to.build = files::clonePatternList(sets.build);
    to.form.segments = files::ProjectDocument::emptyArray();
    for (const model::FormSegment& segment : sets.segments) to.form.segments.push(model::formEntryToJson(segment));
    to.form.renderSig = sets.renderSig;
    to.form.from16 = sets.from16;
    to.playing = sets.src;
    to.recLock = sets.recLock;
    view = sets.view;
}

// The document's pattern lists as its session value would bring them to
// the session reader, taken out of the document one pattern at a time.
SessionPatternLists storedPatternLists(files::ProjectDocument& document) {
    SessionPatternLists lists;
    for (std::size_t n = 0; n < lists.size(); ++n) {
        files::ProjectDocument::Slot& slot = document.music.slots[n];
        // Uses up the document's lists: pattern pointers are reset as they are converted, so no
        // later step may take patterns from the document.
        lists[n] = {storedPatternList(std::move(slot.original)), storedPatternList(std::move(slot.captured)),
                    storedPatternList(std::move(slot.build))};
    }
    return lists;
}

}  // namespace

void Lyrane::captureProject(files::ProjectDocument& out) const {
    out.meta = meta;
    // References, not copies: the carried parts can be most of a large file,
    // and the caller holds the model lock.
    out.extensions = extensions;

    files::ProjectDocument::Music& music = out.music;
    music.random = musicRandom;
    music.tempo = bpm;
    music.clockDiv = clockDiv;
    music.chain = nextChain;
    music.loopFrom = loopLo;
    music.loopTo = loopHi;
    music.keyRoot = truncated(keyRoot);
    music.keyScale = truncated(keyScale);
    music.master = instrumentMaster;
    for (int n = 0; n < kSlots; ++n) {
        const Slot& slot = slots[n];
        files::ProjectDocument::Slot& to = music.slots[n];
        // Starts from a fresh slot, since captureSets returns early for a slot without sets and
        // would otherwise leave an earlier capture's form and playing set in `out`.
        to = files::ProjectDocument::Slot{};
        to.role = slot.role;
        to.sound = files::soundToJson(soundBeforePlayback(n));
        to.voice = files::voiceSettingsToJson(slot.voice);
        to.chip = files::chipSettingsToJson(slot.chip);
        to.reverb = files::reverbSettingsToJson(slot.reverb);
        to.vol = slot.volume;
        to.mute = slot.muted;
        to.solo = slot.solo;
        to.off = slot.off;
        to.single = slot.single;
        to.original = files::clonePatternList(slot.original);
        captureSets(slot, to, out.editor.view[n]);
    }

    files::ProjectDocument::Drums& drums = music.drums;
    drums.volume = drumVolume;
    drums.mute = drumMuted;
    drums.solo = drumSolo;
    drums.kit = drumKitName;
    drums.chip = isDefaultChip(drumChip) ? json::Value() : drumChipToJson(drumChip);
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        drums.lanes[lane] = {drumLanes[lane], drumVoices[lane], laneMute[lane], laneSolo[lane]};
    }
    drums.echo.clear();
    for (const char* id : files::kDrumEchoParamIds) {
        if (findParam(id)) drums.echo[id] = valueBeforePlayback(id);
    }

    music.lanes.clear();
    for (const LaneInfo& lane : lanes) music.lanes.push_back({lane.id, lane.mode, lane.color, lane.hue});

    files::ProjectDocument::Editor& editor = out.editor;
    editor.activeSlot = activeSlot;
    editor.editingSeq = editingSeq;
    editor.selectedStep = selectedStep;
    editor.selectionLo = selLo;
    editor.selectionHi = selHi;
    const json::Value mood = writeGenMood();
    editor.generatorValence = files::numberOrBool(mood.find("val"), 0);
    editor.generatorEnergy = files::numberOrBool(mood.find("en"), 0);
    editor.drumSync = drumSync;
}

// Takes the defaults from a throwaway Lyrane, so they follow what its constructor sets up. The
// objects it is given pointers to are declared before it and outlive it.
void Lyrane::defaultProject(files::ProjectDocument& out) const {
    TimerQueue queue;
    model::KeyValueStorage emptyStore("");
    SilentIo silent;
    {
        const Lyrane fresh(&silent, &queue, &emptyStore, nullptr, random);
        fresh.captureProject(out);
    }
    out.meta = files::ProjectMeta{};
    out.extensions = json::SharedValue();
    out.music.random = json::SharedValue();
}

// For a document already built. projectOfWork changes only on success and before saveSession, so
// the save is made with the new work and its project both in place.
files::LoadReport Lyrane::applyProject(files::ProjectDocument document, std::optional<model::ProjectOfWork> project) {
    const json::Value session = files::projectToSessionValueWithoutPatterns(document);
    SessionPatternLists patterns = storedPatternLists(document);
    files::LoadReport report = putProjectInPlace(document, session, &patterns);
    if (report.ok && project) projectOfWork = std::move(project);
    if (report.ok) saveSession();
    return report;
}

// Both ways of opening a project end here. The patterns must already be in `patterns`, whose lists
// are moved into the slots. The callers save the session, once projectOfWork is set.
files::LoadReport Lyrane::putProjectInPlace(files::ProjectDocument& document, const json::Value& session,
                                            SessionPatternLists* patterns) {
    files::LoadReport report;
    report.ok = true;
    // The session reader drops unknown lanes and unreadable FORM segments by
    // itself; these passes only tell the user about them.
    for (const files::ProjectDocument::Lane& lane : document.music.lanes) {
        if (!automatableParams.count(lane.id)) {
            report.addWarning("music.automation: lane \"" + lane.id + "\" is not a parameter here, left out");
        }
    }
    for (int n = 0; n < kSlots; ++n) {
        const json::Value& segments = document.music.slots[n].form.segments;
        if (segments.kind != json::Value::Array) continue;
        for (const json::Value& element : segments.items) {
            model::FormSegment segment;
            if (!model::formEntryFromJson(element, segment)) {
                report.addWarning("music.slots[" + std::to_string(n + 1) +
                                  "].sets.form: a segment is unreadable, left out");
            }
        }
    }

    // Needed before the read, because readSession keeps the current value for many missing
    // members: without it parts of the replaced work would stay.
    reset();
    // readSession refuses by the value's shape before it changes anything, so on this return the
    // object is as reset left it.
    if (!readSession(session, patterns)) {
        report.addError("the project could not be put in place");
        return report;
    }
    updateSlotActivityIfLive();
    for (const std::string& note : migrationNotes)
        report.addWarning(note + ": DIV turned into its notes (it plays the same)");
    // The reader knows the slots by the document's places; the page, by the
    // roles the session gives them.
    std::vector<std::string> notesLeftOut;
    for (const files::PatternNotesLeftOut& cut : document.notesLeftOut) {
        // slotNumber counts from 1, so slot 3 takes its role from slots[2].
        const files::PageSet shown{slots[cut.slotNumber - 1].role, cut.slotNumber, cut.set};
        files::addNotesLeftOutLines(notesLeftOut, shown.place(cut.patternNumber), cut.counts);
    }
    notesLeftOut.insert(notesLeftOut.end(), notesLeftOutOnLoad.begin(), notesLeftOutOnLoad.end());
    for (const std::string& leftOut : notesLeftOut) {
        report.addWarning(leftOut);
        tellStandardError(leftOut);
    }
    for (int n = 0; n < kSlots; ++n) {
        model::PatternSet& original = slots[n].original;
        for (std::size_t k = 0; k < original.size(); ++k) {
            // An empty place is skipped, and only a pattern that returns true is reported: index 4
            // of the first slot is named slots[1] P5.
            if (original[k] && original[k]->bakeDivIntoNotes()) {
                report.addWarning("music.slots[" + std::to_string(n + 1) + "] P" + std::to_string(k + 1) +
                                  ": ORIGINAL's DIV / DENSITY turned into its notes (it plays the same)");
            }
        }
    }
    // The reader wrote volume, muted, solo and off straight into the slots, so the levels are sent
    // and the mix saved once the slots are read.
    for (int n = 0; n < kSlots; ++n) sendSlotLevel(n);
    saveSlotMix();

    files::ProjectDocument::Music& music = document.music;
    setInstrumentMaster(music.master);
    resetEveryPitchBend();
    setModWheel(0, false);
    setSustainPedal(false, false);
    setTempo(music.tempo);
    setClockDiv(music.clockDiv);
    // A toggle can only flip. If the reader has already set the document's value, an unconditional
    // call would turn the chain the wrong way.
    if (nextChain != music.chain) toggleNextChain();
    loopLo = music.loopFrom;
    loopHi = music.loopTo;

    applyProjectDrums(music.drums);
    // Comes after the drums, because applyProjectDrums has just replaced the drums' own mute and
    // solo flags.
    applyMuteSolo();
    rewind();

    meta = document.meta;
    extensions = document.extensions->kind == json::Value::Object ? document.extensions : json::SharedValue();
    musicRandom = json::isObject(*music.random) ? music.random : json::SharedValue();
    hooks->drumVoicesChanged();
    hooks->lanesChanged();
    hooks->mixChanged();
    notifyChanged();
    return report;
}

void Lyrane::applyProjectDrums(const files::ProjectDocument::Drums& drums) {
    drumMuted = drums.mute;
    saveSetting("drumMuted", drumMuted ? "1" : "0");
    drumSolo = drums.solo;
    saveSetting("drumSolo", drumSolo ? "1" : "0");
    setDrumVolume(drums.volume);
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        const files::ProjectDocument::DrumLane& from = drums.lanes[lane];
        setDrumLaneParam(lane, "level", from.mix.level);
        setDrumLaneParam(lane, "tune", from.mix.tune);
        setDrumLaneParam(lane, "tone", from.mix.tone);
        setDrumLaneParam(lane, "decay", from.mix.decay);
        setDrumLaneParam(lane, "send", from.mix.send);
        // The engine is not stored: every loaded lane plays the FM voice.
        drumVoices[lane] = from.voice;
        drumVoices[lane].engine = mix::DrumEngine::Fm;
        laneMute[lane] = from.mute;
        laneSolo[lane] = from.solo;
        // Sent after the voice, mute and solo are written, since those are plain assignments that
        // send nothing themselves.
        sendDrumLane(lane);
    }
    selectedDrumLane = 0;
    setDrumChip(drumChipFromJson(drums.chip.kind == json::Value::Object ? drums.chip : json::Value()));
    // Set after the lane and chip setters, so the document's kit name stands whatever they do to
    // it.
    drumKitName = drums.kit;
    saveDrumsSoon();
    for (const auto& [id, value] : drums.echo) {
        if (Param* param = findParam(id)) param->set(value);
    }
}

// Returns the meta from before the stamp, which restoreMeta can put back. A first save at time A
// sets created and modified to A; a second at B moves only modified to B.
files::ProjectMeta Lyrane::stampSaveMeta(const std::string& name, const std::string& time, const std::string& program) {
    files::ProjectMeta previous = meta;
    const files::ProjectMeta fresh;
    meta.name = name;
    if (meta.created.empty()) meta.created = time;
    meta.modified = time;
    meta.app = program;
    meta.migratedFrom.clear();
    meta.drums = fresh.drums;
    meta.seq = fresh.seq;
    return previous;
}

void Lyrane::restoreMeta(const files::ProjectMeta& previous) { meta = previous; }

void Lyrane::belongsTo(const model::ProjectOfWork& project) {
    if (projectOfWork == project) return;
    projectOfWork = project;
    saveSession();
}

// Works in separate holds of the lock: one to copy the defaults, one to put the result in place,
// with the parsing between them, and a last one to save.
files::LoadReport Lyrane::loadProjectText(const std::string& text, std::optional<model::ProjectOfWork> project) {
    std::unique_lock<ModelLock> guard(lock);
    files::ProjectDocument defaults;
    defaultProject(defaults);
    files::ProjectDocument document;
    json::Value session;
    SessionPatternLists patterns;
    files::LoadReport report;
    {
        // Reads only the text and the defaults copied above. Meanwhile the
        // clock plays and the MIDI input and armed lanes write into the
        // session that is about to be replaced whole: as if they had come
        // just before Open, which keeps nothing of them either.
        const UnlockedScope reading(*this);
        report = files::readProjectText(text, defaults, document);
        if (report.ok) {
            // Also done unlocked, as both conversions touch only local values; the next hold then
            // has just the finished parts to put in place.
            session = files::projectToSessionValueWithoutPatterns(document);
            patterns = storedPatternLists(document);
        }
    }
    // An unreadable text ends here, before reset, so the session in place is not replaced.
    if (!report.ok) return report;
    const files::LoadReport applied = putProjectInPlace(document, session, &patterns);
    // Named in the hold that put the work in place: the clock's session save,
    // which may come before the one below, finds the two together.
    if (applied.ok && project) projectOfWork = std::move(project);
    if (applied.ok) {
        {
            // Saving is a hold of its own: the sequencer's clock may run between.
            const UnlockedScope between(*this);
        }
        saveSession();
    }
    report.ok = applied.ok;
    report.errors.insert(report.errors.end(), applied.errors.begin(), applied.errors.end());
    report.warnings.insert(report.warnings.end(), applied.warnings.begin(), applied.warnings.end());
    // The document and the session value are freed with the lock released.
    guard.unlock();
    // Called without the lock, and only for a text that was read; the earlier return skips it.
    if (whileUnlocked) whileUnlocked(true);
    return report;
}

// The caller must hold the model lock while the session is captured.
std::string Lyrane::projectText() const {
    files::ProjectDocument document;
    captureProject(document);
    return std::move(document).toText();
}

}  // namespace lr8::app
