#pragma once

// The graph's and the drum voices' kernels compute tan, exp, expm1, tanh,
// asin, log and pow with fdlibm, so that their results are the same on every
// platform; sine and cosine come from the C library. These are the only
// entry points to the renamed fdlibm functions.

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

}  // namespace lr8::wa::fdlibm
