#pragma once

#include <cstdint>
#include <string>

namespace lr8::json {

// The shortest text that reads back to the same double, laid out as
// ECMAScript's Number-to-String does ("0.1", "1e+21", "-Infinity", "NaN").
// Independent of the process locale.
std::string numberToString(double x);
// The same text appended to out.
void appendNumberText(std::string& out, double x);

// ECMAScript parseFloat: the longest decimal number after leading white space,
// "Infinity" with an optional sign, else NaN. Independent of the process locale.
double parseFloat(const std::string& s);

// ECMAScript ToUint32: the integer part of x modulo 2^32; NaN and infinities give 0.
std::uint32_t toUint32(double x);

}  // namespace lr8::json
