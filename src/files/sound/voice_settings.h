#pragma once

#include <string>

#include "files/sound/delay_sync.h"
#include "files/sound/sound.h"

namespace lr8::files {

// A slot's voice and delay record; the values are those of a new slot.
struct VoiceSettings {
    bool poly = true;             // every key its own voice
    bool unison = false;          // voices stacked on each key
    bool delay = false;           // slot delay on
    // Delay time knob 0..1: an eighth at 120 BPM (250 ms), about 0.404869556.
    double time = delayTimeForSync(120.0, kSyncEighth);
    double feedback = 0.3;
    double stereo = 0.3;
    double mix = 0.3;
    bool sync = false;            // delay time follows the tempo
    int div = 7;                  // synced note value index 0..10

    // Field by field; a NaN is never equal.
    bool operator==(const VoiceSettings&) const = default;
};

// The voice settings a sound's own parameters imply (missing parameters read
// as the engine's defaults). The delay values are taken as they are.
VoiceSettings voiceSettingsOfSound(const Sound& sound);

// Writes voice into a parameter map of the engine: the reverse of
// voiceSettingsOfSound. Missing entries are created.
void foldVoiceIntoParams(const std::string& engineId, ParamValues& params,
                         const VoiceSettings& voice);

}  // namespace lr8::files
