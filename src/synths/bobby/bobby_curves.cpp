/*
 * Holds the response curves as constant arrays and copies them into CurveTables when a BobbyCurves
 * is constructed. Most x arrays are control positions from 0 to 1, while key tuning is indexed by
 * note number. The VCF curve is put together separately because its two highest values arrive as
 * arguments, and setVcfTop later overwrites just those two in place.
 */
#include "synths/bobby/bobby_curves.h"

#include <iterator>
#include <vector>

namespace lr8::synths {

namespace {

constexpr double kVolumeX[] = {0.25, 0.4157, 0.5, 0.6, 0.75, 1};
constexpr double kVolumeDb[] = {-33.91, -22.23, -18.17, -14.52, -10.73, -7.22};

// Attack and decay share these positions, so adding a point here means adding one to both tables
// below.
constexpr double kEnvX[] = {0, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 1};
constexpr double kAttackS[] = {0.0005, 0.0273, 0.0563, 0.1005, 0.3043, 0.5085, 0.8485, 2.3525};
constexpr double kDecayS[] = {0.003, 0.0076, 0.0139, 0.0425, 0.16, 0.2744, 0.4553, 1.1951};

constexpr double kReleaseX[] = {0, 0.2, 0.4, 0.6, 0.7, 0.8, 1};
constexpr double kReleaseS[] = {0.0011, 0.0048, 0.0211, 0.0927, 0.1673, 0.2911, 0.8396};

constexpr double kLfoRateX[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
constexpr double kLfoRateHz[] = {0.038, 0.404, 0.904, 1.59, 2.52, 3.79, 5.52, 7.88, 11.1, 15.5, 21.5};

// One control position yields both the delay before the LFO starts and the length of its fade-in,
// hence the shared x values.
constexpr double kLfoDelayX[] = {0, 0.4, 0.7, 1};
constexpr double kLfoDelayStartS[] = {0, 0.103, 0.609, 1.937};
constexpr double kLfoFadeTimeS[] = {0.005, 0.2375, 0.4425, 1.1325};

constexpr double kLfoToPitchX[] = {0, 0.25, 0.5, 0.75, 1};
constexpr double kLfoToPitchCents[] = {0, 31.5, 97, 233.8, 523.9};

constexpr double kHighPassX[] = {0, 0.05, 0.1, 0.2, 0.25, 0.33, 0.5, 0.67, 1};
constexpr double kHighPassHz[] = {17, 96.5, 189.6, 401.5, 526, 750, 1362, 1970, 2687};

// 110.4 Hz x 2^-7.53 at the bottom; the last two points are calibration.
constexpr double kVcfX[] = {0, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
// Five values for the seven positions above; vcfCurve appends the other two.
constexpr double kVcfLowHz[] = {0.5973284581228362, 110.4, 313.6, 898.6, 2708};

constexpr double kResonanceX[] = {0, 0.25, 0.5, 0.6, 0.75, 0.9, 1};
// Zero up to 0.25, so the first quarter of the range adds no feedback, and the makeup below stays
// at 0 dB there too.
constexpr double kResonanceFeedback[] = {0, 0, 0.2, 0.523, 1.025, 1.685, 2.13};
constexpr double kResonanceMakeupDb[] = {0, 0, 0.21, 1.31, 2.43, 3.68, 4.5};

// Every sixth note from 24 to 96, with the offsets in cents.
constexpr double kKeyTuningNote[] = {24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96};
constexpr double kKeyTuningCents[] = {-3.66, -3.34, -2.81, -1.62, -1.42, -0.83, -0.8,
                                      -0.49, -0.45, -0.22, -0.05, -0.38, -0.24};

// Taking the array by reference keeps its length, which the size check in curve() relies on.
template <std::size_t N>
std::vector<double> points(const double (&values)[N]) {
    return {std::begin(values), std::end(values)};
}

template <std::size_t N, std::size_t M>
CurveTable curve(const double (&x)[N], const double (&y)[M], bool logInterp) {
    static_assert(N == M, "a curve needs one y per x");
    return CurveTable{points(x), points(y), logInterp};
}

// Doesn't go through curve(), whose size check would reject five values against seven positions.
// Changing either array means keeping this difference of two by hand.
CurveTable vcfCurve(double f3_09, double f3Top) {
    std::vector<double> y = points(kVcfLowHz);
    // The value for 0.9 must go in before the one for 1, since setVcfTop finds them by their place
    // from the end.
    y.push_back(f3_09);
    y.push_back(f3Top);
    return CurveTable{points(kVcfX), std::move(y), true};
}

}  // namespace

// Curves that contain a 0 pass false for logInterp, as 0 has no logarithm.
BobbyCurves::BobbyCurves(double f3_09, double f3Top)
    : volumeDb(curve(kVolumeX, kVolumeDb, false)),
      attack(curve(kEnvX, kAttackS, true)),
      decay(curve(kEnvX, kDecayS, true)),
      release(curve(kReleaseX, kReleaseS, true)),
      lfoRate(curve(kLfoRateX, kLfoRateHz, true)),
      lfoDelayStart(curve(kLfoDelayX, kLfoDelayStartS, false)),
      lfoFadeTime(curve(kLfoDelayX, kLfoFadeTimeS, false)),
      lfoToPitchCents(curve(kLfoToPitchX, kLfoToPitchCents, false)),
      highPassHz(curve(kHighPassX, kHighPassHz, false)),
      vcfHz(vcfCurve(f3_09, f3Top)),
      resonanceFeedback(curve(kResonanceX, kResonanceFeedback, false)),
      resonanceMakeupDb(curve(kResonanceX, kResonanceMakeupDb, false)),
      keyTuningCents(curve(kKeyTuningNote, kKeyTuningCents, false)) {}

void BobbyCurves::setVcfTop(double f3_09, double f3Top) {
    // With seven points these are indexes 5 and 6, matching positions 0.9 and 1.
    const std::size_t n = vcfHz.ys.size();
    vcfHz.ys[n - 2] = f3_09;
    vcfHz.ys[n - 1] = f3Top;
}

}  // namespace lr8::synths
