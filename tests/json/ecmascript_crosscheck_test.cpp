// Cross-checks the number conversions and Math helpers against a real
// ECMAScript engine: large seeded samples go to one `node` process through a
// temp file, and every answer must agree exactly. Doubles travel as hex bit
// patterns and texts as hex bytes, so nothing is lost on the way.

#include "json/ecma_math.h"
#include "json/number_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lr8::json {
namespace {

// Fixed, so that a mismatch comes back on the next run; the summary of mismatches prints it.
constexpr std::uint64_t kSeed = 0x5eed'ec3a'2026'1212ULL;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Further mismatches of an op are only counted, so one broken function does not flood the log.
constexpr int kMismatchesShownPerOp = 4;

// Answers the requests one per line (S numberToString, P parseFloat,
// U toUint32, M max, N min, R round, W pow), in the encoding the test uses
// for its own results: "NaN" for any NaN, else the 16 hex digits of the bits.
constexpr const char* kNodeScript = R"js(
const fs = require('fs');
const [, , inPath, outPath] = process.argv;
const dv = new DataView(new ArrayBuffer(8));
const num = (h) => {
  dv.setUint32(0, parseInt(h.slice(0, 8), 16));
  dv.setUint32(4, parseInt(h.slice(8), 16));
  return dv.getFloat64(0);
};
const hex = (x) => {
  if (Number.isNaN(x)) return 'NaN';
  dv.setFloat64(0, x);
  return dv.getUint32(0).toString(16).padStart(8, '0') + dv.getUint32(4).toString(16).padStart(8, '0');
};
const ops = {
  S: (a) => String(num(a)),
  P: (a) => hex(parseFloat(Buffer.from(a, 'hex').toString('latin1'))),
  U: (a) => String(num(a) >>> 0),
  M: (a, b) => hex(Math.max(num(a), num(b))),
  N: (a, b) => hex(Math.min(num(a), num(b))),
  R: (a) => hex(Math.round(num(a))),
  W: (a, b) => hex(Math.pow(num(a), num(b))),
};
const lines = fs.readFileSync(inPath, 'latin1').split('\n');
lines.pop();
const out = lines.map((line) => { const [op, a, b] = line.split(' '); return ops[op](a, b); });
fs.writeFileSync(outPath, out.join('\n') + '\n');
)js";

double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Sixteen digits and the terminator. The leading zeros matter: the script cuts the text after
// digit 8 into the high and low half of the double.
std::string hexOf(std::uint64_t bits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

// 1.0 becomes 3ff0000000000000 and -0.0 becomes 8000000000000000, so the sign of zero survives.
std::string hexOf(double x) { return hexOf(std::bit_cast<std::uint64_t>(x)); }

// Two digits a byte keep spaces and newlines in a text from splitting its request line. Empty text
// gives an empty field, which the script's split still delivers as "".
std::string hexOf(const std::string& text) {
    std::string out;
    // Unsigned, because a negative char would widen to ffffffe9 and be cut to "ff".
    for (const unsigned char c : text) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// NaNs can differ in sign and payload, so all of them share one spelling, as in the script's
// hex().
std::string encodeResult(double x) { return std::isnan(x) ? "NaN" : hexOf(x); }

std::string describe(double x) {
    char buf[64];
    // 17 significant digits tell any two finite doubles apart; the bits show the rest, such as
    // which NaN it was.
    std::snprintf(buf, sizeof buf, "%.17g (0x%s)", x, hexOf(x).c_str());
    return buf;
}

std::string describe(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        // Quotes and backslashes are written as \x escapes too, so the printed form reads only one
        // way.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    // Generated texts can run past a thousand bytes. The count is that of the text itself, not of
    // its escaped form.
    if (out.size() > 120) out = out.substr(0, 100) + "...(" + std::to_string(text.size()) + " bytes)";
    return out + "\"";
}

// One question for node, with the answer this code gives. The readable form
// of the input is only made for a mismatch.
struct Check {
    // The script's letter for the operation; mismatches are counted by it too.
    char op;
    double a;
    // Holds an operand only for M, N and W; elsewhere it is 0 and is not sent.
    double b;
    // Filled only for P, whose input is a text and not a double.
    std::string text;
    // Spelled as the script spells its answer, since the two are compared as text: decimal text
    // for S and U, hex bits or "NaN" for the others.
    std::string ours;

    std::string input() const {
        switch (op) {
            case 'P': return describe(text);
            case 'M': return "max(" + describe(a) + ", " + describe(b) + ")";
            case 'N': return "min(" + describe(a) + ", " + describe(b) + ")";
            case 'W': return describe(a) + " ** " + describe(b);
            default: return describe(a);
        }
    }
};

// Computes this code's answer at once and queues the question for node beside it. checks_ and
// requests_ must grow in step, one line for each entry, because the test pairs the answers with
// the checks by position alone.
class Checks {
public:
    Checks() {
        // The samplers together make about 670,000 checks, so this avoids moving them all while
        // the vector grows; it is no limit.
        checks_.reserve(700000);
        requests_.reserve(24 << 20);
    }

    void toString(double x) { add('S', x, numberToString(x)); }
    // Does not go through add(), whose operands are doubles: here the text's bytes are the
    // operand.
    void parse(const std::string& text) {
        requests_ += "P ";
        requests_ += hexOf(text);
        requests_ += '\n';
        checks_.push_back({'P', 0, 0, text, encodeResult(parseFloat(text))});
    }
    void uint32(double x) { add('U', x, std::to_string(toUint32(x))); }
    void round(double x) { add('R', x, encodeResult(mathRound(x))); }
    // One pair of operands makes two checks, and two request lines.
    void maxMin(double a, double b) {
        add('M', a, b, encodeResult(mathMax(a, b)));
        add('N', a, b, encodeResult(mathMin(a, b)));
    }
    void pow(double base, double exponent) { add('W', base, exponent, encodeResult(mathPow(base, exponent))); }

    const std::vector<Check>& all() const { return checks_; }
    // One line per check: "<op> <hex> [<hex>]".
    const std::string& requests() const { return requests_; }

private:
    void add(char op, double a, std::string ours) {
        appendRequest(op, a);
        requests_ += '\n';
        checks_.push_back({op, a, 0, {}, std::move(ours)});
    }
    // The order of the operands counts: for W the base goes first.
    void add(char op, double a, double b, std::string ours) {
        appendRequest(op, a);
        requests_ += ' ';
        requests_ += hexOf(b);
        requests_ += '\n';
        checks_.push_back({op, a, b, {}, std::move(ours)});
    }
    // Leaves the line open; the caller adds a second operand or ends it.
    void appendRequest(char op, double a) {
        requests_ += op;
        requests_ += ' ';
        requests_ += hexOf(a);
    }

    std::vector<Check> checks_;
    std::string requests_;
};

// All samples draw on one generator in call order, so an added or removed draw changes every
// random sample after it. Ranges and fractions are derived from the raw bits, as the results of
// the standard distributions differ between libraries.
class Sampler {
public:
    explicit Sampler(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t bits() { return rng_(); }
    // Even over bit patterns, not over values: every exponent is as likely as another, and about
    // one draw in 2048 is NaN or infinite.
    double anyDouble() { return fromBits(rng_()); }
    // Integer in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        // hi must not lie below lo: hi == lo - 1 would take a remainder by zero. For between(-30,
        // 30) the remainder by 61 is 0 to 60, shifted to -30 to 30.
        return lo + static_cast<std::int64_t>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // The top 53 bits, as many as a double holds exactly, scaled into [0, 1); 1 itself is never
    // reached.
    double unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
    bool chance(int percent) { return between(0, 99) < percent; }
    double withRandomSign(double x) { return chance(50) ? -x : x; }
    // Takes a braced list as well as a named array. With a braced list the reference is good only
    // to the end of the full expression, so use or copy the item there.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[between(0, N - 1)];
    }

    // A double whose shortest text has few digits, as numbers in files do.
    double shortDecimal() {
        // The first digit is not zero, so the text has exactly this many digits: "472" with
        // exponent -5 is 0.00472. More than 17 would add nothing, as 17 identify any double.
        const int digitCount = static_cast<int>(between(1, 17));
        std::string text = std::to_string(between(1, 9));
        for (int i = 1; i < digitCount; ++i) text += static_cast<char>('0' + between(0, 9));
        text += "e" + std::to_string(between(-30, 30));
        // The C library reads it, so the sample does not depend on the parser under test.
        return withRandomSign(std::strtod(text.c_str(), nullptr));
    }

private:
    std::mt19937_64 rng_;
};

// x and the `steps` doubles on each side of it.
void withNeighbours(double x, int steps, const std::function<void(double)>& use) {
    use(x);
    double up = x;
    double down = x;
    for (int i = 0; i < steps; ++i) {
        // Stepping up from the largest double gives infinity, which then stays put, so callers may
        // start at either end of the range.
        up = std::nextafter(up, kInf);
        down = std::nextafter(down, -kInf);
        use(up);
        use(down);
    }
}

void addToStringSamples(Sampler& s, Checks& c) {
    for (int i = 0; i < 200000; ++i) c.toString(s.anyDouble());
    for (int i = 0; i < 30000; ++i) c.toString(s.shortDecimal());
    // The mask clears the sign and the exponent, leaving zero or a subnormal, which anyDouble()
    // seldom yields.
    for (int i = 0; i < 5000; ++i) c.toString(s.withRandomSign(fromBits(s.bits() & 0x000f'ffff'ffff'ffffULL)));
    // Every power of two, from the smallest subnormal up. For normal ones the gap to the double
    // below is half the gap above, which a search for the shortest digits has to allow for.
    for (int e = -1074; e <= 1023; ++e) {
        withNeighbours(std::ldexp(1.0, e), 1, [&](double x) {
            c.toString(x);
            c.toString(-x);
        });
    }
    // 1e-325 and 1e-324 read as 0, so the sweep starts below the smallest double and tries its
    // neighbours too.
    for (int e = -325; e <= 308; ++e) {
        const std::string text = "1e" + std::to_string(e);
        withNeighbours(std::strtod(text.c_str(), nullptr), 2, [&](double x) { c.toString(x); });
    }
    // Includes the points where ECMAScript changes notation: 1e20 is written in full but 1e21 as
    // "1e+21", and 1e-6 as "0.000001" but 1e-7 as "1e-7".
    for (const double x : {0x1p53, 0x1p54, 0x1p63, 0x1p64, 1e15, 1e16, 1e17, 1e20, 1e21, 1e22, 1e-6, 1e-7, 0x1p-1022,
                           std::numeric_limits<double>::max()}) {
        withNeighbours(x, 100, [&](double y) {
            c.toString(y);
            c.toString(-y);
        });
    }
    for (const double x : {0.0, -0.0, kInf, -kInf, kNaN, -kNaN, std::numeric_limits<double>::denorm_min()})
        c.toString(x);
}

// May begin with zeros, and is empty for a count of 0.
std::string randomDigits(Sampler& s, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + s.between(0, 9));
    return out;
}

// Texts from a small grammar: white space, sign, digits, point, exponent,
// "Infinity" and its near misses, junk before or after.
std::string randomNumberText(Sampler& s) {
    static const char* const kSpaces[] = {" ", " ", "\t", "\n", "\v", "\f", "\r"};
    // An entry listed more than once is drawn more often: three of these seven are empty, so many
    // numbers go unsigned.
    static const char* const kSigns[] = {"", "", "", "-", "+", "--", "+-"};
    static const char* const kInfinities[] = {"Infinity", "Infinity", "infinity", "Infinit", "INFINITY", "Inf"};
    static const char* const kExponentLetters[] = {"e", "E"};
    static const char* const kSuffixes[] = {"",  "",  "",    "abc", "x",  ".",  "e",        "E+",   "e-",
                                            "+", "-", "0x1", " 5",  ",3", ".5", "Infinity", "\x1f", "e1"};
    // Most of these turn the answer into NaN, but a leading "0x" still reads as 0 and "." may open
    // a fraction.
    static const char* const kPrefixJunk[] = {"x", ".", "0x", "\x1c", "_", "e5", "NaN"};

    std::string text;
    const int spaceCount = s.chance(30) ? static_cast<int>(s.between(1, 3)) : 0;
    for (int i = 0; i < spaceCount; ++i) text += s.pick(kSpaces);
    if (s.chance(3)) text += s.pick(kPrefixJunk);
    text += s.pick(kSigns);

    if (s.chance(5)) {
        text += s.pick(kInfinities);
    } else {
        // One draw sets the size of the whole number: 0 and 1 give 18 to 800 digits and allow a
        // long fraction, 2 to 59 at most 4 digits, the rest at most 20.
        const int lengthClass = static_cast<int>(s.between(0, 99));
        const int intDigits = lengthClass < 2 ? static_cast<int>(s.between(18, 800))
                                              : static_cast<int>(s.between(0, lengthClass < 60 ? 4 : 20));
        text += randomDigits(s, intDigits);
        // Neither the whole part, the fraction nor the exponent needs a digit, so "5.", ".5", "."
        // and "1e+" all occur.
        if (s.chance(50)) {
            text += '.';
            text += randomDigits(s, static_cast<int>(s.between(0, lengthClass < 2 ? 400 : 20)));
        }
        if (s.chance(40)) {
            text += s.pick(kExponentLetters);
            text += s.pick(kSigns);
            // Up to 25 digits, which can exceed a 64-bit integer: a reader that lets the exponent
            // wrap would give a wrong finite number.
            text += s.chance(5) ? randomDigits(s, static_cast<int>(s.between(5, 25)))
                                : randomDigits(s, static_cast<int>(s.between(0, 3)));
        }
    }
    text += s.pick(kSuffixes);
    return text;
}

void addParseSamples(Sampler& s, Checks& c) {
    for (int i = 0; i < 100000; ++i) c.parse(randomNumberText(s));
    // Every text this code writes must read back the same way.
    for (int i = 0; i < 20000; ++i) c.parse(numberToString(s.anyDouble()));
    // The long decimals sit at rounding borders. 2.4703282292062328e-324 is just over half the
    // smallest subnormal and reads as it, while ...327e-324 reads as 0; 1.7976931348623158e308
    // reads as the largest double, ...159e308 as Infinity. 9007199254740993 lies halfway between
    // two doubles and goes to the even one, ...992.
    for (const char* text : {"",
                             " ",
                             ".",
                             "-",
                             "+",
                             "e5",
                             "-.5",
                             "5.",
                             "1e",
                             "1e+",
                             "0x1A",
                             "-0",
                             "+0",
                             "-0.0e-0",
                             "00012",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "2.4703282292062328e-324",
                             "2.4703282292062327e-324",
                             "1.7976931348623158e308",
                             "1.7976931348623159e308",
                             "9007199254740993",
                             "  \t\n\v\f\r42abc",
                             "-Infinityx",
                             "+Infinity"})
        c.parse(text);
}

void addToUint32Samples(Sampler& s, Checks& c) {
    for (int i = 0; i < 20000; ++i) c.uint32(s.anyDouble());
    // Fractions are dropped towards zero before the remainder by 2^32 is taken: -1.5 becomes -1
    // and then 4294967295, while -0.5 becomes 0.
    const double offsets[] = {-1.5, -1, -0.5, -0x1p-20, 0, 0x1p-20, 0.5, 1, 1.5, 2147483647, 2147483648, 2147483648.5};
    for (int i = 0; i < 30000; ++i) {
        // At most 2^53 in size, so the multiple is exact; near that end the sum with a small
        // offset rounds.
        const double multiple = static_cast<double>(s.between(-(1LL << 21), 1LL << 21)) * 4294967296.0;
        const double offset = s.chance(50) ? s.pick(offsets) : (s.unit() * 2 - 1) * 4294967296.0;
        c.uint32(multiple + offset);
    }
    // From 2^84 on, every double is a multiple of 2^32 and the answer must be 0; the smaller ones
    // still leave a remainder.
    for (int i = 0; i < 20000; ++i)
        c.uint32(s.withRandomSign(std::ldexp(1.0 + s.unit(), static_cast<int>(s.between(30, 1023)))));
    for (int i = 0; i < 10000; ++i) c.uint32((s.unit() * 2 - 1) * 1e10);
    for (const double x : {0x1p31, 0x1p32, 0x1p52, 0x1p53, 0x1p64, 2147483649.0, 4294967297.0})
        withNeighbours(x, 60, [&](double y) {
            c.uint32(y);
            c.uint32(-y);
        });
    for (const double x : {0.0, -0.0, kInf, -kInf, kNaN, -2147483648.7, 4294967297.9, -0.9, 0.9}) c.uint32(x);
}

void addRoundSamples(Sampler& s, Checks& c) {
    for (int i = 0; i < 20000; ++i) c.round(s.anyDouble());
    for (int i = 0; i < 10000; ++i) c.round((s.unit() * 2 - 1) * 10);
    for (int i = 0; i < 5000; ++i) {
        // Exact at this size, so its neighbours fall on either side of the border: 2.5 gives 3 and
        // the double below it 2.
        const double half = static_cast<double>(s.between(-(1LL << 20), 1LL << 20)) + 0.5;
        withNeighbours(half, 1, [&](double x) { c.round(x); });
    }
    // From 2^52 on, doubles have no fraction and must come back unchanged, though adding 0.5 to
    // one can round to another integer.
    for (const double x : {0.5, 0x1p52, 0x1p53, 0x1p52 - 0.5, 1.5, 2.5}) {
        withNeighbours(x, 3, [&](double y) {
            c.round(y);
            c.round(-y);
        });
    }
    for (const double x : {0.0, -0.0, kInf, -kInf, kNaN, 0.49999999999999994, -0.49999999999999994, -0.2,
                           std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()})
        c.round(x);
}

// Doubles where comparisons and signs are easy to get wrong.
std::vector<double> specialValues(Sampler& s) {
    std::vector<double> out = {0.0,
                               -0.0,
                               kInf,
                               -kInf,
                               kNaN,
                               1,
                               -1,
                               0.5,
                               -0.5,
                               2,
                               -2,
                               3,
                               1.8,
                               -1.8,
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               0x1p-1022,
                               1.0000000000000002,
                               0.9999999999999999,
                               -1.0000000000000002,
                               -0.9999999999999999,
                               1e308,
                               -1e308,
                               0.3,
                               2.5,
                               -3};
    // Drawn anew at each call, so the max/min and the pow samples share the fixed values but not
    // these.
    for (int i = 0; i < 20; ++i) out.push_back(s.anyDouble());
    for (int i = 0; i < 10; ++i) out.push_back(s.shortDecimal());
    return out;
}

void addMaxMinSamples(Sampler& s, Checks& c) {
    const std::vector<double> specials = specialValues(s);
    // Every ordered pair, so both operand orders are tried, and each value against itself.
    for (const double a : specials) {
        for (const double b : specials) c.maxMin(a, b);
    }
    for (int i = 0; i < 20000; ++i) {
        const double a = s.chance(50) ? s.anyDouble() : s.shortDecimal();
        c.maxMin(a, s.anyDouble());
        // Equal in size with opposite signs, then one step apart: the pairs a sloppy comparison
        // confuses.
        c.maxMin(a, -a);
        c.maxMin(a, std::nextafter(a, kInf));
    }
}

// Only the edge cases must agree exactly; elsewhere the C library's pow may
// differ from the engine's in the last place, and the C library is wanted.
bool isPowEdgeCase(double base, double exponent) {
    // Base 1 or -1 counts only with an infinite or NaN exponent, or with one of those listed; base
    // == 0 holds for -0.0 too.
    return std::isnan(base) || std::isnan(exponent) || std::isinf(base) || std::isinf(exponent) || base == 0 ||
           exponent == 0 || exponent == 2 || exponent == 0.5;
}

void addPowSamples(Sampler& s, Checks& c) {
    const std::vector<double> specials = specialValues(s);
    for (const double base : specials) {
        for (const double exponent : specials) {
            // Without this filter, pairs such as 1.8 and 2.5 would fail over a last digit.
            if (isPowEdgeCase(base, exponent)) c.pow(base, exponent);
        }
    }
    // Each call here has an operand that makes it an edge case, so no filter is needed.
    for (int i = 0; i < 10000; ++i) {
        const double base = s.chance(50) ? s.anyDouble() : s.shortDecimal();
        c.pow(base, 2);
        c.pow(base, 0.5);
        c.pow(base, s.pick({0.0, -0.0, kInf, -kInf, kNaN}));
        c.pow(s.pick({0.0, -0.0, kInf, -kInf, kNaN}), base);
    }
}

// A shell that cannot find the command returns a non-zero status, which reads as no node.
bool nodeIsOnPath() { return std::system("node --version >/dev/null 2>&1") == 0; }

TEST(EcmaScriptCrossCheck, EveryAnswerMatchesNode) {
    if (!nodeIsOnPath()) GTEST_SKIP() << "node is not on PATH; the ECMAScript cross-check needs it";

    // The samplers share this one generator, so changing their order changes what they draw.
    Sampler sampler(kSeed);
    Checks checks;
    addToStringSamples(sampler, checks);
    addParseSamples(sampler, checks);
    addToUint32Samples(sampler, checks);
    addRoundSamples(sampler, checks);
    addMaxMinSamples(sampler, checks);
    addPowSamples(sampler, checks);

    const test::TempFolder folder;
    const auto script = folder.write("answer.js", kNodeScript);
    const auto requests = folder.write("requests.txt", checks.requests());
    const auto answers = folder.path() / "answers.txt";

    // The quotes keep a path with spaces in one piece for the shell.
    const std::string command = "node '" + script.string() + "' '" + requests.string() + "' '" + answers.string() + "'";
    // Also fails when the script throws; there would be no answers to compare then.
    ASSERT_EQ(std::system(command.c_str()), 0) << "node failed: " << command;

    const std::string answerText = folder.read("answers.txt");
    std::size_t pos = 0;
    std::map<char, int> mismatchesByOp;
    std::size_t compared = 0;
    for (const Check& check : checks.all()) {
        const std::size_t lineEnd = answerText.find('\n', pos);
        // The script ends its last line with a newline too, so a missing one means that answers
        // ran out. The test stops there, as later checks would have nothing to be compared with.
        ASSERT_NE(lineEnd, std::string::npos) << "node answered only " << compared << " of " << checks.all().size();
        // Views into answerText, which must stay unchanged while the loop runs.
        const std::string_view theirs(answerText.data() + pos, lineEnd - pos);
        pos = lineEnd + 1;
        ++compared;
        if (theirs == check.ours) continue;
        // The first mismatch of an op creates its entry, so the map holds only ops that failed,
        // and an empty map means full agreement.
        if (++mismatchesByOp[check.op] <= kMismatchesShownPerOp) {
            ADD_FAILURE() << check.op << " of " << check.input() << ": ours " << check.ours << ", node " << theirs;
        }
    }
    // The full counts, including the mismatches not shown one by one.
    for (const auto& [op, count] : mismatchesByOp)
        ADD_FAILURE() << count << " mismatches of op " << op << " (seed " << kSeed << ")";
    EXPECT_TRUE(mismatchesByOp.empty()) << "of " << compared << " checks";
}

}  // namespace
}  // namespace lr8::json
