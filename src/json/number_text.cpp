#include "json/number_text.h"

#include "json/c_locale_strtod.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lr8::json {

std::string numberToString(double x) {
    std::string out;
    appendNumberText(out, x);
    return out;
}

void appendNumberText(std::string& out, double x) {
    if (std::isnan(x)) {
        out += "NaN";
        return;
    }
    if (std::isinf(x)) {
        out += x < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (x == 0) {
        out += '0';
        return;
    }
    // Whole numbers below 2^53 are their integer digits; most numbers of a
    // pattern are such, and this spares them the shortest-digits search.
    constexpr double kExactIntegers = 9007199254740992.0;
    if (std::fabs(x) < kExactIntegers && std::trunc(x) == x) {
        char whole[24];
        out.append(whole, std::to_chars(whole, whole + sizeof whole, static_cast<long long>(x)).ptr);
        return;
    }

    // Shortest digits that read back to the same double; of several, the
    // closest to x, ties to even: the digit choice of ECMAScript. The
    // shortest form never ends in a zero digit.
    char buf[64];
    char* const end = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific).ptr;
    const char* const e = std::find(buf, end, 'e');

    char digits[24];
    int k = 0;
    for (const char* p = buf; p != e; ++p) {
        if (*p != '.') digits[k++] = *p;
    }

    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);

    const int n = exponent + 1;
    const auto count = [](int c) { return static_cast<std::size_t>(c); };
    if (x < 0) out += '-';
    if (k <= n && n <= 21) {
        out.append(digits, count(k));
        out.append(count(n - k), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits, count(n));
        out += '.';
        out.append(digits + n, count(k - n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(count(-n), '0');
        out.append(digits, count(k));
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, count(k - 1));
        }
        out += exponent < 0 ? "e-" : "e+";
        char power[8];
        out.append(power, std::to_chars(power, power + sizeof power, std::abs(exponent)).ptr);
    }
}

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number in JSON's grammar at p ends (a '-' but no '+', digits
// before and after a point, digits in an exponent), leading zeros let
// through; nullptr when none starts there.
const char* jsonNumberEnd(const char* p, const char* end) {
    const auto digitsFrom = [end](const char* q) {
        while (q != end && isDecimalDigit(*q)) ++q;
        return q;
    };
    const char* q = p;
    if (q != end && *q == '-') ++q;
    const char* const digits = q;
    q = digitsFrom(q);
    if (q == digits) return nullptr;
    if (q != end && *q == '.') {
        const char* const fraction = q + 1;
        q = digitsFrom(fraction);
        if (q == fraction) return nullptr;
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
        const char* exponent = q + 1;
        if (exponent != end && (*exponent == '+' || *exponent == '-')) ++exponent;
        q = digitsFrom(exponent);
        if (q == exponent) return nullptr;
    }
    return q;
}

}  // namespace

bool readPlainNumber(const char*& p, const char* end, double& value) {
    const char* const q = jsonNumberEnd(p, end);
    if (q == nullptr) return false;
    // from_chars rounds as strtod does; a number out of range is strtod's to read.
    const std::from_chars_result read = std::from_chars(p, q, value);
    if (read.ec != std::errc() || read.ptr != q) return false;
    p = q;
    return true;
}

bool isJsonNumber(std::string_view token) {
    const char* const begin = token.data();
    const char* const end = begin + token.size();
    if (jsonNumberEnd(begin, end) != end) return false;
    const std::size_t digits = token.starts_with('-') ? 1 : 0;
    const bool leadingZero = token[digits] == '0' && digits + 1 < token.size() && isDecimalDigit(token[digits + 1]);
    return !leadingZero;
}

double parseFloat(const std::string& s) {
    const char* p = s.c_str();
    const char* const end = p + s.size();
    // The white space of the "C" locale, spelled out so that a locale set
    // later by the process cannot widen it.
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    while (p != end && whiteSpace.find(*p) != std::string_view::npos) ++p;

    const char* const start = p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    constexpr std::string_view infinity = "Infinity";
    if (static_cast<std::size_t>(end - p) >= infinity.size() && std::string_view(p, infinity.size()) == infinity)
        return negative ? -HUGE_VAL : HUGE_VAL;

    const auto isDigit = [&](const char* q) { return q != end && *q >= '0' && *q <= '9'; };
    bool sawDigit = false;
    while (isDigit(p)) {
        ++p;
        sawDigit = true;
    }
    if (p != end && *p == '.') {
        if (isDigit(p + 1)) {
            ++p;
            while (isDigit(p)) ++p;
        } else if (sawDigit) {
            ++p;
        } else {
            return NAN;
        }
    } else if (!sawDigit) {
        return NAN;
    }

    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-')) ++q;
        if (isDigit(q)) {
            while (isDigit(q)) ++q;
            p = q;
        }
    }

    // strtod reads exactly the span found above: it is a plain decimal number
    // and whatever follows it cannot extend it.
    const std::string number(start, p);
    return strtodC(number.c_str(), nullptr);
}

std::uint32_t toUint32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(x));
    if (!std::isfinite(x)) return 0;
    double r = std::fmod(std::trunc(x), 4294967296.0);
    if (r < 0) r += 4294967296.0;
    return static_cast<std::uint32_t>(r);
}

}  // namespace lr8::json
