#pragma once

#include "synths/dsp/curve_table.h"

namespace lr8::synths {

// Bobby's measured knob responses. Each core keeps its own set because the
// top of the VCF curve comes from the core's calibration.
struct BobbyCurves {
    CurveTable volumeDb;
    CurveTable attack;
    CurveTable decay;
    CurveTable release;
    CurveTable lfoRate;
    CurveTable lfoDelayStart;
    CurveTable lfoFadeTime;
    CurveTable lfoToPitchCents;
    CurveTable highPassHz;
    CurveTable vcfHz;
    CurveTable resonanceFeedback;
    CurveTable resonanceMakeupDb;
    CurveTable keyTuningCents;

    // f3_09 and f3Top are the VCF curve's values at 0.9 and 1.
    BobbyCurves(double f3_09, double f3Top);
    // Moves the top two VCF points without reallocating.
    void setVcfTop(double f3_09, double f3Top);
};

}  // namespace lr8::synths
