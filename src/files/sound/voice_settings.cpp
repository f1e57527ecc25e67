/*
 * Translates between an engine's own parameters and the engine-independent voice and delay record.
 * The engine id picks which parameters carry the voice mode, while the dly_ parameters are handled
 * alike for every engine. Reading goes through SoundValues, which fills gaps from the engine's
 * defaults; writing works on the bare map and needs no engine. An engine id without a branch reads
 * as poly without unison, and only its delay values are written. Tempo sync has no parameter, so
 * it is lost on the way through a sound.
 */
#include "files/sound/voice_settings.h"

#include <algorithm>
#include <memory>

#include "synths/synth_engine.h"

namespace lr8::files {

namespace {

// A sound's value of a parameter, else the engine's default; the engine is
// made at most once, and only when a value is missing.
class SoundValues {
public:
    explicit SoundValues(const Sound& sound) : sound(sound) {}

    double operator()(const std::string& id) {
        const auto own = sound.params.find(id);
        if (own != sound.params.end()) return own->second;
        // A creation that gave no engine is remembered too, so it is not tried again for the next
        // missing value.
        if (!engineMade) {
            engine = synths::createEngine(sound.engine);
            engineMade = true;
        }
        if (engine == nullptr) return 0.0;
        const int index = engine->findParam(id);
        return index < 0 ? 0.0 : engine->paramTable()[index].defaultValue;
    }

private:
    // Held by reference, so the sound must outlive this object.
    const Sound& sound;
    std::unique_ptr<synths::SynthEngine> engine;
    bool engineMade = false;
};

constexpr double kMillieUnisonOn = 2.0 / 3.0;
constexpr double kMillieUnisonThreshold = 0.01;

double flag(bool on) { return on ? 1.0 : 0.0; }

}  // namespace

VoiceSettings voiceSettingsOfSound(const Sound& sound) {
    SoundValues value(sound);
    VoiceSettings voice;
    if (sound.engine == "bobby") {
        voice.unison = value("unison") >= 0.5;
        voice.poly = true;
    } else if (sound.engine == "millie") {
        voice.unison = value("uni_voices") > kMillieUnisonThreshold;
        // Unison wins over poly: poly_mode 1 with uni_voices 0.5 gives unison on and poly off.
        voice.poly = value("poly_mode") >= 0.5 && !voice.unison;
    } else if (sound.engine == "brown") {
        voice.unison = false;
        voice.poly = value("poly") >= 0.5;
    } else {
        voice.poly = true;
        voice.unison = false;
    }
    voice.delay = value("dly_on") >= 0.5;
    voice.time = value("dly_time");
    voice.feedback = value("dly_fb");
    voice.stereo = value("dly_stereo");
    voice.mix = value("dly_mix");
    voice.sync = false;
    voice.div = 7;
    return voice;
}

void foldVoiceIntoParams(const std::string& engineId, ParamValues& params,
                         const VoiceSettings& voice) {
    if (engineId == "bobby") {
        params["unison"] = flag(voice.unison);
    } else if (engineId == "millie") {
        params["poly_mode"] = flag(voice.poly && !voice.unison);
        // A missing entry is created as 0.0, which counts as unison off. Switching unison on then
        // writes kMillieUnisonOn, while an amount already above the threshold, such as 0.4, is
        // kept.
        double& voices = params["uni_voices"];
        if (!voice.unison) {
            voices = 0.0;
        } else if (!(voices > kMillieUnisonThreshold)) {
            voices = kMillieUnisonOn;
        }
    } else if (engineId == "brown") {
        params["poly"] = flag(voice.poly);
    }
    params["dly_on"] = flag(voice.delay);
    params["dly_time"] = std::clamp(voice.time, 0.0, 1.0);
    params["dly_fb"] = std::clamp(voice.feedback, 0.0, 1.0);
    params["dly_stereo"] = std::clamp(voice.stereo, 0.0, 1.0);
    params["dly_mix"] = std::clamp(voice.mix, 0.0, 1.0);
}

}  // namespace lr8::files
