/*
 * Builds the brown engine's lookup curves from its data tables and offers functions for the
 * lookups that need more than one plain curve. One group is built at program start, the other on
 * its first request. The remaining functions find a cell in a table and interpolate linearly
 * inside it: over decay and sustain, over cutoff and resonance, or backwards through the attack
 * shape. Inputs beyond a table's range are held at its edge.
 */
#include "synths/brown/brown_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "synths/brown/brown_curve_data.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

namespace {

namespace data = brown_data;

CurveTable curve(std::span<const double> xs, std::span<const double> ys, bool logInterp) {
    return CurveTable{{xs.begin(), xs.end()}, {ys.begin(), ys.end()}, logInterp};
}

// For evenly spaced curves the positions come from the step, as many as there are values, so both
// lists have the same length.
CurveTable rampCurve(double step, std::span<const double> ys, bool logInterp) {
    return CurveTable{makeRamp(step, static_cast<int>(ys.size())), {ys.begin(), ys.end()}, logInterp};
}

constexpr bool kLin = false;
constexpr bool kLog = true;

BrownCurves buildCurves() {
    return BrownCurves{
        .attackShape = rampCurve(0.1, data::kAttackShapeY, kLin),
        .attackTime = curve(data::kGrid22, data::kAttackTimeY, kLog),
        .shortAttackTime = curve(data::kShortAttackTimeX, data::kShortAttackTimeY, kLog),
        .decay = curve(data::kGrid22, data::kDecayY, kLog),
        .releaseTime = curve(data::kGrid22, data::kReleaseTimeY, kLog),
        .releaseW = curve(data::kGrid22, data::kReleaseWY, kLog),
        .releaseC = curve(data::kGrid22, data::kReleaseCY, kLog),
        .releaseE = curve(data::kGrid22, data::kReleaseEY, kLog),
        .cutoff = curve(data::kCutoffX, data::kCutoffY, kLog),
        .lfoRate = rampCurve(data::kLfoRateStep, data::kLfoRateY, kLog),
        .dcoLfoDepth = rampCurve(data::kTwentiethStep, data::kDcoLfoDepthY, kLin),
        .pulseWidth = rampCurve(data::kTwentiethStep, data::kPulseWidthY, kLin),
        .glideA = rampCurve(data::kTwentiethStep, data::kGlideAY, kLog),
        .glideB = rampCurve(data::kTwentiethStep, data::kGlideBY, kLog),
    };
}

BrownLateCurves buildLateCurves() {
    return BrownLateCurves{
        .resonanceGain = curve(data::kResonanceGainX, data::kResonanceGainY, kLin),
        .filterEnv = curve(data::kQuarterX, data::kFilterEnvY, kLin),
        .filterEnvFull = curve(data::kQuarterX, data::kFilterEnvFullY, kLin),
        .filterLfoDepth = curve(data::kQuarterX, data::kFilterLfoDepthY, kLin),
        .highCutoffCents = curve(data::kHighCutoffCentsX, data::kHighCutoffCentsY, kLin),
        .resonanceCents = curve(data::kResonanceCentsX, data::kResonanceCentsY, kLin),
        .saturationDb = curve(data::kSaturationDbX, data::kSaturationDbY, kLin),
        .clickDb = curve(data::kClickDbX, data::kClickDbY, kLin),
        .distortionDrive = curve(data::kDistortionDriveX, data::kDistortionDriveY, kLog),
        .linearGlideTime = curve(data::kLinearGlideTimeX, data::kLinearGlideTimeY, kLog),
        .shortGlideFactor = curve(data::kShortGlideFactorX, data::kShortGlideFactorY, kLin),
    };
}

// Built during static initialization. The order across source files is not fixed, so static
// initializers elsewhere must not read these curves.
const BrownCurves startupCurves = buildCurves();

double lerp(double a, double b, double f) { return a + (b - a) * f; }

// Interpolates along the decay knob in two neighbouring sustain rows, then between those rows.
double decayDip(const std::array<data::DipRow, 3>& rows, double decayKnob, double sustain) {
    const auto& grid = data::kGrid22;
    const double d = std::clamp(decayKnob, 0.0, 1.0);
    // i stops at 20, so i + 1 reaches at most 21, the last point of a 22-point grid.
    std::size_t i = 0;
    while (i < 20 && d > grid[i + 1]) ++i;
    const double c = (d - grid[i]) / (grid[i + 1] - grid[i]);
    // The three rows stand for sustain 0, 0.25 and 0.5, and higher values use the last. A sustain
    // of 0.3 gives r = 1.2, which is row 1 and a fifth of the way to row 2.
    const double r = std::clamp(sustain, 0.0, 0.5) * 4.0;
    // The limit of 1 keeps e + 1 inside the rows: at r = 2 the result is row 1 with a fraction of
    // 1, which is row 2 exactly.
    const auto e = static_cast<std::size_t>(std::min(std::floor(r), 1.0));
    const double base = lerp(rows[e][i], rows[e][i + 1], c);
    const double next = lerp(rows[e + 1][i], rows[e + 1][i + 1], c);
    return lerp(base, next, r - static_cast<double>(e));
}

struct Cell {
    std::size_t index;  // lower breakpoint of the cell
    double fraction;
};

// Breakpoints must ascend. For 0, 0.5 and 1, a value of 0.75 gives index 1 and fraction 0.5. At or
// past the top the last cell is returned with fraction 1, so callers can always read index + 1.
template <std::size_t N>
Cell locate(const std::array<double, N>& breaks, double v) {
    if (v <= breaks.front()) return {0, 0.0};
    if (v >= breaks.back()) return {N - 2, 1.0};
    std::size_t i = 0;
    while (v >= breaks[i + 1]) ++i;
    return {i, (v - breaks[i]) / (breaks[i + 1] - breaks[i])};
}

// Rows follow the cutoff and columns the resonance; swapping the arguments would still compile but
// read the wrong cells.
double bilinear(const data::CorrectionGrid& grid, double log2Cutoff, double resonance) {
    const Cell row = locate(data::kCorrectionLog2Cutoff, log2Cutoff);
    const Cell col = locate(data::kCorrectionResonance, resonance);
    const auto& lo = grid[row.index];
    const auto& hi = grid[row.index + 1];
    const double atLo = lerp(lo[col.index], lo[col.index + 1], col.fraction);
    const double atHi = lerp(hi[col.index], hi[col.index + 1], col.fraction);
    return lerp(atLo, atHi, row.fraction);
}

}  // namespace

const BrownCurves& brownCurves() { return startupCurves; }

const BrownLateCurves& brownLateCurves() {
    // Built once, by whichever call comes first. BrownCore's constructor makes such a call, which
    // keeps the allocations out of rendering.
    static const BrownLateCurves late = buildLateCurves();
    return late;
}

// Inverse lookup: returns the position at which the attack shape has the value y. This relies on
// the shape's values falling from front to back.
double attackShapePosition(double y) {
    const CurveTable& shape = startupCurves.attackShape;
    if (y >= shape.ys.front()) return shape.xs.front();
    if (y <= shape.ys.back()) return shape.xs.back();
    // The test above guarantees that y is greater than the last value, so the loop ends inside the
    // table. It stops with ys[i] > y >= ys[i + 1], so the divisor below is not zero.
    std::size_t i = 0;
    while (shape.ys[i + 1] > y) ++i;
    const double f = (y - shape.ys[i]) / (shape.ys[i + 1] - shape.ys[i]);
    return lerp(shape.xs[i], shape.xs[i + 1], f);
}

double decayDipAmplitude(double decayKnob, double sustain) {
    return decayDip(data::kDecayDipAmplitude, decayKnob, sustain);
}

double decayDipTime(double decayKnob, double sustain) { return decayDip(data::kDecayDipTime, decayKnob, sustain); }

// The clamp limits the index to the 41 entries 0 to 40, so an index out of range gets the first or
// last one.
double lfoSyncBeats(int index) { return data::kLfoSyncBeats[static_cast<std::size_t>(std::clamp(index, 0, 40))]; }

double cutoffCorrection48k(double log2Cutoff, double resonance) {
    return bilinear(data::kCutoffCorrection48k, log2Cutoff, resonance);
}

double cutoffCorrection96k(double log2Cutoff, double resonance) {
    return bilinear(data::kCutoffCorrection96k, log2Cutoff, resonance);
}

}  // namespace lr8::synths
