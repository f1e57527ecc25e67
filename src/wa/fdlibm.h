#pragma once

// The graph's and the drum voices' kernels compute tan, exp, expm1, tanh,
// asin, log and pow with fdlibm, so that their results are the same on every
// platform; sine and cosine come from the C library. These are the only
// entry points to the renamed fdlibm functions.

#include <bit>
#include <cstdint>

extern "C" {
double fdlibm_exp(double);
double fdlibm_expm1(double);
double fdlibm_log(double);
double fdlibm_pow(double, double);
double fdlibm_tan(double);
double fdlibm_tanh(double);
double fdlibm_asin(double);
}

namespace lr8::wa::fdlibm {

inline double exp(double x) { return fdlibm_exp(x); }
inline double expm1(double x) { return fdlibm_expm1(x); }
inline double log(double x) { return fdlibm_log(x); }
inline double pow(double x, double y) { return fdlibm_pow(x, y); }
inline double tan(double x) { return fdlibm_tan(x); }
inline double tanh(double x) { return fdlibm_tanh(x); }
inline double asin(double x) { return fdlibm_asin(x); }

// pow for a caller that asks the same question quantum after quantum: the
// last answer is kept for arguments equal bit for bit.
class PowMemo {
public:
    double operator()(double x, double y) {
        const std::uint64_t xBits = std::bit_cast<std::uint64_t>(x);
        const std::uint64_t yBits = std::bit_cast<std::uint64_t>(y);
        if (!known_ || xBits != xBits_ || yBits != yBits_) {
            known_ = true;
            xBits_ = xBits;
            yBits_ = yBits;
            result_ = pow(x, y);
        }
        return result_;
    }

private:
    bool known_ = false;
    std::uint64_t xBits_ = 0;
    std::uint64_t yBits_ = 0;
    double result_ = 0.0;
};

}  // namespace lr8::wa::fdlibm
