#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "files/slot_settings.h"
#include "files/sound/slot_sound_push.h"
#include "files/sound/sound.h"
#include "files/sound/voice_settings.h"
#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

// Plays one note of a sound the way a slot plays it: the sound pushed with its
// own voice settings into a fresh slot host, the key held, then let go.
namespace lr8::test {

inline constexpr double kAuditionRate = 48000.0;

// The key a factory sound is heard at: C3 for a bass, C4 for any other.
inline int auditionKey(const files::Sound& sound) { return sound.hasTag("bass") ? 48 : 60; }

inline Stereo auditionSound(const files::Sound& sound, int key, double heldSeconds, double releaseSeconds) {
    synths::SlotSynth synth(kAuditionRate);
    const files::VoiceSettings voice = files::voiceSettingsOfSound(sound);
    const files::ChipSettings chip;
    const files::ReverbSettings reverb;
    files::pushSlotSoundTo(synth, {sound, voice, chip, reverb}, 120.0);
    synth.queueEvent({synths::SlotEventType::NoteOn, key, 0.8, 0.0});
    synth.queueEvent({synths::SlotEventType::NoteOff, key, 0.0, heldSeconds});

    const auto frames = static_cast<std::size_t>((heldSeconds + releaseSeconds) * kAuditionRate);
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t pos = 0; pos + wa::kQuantumFrames <= frames; pos += wa::kQuantumFrames) {
        float* channels[2] = {out.left.data() + pos, out.right.data() + pos};
        synth.render(channels, 2, static_cast<double>(pos) / kAuditionRate);
    }
    return out;
}

// RMS of both channels of out[from .. to) in dBFS.
inline double stereoRmsDb(const Stereo& out, std::size_t from, std::size_t to) {
    const double left = signal::rms(out.left, from, to), right = signal::rms(out.right, from, to);
    return 20.0 * std::log10(std::max(std::sqrt(0.5 * (left * left + right * right)), 1e-9));
}

// Level of the whole held part of an audition in dBFS, from 50 ms (past the
// first transient) to the key's release.
inline double heldLevelDb(const Stereo& out, double heldSeconds) {
    return stereoRmsDb(out, static_cast<std::size_t>(0.05 * kAuditionRate),
                       static_cast<std::size_t>(heldSeconds * kAuditionRate));
}

// Loudness of an audition as a listener compares two sounds: the loudest
// 100 ms of the held note (a pluck is as loud as its strike, a pad as loud as
// it swells), in dBFS.
inline double loudnessDb(const Stereo& out, double heldSeconds) {
    const auto window = static_cast<std::size_t>(0.1 * kAuditionRate);
    const auto end = static_cast<std::size_t>(heldSeconds * kAuditionRate);
    double loudest = -180.0;
    for (std::size_t from = 0; from + window <= end; from += window / 2) {
        loudest = std::max(loudest, stereoRmsDb(out, from, from + window));
    }
    return loudest;
}

}  // namespace lr8::test
