#pragma once

#include <string>

#include "files/slot_settings.h"
#include "files/sound/sound.h"
#include "synths/slot/slot_synth.h"
#include "synths/synth_engine.h"

// The road from a slot's records (sound, voice, chip, reverb) to its SlotSynth.
namespace lr8::files {

// A slot's records as the slot keeps them.
struct SlotSoundRecords {
    const Sound& sound;
    const VoiceSettings& voice;
    const ChipSettings& chip;
    const ReverbSettings& reverb;
};

// Index of the engine id in synths::engineIds(); 0 for any other id.
int engineIndexOf(const std::string& engineId);

// Whether the voice panel's POLY and UNISON switches apply to the engine.
bool engineHasPolySwitch(const std::string& engineId);
bool engineHasUnison(const std::string& engineId);

// Every parameter back to its default, then each entry queued in id order.
void applyParamsToEngine(synths::SynthEngine& engine, const ParamValues& params);

// The sound's parameters with the voice and then the chip settings folded in;
// the stored sound stays as it is.
ParamValues pushedParams(const SlotSoundRecords& slot);

// What a preset of the slot holds: the sound with its voice settings folded in
// (chip mode is never part of a preset).
Sound capturedSound(const Sound& sound, const VoiceSettings& voice);

// Pushes the records to the synth: chip and reverb settings, the engine's
// parameters (reset first) with the pad offsets when a pad is off centre or the
// sound has overrides, the tempo, then the engine switch.
void pushSlotSoundTo(synths::SlotSynth& synth, const SlotSoundRecords& slot, double bpm);

// Queues the pad-adjusted parameters of the slot into its engine, without a
// reset: every parameter of the engine, also with every pad at the centre.
void pushPadOffsetsTo(synths::SlotSynth& synth, const SlotSoundRecords& slot);

}  // namespace lr8::files
