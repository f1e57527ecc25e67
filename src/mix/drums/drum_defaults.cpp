#include "mix/drums/drum_defaults.h"

namespace lr8::mix {
namespace {

struct DefaultVoiceRow {
    int algo;
    double pEnv, pTime, ratio, fmAmt, fmDec, fb, warp, noise, dec, drive, blend;
};

// Default voice table, lanes BD..RD.
constexpr std::array<DefaultVoiceRow, kDrumLanes> kDefaultVoices = {{
    // algo pEnv pTime   ratio fmAmt fmDec  fb    warp  noise dec   drive blend
    {0, 34, 0.04, 1, 0.3, 0.03, 0.15, 0, 0.25, 0.5, 0.3, 0.5},           // BD
    {1, 10, 0.02, 2.37, 0.45, 0.08, 0.25, 0.08, 0.55, 0.22, 0.25, 0.5},  // SD
    {0, 14, 0.05, 1, 0.25, 0.05, 0.1, 0, 0.15, 0.45, 0.2, 0.5},          // LT
    {0, 13, 0.045, 1, 0.25, 0.05, 0.1, 0, 0.15, 0.38, 0.2, 0.5},         // MT
    {0, 12, 0.04, 1, 0.25, 0.05, 0.1, 0, 0.15, 0.32, 0.2, 0.5},          // HT
    {1, 5, 0.004, 1.58, 0.55, 0.015, 0.2, 0.1, 0.3, 0.05, 0.3, 0.5},     // RS
    {1, 0, 0.01, 1.91, 0.35, 0.02, 0.35, 0.1, 0.8, 0.18, 0.3, 0.5},      // HC
    {1, 0, 0.01, 3.53, 0.75, 0.05, 0.55, 0.15, 0.3, 0.07, 0.15, 0.5},    // CH
    {1, 0, 0.01, 3.53, 0.75, 0.25, 0.55, 0.15, 0.35, 0.38, 0.15, 0.5},   // OH
    {2, 0, 0.01, 2.83, 0.65, 0.9, 0.45, 0.12, 0.3, 1.4, 0.1, 0.5},       // CY
    {2, 0, 0.01, 2.19, 0.45, 0.5, 0.3, 0.05, 0.15, 1.1, 0.1, 0.5},       // RD
}};

// Default echo send, lanes BD..RD.
constexpr std::array<double, kDrumLanes> kDefaultSends = {0, 0.55, 0.3, 0.3, 0.3, 0.3, 0.45, 0.15, 0.2, 0.2, 0.2};

}  // namespace

DrumVoice defaultDrumFm(int lane) {
    const DefaultVoiceRow& r = kDefaultVoices[lane];
    // clang-format off
    return DrumVoice{DrumEngine::Classic, r.algo, r.pEnv,  r.pTime, r.ratio, r.fmAmt, r.fmDec,
                     r.fb,                r.warp, r.noise, r.dec,   r.drive, r.blend};
    // clang-format on
}

double defaultDrumSend(int lane) { return kDefaultSends[lane]; }

void initDrumVoices(std::array<DrumVoice, kDrumLanes>& voices) { voices.fill(DrumVoice{}); }

}  // namespace lr8::mix
