/*
 * Sends a slot's sound and its voice, chip and reverb records to a synth. pushedParams merges the
 * records into one parameter set, which pushSlotSoundTo queues on the sound's engine before
 * selecting it. pushPadOffsetsTo is the lighter path for pad changes: it applies the parameters
 * with the pad positions and leaves the chip, reverb, tempo and engine choice alone.
 */
#include "files/sound/slot_sound_push.h"

#include <algorithm>

#include "files/sound/chip_fold.h"
#include "files/sound/pad_map_reader.h"
#include "files/sound/voice_settings.h"

namespace lr8::files {

namespace {

// The synth's engine for the sound's id; null when the synth has fewer engines.
synths::SynthEngine* engineFor(synths::SlotSynth& synth, int index) {
    auto& engines = synth.engines();
    // The index counts in the order of synths::engineIds(), so the synth must hold its engines in
    // that same order.
    return index < static_cast<int>(engines.size()) ? engines[index].get() : nullptr;
}

}  // namespace

int engineIndexOf(const std::string& engineId) {
    const auto& ids = synths::engineIds();
    const auto found = std::find(ids.begin(), ids.end(), engineId);
    // An unknown id falls back to index 0, the first engine.
    return found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
}

bool engineHasPolySwitch(const std::string& engineId) {
    return engineId == "millie" || engineId == "brown";
}

bool engineHasUnison(const std::string& engineId) {
    return engineId == "bobby" || engineId == "millie";
}

void applyParamsToEngine(synths::SynthEngine& engine, const ParamValues& params) {
    // Parameters the sound does not list would otherwise keep the values of the previous sound.
    engine.resetParams();
    for (const auto& [id, value] : params) engine.queueParam(id, value);
}

ParamValues pushedParams(const SlotSoundRecords& slot) {
    ParamValues params = slot.sound.params;
    foldVoiceIntoParams(slot.sound.engine, params, slot.voice);
    // Folded last, so where the voice and chip records set the same parameter, the chip value
    // wins.
    foldChipIntoParams(slot.sound.engine, params, slot.chip);
    return params;
}

Sound capturedSound(const Sound& sound, const VoiceSettings& voice) {
    Sound captured = sound;
    // Only the voice settings are folded in; the chip record is not an argument and leaves no mark
    // on the captured parameters.
    foldVoiceIntoParams(captured.engine, captured.params, voice);
    return captured;
}

void pushSlotSoundTo(synths::SlotSynth& synth, const SlotSoundRecords& slot, double bpm) {
    const Sound& sound = slot.sound;
    const ParamValues params = pushedParams(slot);
    synth.setChip(slot.chip);
    synth.setReverb(slot.reverb);
    const int index = engineIndexOf(sound.engine);
    if (synths::SynthEngine* engine = engineFor(synth, index)) {
        applyParamsToEngine(*engine, params);
        // With centred pads and no overrides, the parameters queued above are enough and the pad
        // step is skipped.
        if (!synths::padsCentered(sound.pads) || !sound.padOverrides.empty()) {
            synths::applySoundParams(*engine, params, padMapFor(sound.engine),
                                     sound.padOverrides, sound.pads);
        }
    }
    synth.tempo.store(bpm);
    // Selected last, once its parameters are queued and the tempo is stored.
    synth.selectEngine(index);
}

void pushPadOffsetsTo(synths::SlotSynth& synth, const SlotSoundRecords& slot) {
    const Sound& sound = slot.sound;
    if (synths::SynthEngine* engine = engineFor(synth, engineIndexOf(sound.engine))) {
        // There is no check for centred pads here: the engine is not reset, so a return to the
        // centre has to be sent too, or the last offsets would stay.
        synths::applySoundParams(*engine, pushedParams(slot), padMapFor(sound.engine),
                                 sound.padOverrides, sound.pads);
    }
}

}  // namespace lr8::files
