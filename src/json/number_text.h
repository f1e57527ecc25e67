#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lr8::json {

// The shortest text that reads back to the same double, laid out as
// ECMAScript's Number-to-String does ("0.1", "1e+21", "-Infinity", "NaN").
// Independent of the process locale.
std::string numberToString(double x);
// The same text appended to out.
void appendNumberText(std::string& out, double x);

// A number in JSON's own grammar at p (a '-' but no '+', digits before and
// after a point, digits in an exponent), read as strtod reads it: p moves past
// it. Anything else, or a number a double cannot hold, answers false and
// leaves p.
bool readPlainNumber(const char*& p, const char* end, double& value);

// Whether the whole of `token` is a number in JSON's strict grammar: an
// optional '-', 0 or digits without a leading zero, an optional point with
// digits, an optional exponent with an optional sign and digits.
bool isJsonNumber(std::string_view token);

// ECMAScript parseFloat: the longest decimal number after leading white space,
// "Infinity" with an optional sign, else NaN. Independent of the process locale.
double parseFloat(const std::string& s);

// ECMAScript ToUint32: the integer part of x modulo 2^32; NaN and infinities give 0.
std::uint32_t toUint32(double x);

}  // namespace lr8::json
