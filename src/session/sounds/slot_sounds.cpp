/*
 * Moves a slot's sound, voice, chip and reverb into its synth and captures them again as a sound.
 * The setters store first and push afterwards, because the push reads the slot through
 * slotSoundRecords; without a synth the stored state still changes. A synced voice has its delay
 * time derived from bpm and its division, and syncDelayTimes repeats that for a changed tempo.
 * Export and the changed test both build on captureSlotSound.
 */
#include "files/sound/delay_sync.h"
#include "files/sound/pad_params.h"
#include "files/sound/slot_sound_push.h"
#include "files/sound/sound_library.h"
#include "files/sound/sound_preset.h"
#include "files/sound/voice_settings.h"
#include "session/lyrane.h"

// A slot's sound on its way to the slot host and back: loading, the setters of
// the voice and chip panels, the synced delay, capture and the changed test.
namespace lr8::app {

files::SlotSoundRecords Lyrane::slotSoundRecords(int slot) const {
    const Slot& s = slots[slot];
    return {s.sound, s.voice, s.chip, s.reverb};
}

void Lyrane::loadSoundIntoSlot(int slot, const files::Sound& sound, bool takeVoice) {
    if (!isSlotIndex(slot)) return;
    Slot& s = slots[slot];
    s.sound = sound;
    s.sound.sanitize();
    // The first element of a key is the slot, so other slots keep their remembered pad positions;
    // those of this slot belonged to the sound just replaced.
    std::erase_if(padsBeforePlayback, [slot](const auto& entry) { return entry.first[0] == slot; });
    if (takeVoice) {
        // The sync switch and its division stay with the slot while the rest of the voice comes
        // from the sound, so a synced time has to be worked out again.
        const bool sync = s.voice.sync;
        const int div = s.voice.div;
        s.voice = files::voiceSettingsOfSound(s.sound);
        s.voice.sync = sync;
        s.voice.div = div;
        if (sync) s.voice.time = files::delayTimeForSync(bpm, div);
    }
    pushSlotSound(slot);
    if (slot == activeSlot) syncPadParams();
    hooks->slotSoundChanged(slot);
}

void Lyrane::pushSlotSound(int slot) {
    if (!isSlotIndex(slot)) return;
    if (synths::SlotSynth* synth = io->slotSynth(slot)) {
        files::pushSlotSoundTo(*synth, slotSoundRecords(slot), bpm);
    }
}

void Lyrane::setSlotVoice(int slot, const files::VoiceSettings& voice) {
    if (!isSlotIndex(slot)) return;
    files::VoiceSettings next = voice;
    // Derived before the comparison, so a synced voice that differs from the stored one only in an
    // outdated time causes no push.
    if (next.sync) next.time = files::delayTimeForSync(bpm, next.div);
    if (next == slots[slot].voice) return;
    slots[slot].voice = next;
    pushSlotSound(slot);
}

void Lyrane::setSlotChip(int slot, const files::ChipSettings& chip) {
    if (!isSlotIndex(slot) || chip == slots[slot].chip) return;
    slots[slot].chip = chip;
    pushSlotSound(slot);
}

void Lyrane::setSlotReverb(int slot, const files::ReverbSettings& reverb) {
    if (!isSlotIndex(slot) || reverb == slots[slot].reverb) return;
    slots[slot].reverb = reverb;
    // The reverb goes to the synth by itself, without pushing the whole sound again.
    if (synths::SlotSynth* synth = io->slotSynth(slot)) synth->setReverb(reverb);
}

void Lyrane::syncDelayTimes() {
    for (int slot = 0; slot < kSlots; ++slot) {
        files::VoiceSettings& voice = slots[slot].voice;
        if (!voice.sync) continue;
        const double time = files::delayTimeForSync(bpm, voice.div);
        if (time == voice.time) continue;
        voice.time = time;
        if (synths::SlotSynth* synth = io->slotSynth(slot)) {
            const int engine = files::engineIndexOf(slots[slot].sound.engine);
            // Only the engine the slot's sound uses is told, and only if its index lies within the
            // synth's list. The stored time has changed either way.
            if (engine < static_cast<int>(synth->engines().size())) {
                synth->engines()[engine]->queueParam("dly_time", time);
            }
        }
    }
}

files::Sound Lyrane::captureSlotSound(int slot) const {
    if (!isSlotIndex(slot)) return {};
    return files::capturedSound(soundBeforePlayback(slot), slots[slot].voice);
}

std::string Lyrane::exportSlotSound() const {
    return files::soundPresetText(captureSlotSound(activeSlot));
}

bool Lyrane::isSlotSoundChanged(int slot) const {
    if (!isSlotIndex(slot)) return false;
    const files::Sound& own = slots[slot].sound;
    const auto& library = files::SoundLibrary::instance().all();
    const int found = files::indexOfSound(library, own.engine, own.name);
    // A sound whose engine and name match no library entry has nothing to be compared with and
    // counts as unchanged.
    if (found < 0) return false;
    const files::Sound& lib = library[found];
    // The library sound is captured with its own voice settings, so both texts have the same form
    // and differ only where the settings do.
    const files::Sound preset = files::capturedSound(lib, files::voiceSettingsOfSound(lib));
    return files::soundPresetText(captureSlotSound(slot)) != files::soundPresetText(preset);
}

}  // namespace lr8::app
