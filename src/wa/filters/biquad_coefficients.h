#pragma once

namespace lr8::wa {

// Response types of the biquad filter, in their stored int values.
enum class BiquadFilterType : int {
    Lowpass = 0,
    Highpass = 1,
    Bandpass = 2,
    Lowshelf = 3,
    Highshelf = 4,
    Peaking = 5,
    Notch = 6,
    Allpass = 7,
};

// One normalised second-order section: a0 is 1.
struct BiquadCoefficients {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// Cookbook coefficients for type at normalised frequency f (1 is Nyquist),
// Q (in dB for lowpass and highpass) and gain in dB, including the limits at
// f = 0, f = 1 and Q <= 0. Returns false and leaves out as it was for a type
// outside 0..7 (a number converted from outside).
bool computeBiquadCoefficients(BiquadFilterType type, double f, double q, double gainDb, BiquadCoefficients& out);

// Frames after which the impulse response of c stays below 2^-15; maxFrames
// stands for "as good as forever" when a pole sits on the unit circle. May be
// negative, infinite or NaN for unstable or degenerate sections: the caller
// limits the result.
double biquadTailFrames(const BiquadCoefficients& c, double maxFrames);

}  // namespace lr8::wa
