#pragma once

#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_records.h"

// Drum voices as the session restores them, for the drum machine tests.
namespace lr8::test {

// The lane's own default voice on the fm engine: what every lane restores to.
inline mix::DrumVoice fmDefaultVoice(int lane) {
    mix::DrumVoice v = mix::defaultDrumFm(lane);
    v.engine = mix::DrumEngine::Fm;
    return v;
}

inline bool sameVoice(const mix::DrumVoice& a, const mix::DrumVoice& b) {
    return a.engine == b.engine && a.algo == b.algo && a.pEnv == b.pEnv && a.pTime == b.pTime &&
           a.ratio == b.ratio && a.fmAmt == b.fmAmt && a.fmDec == b.fmDec && a.fb == b.fb && a.warp == b.warp &&
           a.noise == b.noise && a.dec == b.dec && a.drive == b.drive && a.blend == b.blend;
}

}  // namespace lr8::test
