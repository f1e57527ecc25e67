/*
 * Turns a response type, normalised frequency, Q and gain into the coefficients of a second-order
 * section, and estimates how long such a section rings. Each response first settles the edges of
 * its frequency and Q ranges with a plain gain, and otherwise computes raw terms that are divided
 * by a0. The tail estimate needs only the finished coefficients: the discriminant of z^2 + a1 z +
 * a2 tells real, complex and double poles apart, and each case looks for the frame where the decay
 * meets a common threshold.
 */
#include "wa/filters/biquad_coefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "wa/fdlibm.h"

namespace lr8::wa {

namespace {

BiquadCoefficients gainOnly(double g) { return BiquadCoefficients{g, 0.0, 0.0, 0.0, 0.0}; }

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return BiquadCoefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Shelf and peaking gain: A = 10^(gain/40).
double shelfAmplitude(double gainDb) { return fdlibm::pow(10.0, gainDb / 40.0); }

// Q is in dB, so zero and negative values are valid and need no guard: the power stays positive.
// For f = 0.5 and 0 dB, k is 0 and alpha 0.5, which gives b = 1/3, 2/3, 1/3, a1 = 0 and a2 = 1/3;
// the gain at 0 Hz is (4/3) / (4/3) = 1.
BiquadCoefficients lowpass(double f, double qDb) {
    if (!(f > 0.0)) return gainOnly(0.0);
    if (f >= 1.0) return gainOnly(1.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * fdlibm::pow(10.0, qDb / 20.0));
    return normalised((1.0 - k) / 2.0, 1.0 - k, (1.0 - k) / 2.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
}

BiquadCoefficients highpass(double f, double qDb) {
    // The negated comparison also catches a NaN frequency, which therefore passes the signal here
    // and silences it in lowpass().
    if (!(f > 0.0)) return gainOnly(1.0);
    if (f >= 1.0) return gainOnly(0.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * fdlibm::pow(10.0, qDb / 20.0));
    return normalised((1.0 + k) / 2.0, -(1.0 + k), (1.0 + k) / 2.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
}

bool strictlyInside(double f) { return f > 0.0 && f < 1.0; }

BiquadCoefficients bandpass(double f, double q) {
    if (!strictlyInside(f)) return gainOnly(0.0);
    // As Q falls to 0, alpha grows without bound and numerator and denominator both approach 1 -
    // z^-2, so the limit is unity gain. The frequency test comes first and wins when both are at
    // their limits.
    if (!(q > 0.0)) return gainOnly(1.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    return normalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
}

BiquadCoefficients lowshelf(double f, double gainDb) {
    f = std::clamp(f, 0.0, 1.0);
    const double a = shelfAmplitude(gainDb);
    // At Nyquist the whole band lies under the shelf and gets the full gain A * A. For 20 dB, A is
    // 10^0.5, about 3.16, and the gain is 10.
    if (f == 1.0) return gainOnly(a * a);
    if (f == 0.0) return gainOnly(1.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    // The factor sqrt(2) is what the cookbook's slope term becomes for a shelf slope of 1,
    // whatever the gain.
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
    const double t = 2.0 * std::sqrt(a) * alpha;
    return normalised(a * ((a + 1.0) - (a - 1.0) * k + t), 2.0 * a * ((a - 1.0) - (a + 1.0) * k),
                      a * ((a + 1.0) - (a - 1.0) * k - t), (a + 1.0) + (a - 1.0) * k + t,
                      -2.0 * ((a - 1.0) + (a + 1.0) * k), (a + 1.0) + (a - 1.0) * k - t);
}

BiquadCoefficients highshelf(double f, double gainDb) {
    f = std::clamp(f, 0.0, 1.0);
    const double a = shelfAmplitude(gainDb);
    if (f == 1.0) return gainOnly(1.0);
    if (f == 0.0) return gainOnly(a * a);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
    const double t = 2.0 * std::sqrt(a) * alpha;
    return normalised(a * ((a + 1.0) + (a - 1.0) * k + t), -2.0 * a * ((a - 1.0) + (a + 1.0) * k),
                      a * ((a + 1.0) + (a - 1.0) * k - t), (a + 1.0) - (a - 1.0) * k + t,
                      2.0 * ((a - 1.0) - (a + 1.0) * k), (a + 1.0) - (a - 1.0) * k - t);
}

BiquadCoefficients peaking(double f, double q, double gainDb) {
    f = std::clamp(f, 0.0, 1.0);
    const double a = shelfAmplitude(gainDb);
    if (!strictlyInside(f)) return gainOnly(1.0);
    // With a growing alpha the ratio tends to (alpha * A) / (alpha / A) = A * A, so the peak
    // widens to the whole band.
    if (!(q > 0.0)) return gainOnly(a * a);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    return normalised(1.0 + alpha * a, -2.0 * k, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * k, 1.0 - alpha / a);
}

BiquadCoefficients notch(double f, double q) {
    if (!strictlyInside(f)) return gainOnly(1.0);
    if (!(q > 0.0)) return gainOnly(0.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    return normalised(1.0, -2.0 * k, 1.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
}

BiquadCoefficients allpass(double f, double q) {
    if (!strictlyInside(f)) return gainOnly(1.0);
    if (!(q > 0.0)) return gainOnly(-1.0);
    const double w = std::numbers::pi * f;
    const double k = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
    // changes only the phase. For Q near 0, b0 tends to -1, hence the inverting limit above.
    return normalised(1.0 - alpha, -2.0 * k, 1.0 + alpha, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
}

// |h(n)| threshold of the tail estimate: about -90 dB.
constexpr double kTailThreshold = 1.0 / 32768.0;

double twoRealPolesTail(const BiquadCoefficients& c, double d) {
    const double rootD = std::sqrt(d);
    const double plus = (rootD - c.a1) / 2.0;
    const double minus = (-c.a1 - rootD) / 2.0;
    // The larger pole comes from the formula and the smaller from the product r1 * r2 = a2, which
    // avoids subtracting nearly equal numbers. With a1 = -0.9 and a2 = 0.08, rootD is 0.7, r1 is
    // 0.8 and r2 is 0.08 / 0.8 = 0.1.
    const double r1 = std::abs(plus) >= std::abs(minus) ? plus : minus;
    const double r2 = c.a2 / r1;
    const auto numerator = [&](double r) { return c.b0 * r * r + c.b1 * r + c.b2; };
    const double c1 = numerator(r1) / (r2 - r1);
    const double c2 = numerator(r2) / (r2 - r1);
    // Solves (|c1| + |c2|) * |r1|^(n - 1) = threshold for n, an upper bound because the slower
    // pole stands in for both. The poles 0.8 and 0.1 with b0 = 1 and b1 = b2 = 0 give about 47
    // frames.
    return std::max(0.0, 1.0 + std::log(kTailThreshold / (std::abs(c1) + std::abs(c2))) / std::log(std::abs(r1)));
}

double complexPolesTail(const BiquadCoefficients& c, double d, double maxFrames) {
    const std::complex<double> r1(-c.a1 / 2.0, std::sqrt(-d) / 2.0);
    const std::complex<double> r2 = std::conj(r1);
    const double rho = std::abs(r1);
    // The logarithm of 1 is 0 and would be the divisor below.
    if (rho == 1.0) return maxFrames;
    const auto numerator = [&](std::complex<double> r) { return c.b0 * r * r + c.b1 * r + c.b2; };
    const double c1 = std::abs(numerator(r1) / (r2 - r1));
    const double c2 = std::abs(numerator(r2) / (r2 - r1));
    if (c1 == 0.0 && c2 == 0.0) return 0.0;
    return 1.0 + std::log(kTailThreshold / (c1 + c2)) / std::log(rho);
}

// NaN gives 0, because both comparisons fail; the search below then stops instead of moving an end
// of its bracket.
int signOf(double x) { return (x > 0.0) - (x < 0.0); }

// h(n) = ((n + 1) c1 r^2 + c2) r^(n - 2) for a double pole at r; the frame
// where |h| reaches the threshold is found by Illinois regula falsi.
double doublePoleTail(const BiquadCoefficients& c, double maxFrames) {
    const double r = -c.a1 / 2.0;
    // Without feedback the response ends at frame 2. Plain gains come this way too, since their
    // discriminant is 0. The early return also keeps r * r below from dividing by zero.
    if (r == 0.0) return 2.0;
    if (std::abs(r) >= 1.0) return INFINITY;
    const double c1 = (c.b0 * r * r + c.b1 * r + c.b2) / (r * r);
    const double c2 = 2.0 * c.b2 + c.b1 * r;
    if (c1 == 0.0 && c2 == 0.0) return 0.0;
    // The decay of a pole at -r is that of a pole at r: use its magnitude.
    const double logR = std::log(std::abs(r));
    // Positive while the response is above the threshold and negative below it. Working in
    // logarithms keeps r^(n - 2) from underflowing for large n.
    const auto excess = [&](double n) {
        return std::log(std::abs((n + 1.0) * c1 * r * r + c2)) + (n - 2.0) * logR - std::log(kTailThreshold);
    };
    // The search starts at the peak of (n + 1) * |r|^n, after which that term only falls: for r =
    // 0.9 this is about frame 8.5. std::clamp needs ordered bounds, so maxFrames must be at least
    // 2.
    double lo = std::clamp(-(logR + 1.0) / logR, 1.0, maxFrames - 1.0);
    double hi = maxFrames;
    double fLo = excess(lo);
    double fHi = excess(hi);
    double n = hi;
    bool loReplacedLast = false;
    for (int iteration = 0; iteration < 10; ++iteration) {
        n = (fLo * hi - fHi * lo) / (fLo - fHi);
        // A coarse stop is enough for an estimate: the bracket 40..100 ends the search because 60
        // < 70, while 30..100 continues because 70 > 65.
        if (std::abs(hi - lo) < std::abs(hi + lo) / 2.0) return n;
        const double fN = excess(n);
        if (signOf(fN) == signOf(fHi) && signOf(fN) != 0) {
            hi = n;
            fHi = fN;
            loReplacedLast = false;
        } else if (signOf(fN) == signOf(fLo) && signOf(fN) != 0) {
            lo = n;
            fLo = fN;
            // When lo moves twice in a row, halving fHi pulls the next n towards hi, so that end
            // does not stay stuck. With ends 0 and 10 and values 1 and -4, n is 2; with -2 it
            // becomes 3.3.
            if (loReplacedLast) fHi /= 2.0;
            loReplacedLast = true;
        } else {
            return n;
        }
    }
    return n;
}

}  // namespace

bool computeBiquadCoefficients(BiquadFilterType type, double f, double q, double gainDb, BiquadCoefficients& out) {
    switch (type) {
        case BiquadFilterType::Lowpass: out = lowpass(f, q); return true;
        case BiquadFilterType::Highpass: out = highpass(f, q); return true;
        case BiquadFilterType::Bandpass: out = bandpass(f, q); return true;
        case BiquadFilterType::Lowshelf: out = lowshelf(f, gainDb); return true;
        case BiquadFilterType::Highshelf: out = highshelf(f, gainDb); return true;
        case BiquadFilterType::Peaking: out = peaking(f, q, gainDb); return true;
        case BiquadFilterType::Notch: out = notch(f, q); return true;
        case BiquadFilterType::Allpass: out = allpass(f, q); return true;
        default: return false;
    }
}

double biquadTailFrames(const BiquadCoefficients& c, double maxFrames) {
    const double d = c.a1 * c.a1 - 4.0 * c.a2;
    if (d > 0.0) return twoRealPolesTail(c, d);
    if (d < 0.0) return complexPolesTail(c, d, maxFrames);
    return doublePoleTail(c, maxFrames);
}

}  // namespace lr8::wa
