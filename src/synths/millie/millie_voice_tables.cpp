/*
 * Turns the constant breakpoint columns into curves, once, and reads the key-tracking rows by
 * cubic interpolation. Curves looked up by frequency get their x column converted to log2 of hertz
 * while being built, so their readers have to pass log2 values as well.
 */
#include "synths/millie/millie_voice_tables.h"

#include <cmath>
#include <cstddef>

namespace lr8::synths {

namespace {

using namespace millie_tables;

template <std::size_t N>
CurveTable curve(const std::array<double, N>& xs, const std::array<double, N>& ys) {
    return CurveTable{{xs.begin(), xs.end()}, {ys.begin(), ys.end()}, false};
}

// Same curve with each x mapped through `toX` first.
template <std::size_t N, typename F>
CurveTable curveAt(const std::array<double, N>& xs, const std::array<double, N>& ys, F toX) {
    CurveTable table = curve(xs, ys);
    // Only x changes, so toX has to be increasing to keep the breakpoints in order; both mappings
    // used below are.
    for (double& x : table.xs) x = toX(x);
    return table;
}

// Note 69 is 440 Hz and twelve notes are one octave, so note 81 gives log2 of 880.
double log2OfNoteFrequency(double note) { return std::log2(440.0) + (note - 69.0) / 12.0; }

MillieCurves buildCurves() {
    const auto log2Hz = [](double hz) { return std::log2(hz); };
    MillieCurves c;
    c.cutoff = curve(kCutoffX, kCutoffLog2Hz);
    c.resonance = curve(kResonanceX, kResonance);
    c.modDepth = curve(kModDepthX, kModDepth);
    c.glide = curve(kGlideX, kGlideSeconds);
    c.vco1Tuning = curveAt(kVco1TuningNotes, kVco1TuningCents, log2OfNoteFrequency);
    c.vco2Tuning = curveAt(kVco2TuningNotes, kVco2TuningCents, log2OfNoteFrequency);
    c.rollOff = curveAt(kRollOffHz, kRollOffDb, log2Hz);
    c.fmCorrectionOther = curve(kFmCorrectionX, kFmCorrectionOther);
    c.fmCorrectionEnvelope = curve(kFmCorrectionX, kFmCorrectionEnvelope);
    c.ampUp = curve(kVelocities, kAmpUpDb);
    c.ampHalfUp = curve(kVelocities, kAmpHalfUpDb);
    c.ampHalfDown = curve(kVelocities, kAmpHalfDownDb);
    c.ampDown = curve(kVelocities, kAmpDownDb);
    c.cutoffUp = curve(kVelocities, kCutoffUpOctaves);
    c.cutoffHalfUp = curve(kVelocities, kCutoffHalfUpOctaves);
    c.cutoffDown = curve(kVelocities, kCutoffDownOctaves);
    return c;
}

}  // namespace

const MillieCurves& millieCurves() {
    // A function-local static: the first call builds it, and C++ guarantees that this happens once
    // even with several threads.
    static const MillieCurves curves = buildCurves();
    return curves;
}

double millieKeyTrack(int curveIndex, double note) {
    const auto& y = kTrackOctaves[static_cast<std::size_t>(curveIndex)];
    constexpr int last = static_cast<int>(kTrackOctaves[0].size()) - 1;
    const double position = (note - kTrackFirstNote) / kTrackNoteStep;
    // Written as a negation so that a NaN position also ends here and never reaches the index
    // conversion.
    if (!(position > 0.0)) return y[0];
    if (position >= last) return y[last];
    const int i = static_cast<int>(position);
    const double t = position - i;
    const double a = y[i];
    const double b = y[i + 1];
    // At either end the missing neighbour is extended in a straight line from a and b.
    const double c = i > 0 ? y[i - 1] : 2.0 * a - b;
    const double d = i + 2 <= last ? y[i + 2] : 2.0 * b - a;
    // Passes through the points: t = 0 gives a and t = 1 gives b.
    return 0.5 * (2.0 * a + (b - c) * t + (2.0 * c - 5.0 * a + 4.0 * b - d) * t * t +
                  (3.0 * a - c - 3.0 * b + d) * t * t * t);
}

}  // namespace lr8::synths
