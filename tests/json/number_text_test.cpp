/*
 * Checks the conversions between doubles and text: numberToString, parseFloat, isJsonNumber and
 * toUint32. Most tests walk a table of inputs and expected results, while one feeds random doubles
 * through numberToString and parseFloat and expects the same bits back. The final test repeats a
 * few conversions, and a JSON round trip, while a CommaLocale object holds the process in a locale
 * with a decimal comma; it is skipped when no such locale can be had.
 */
#include "json/number_text.h"
#include "json/value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <unistd.h>

namespace lr8::json {
namespace {

struct ToStringCase {
    double x;
    const char* text;
};

TEST(NumberToString, LaysOutAsEcmaScript) {
    // Plain digits run up to 1e20 and down to 0.000001; 1e21 and 1e-7 switch to an exponent. Large
    // plain numbers are padded with zeros after their shortest digits, so 123456789012345678901
    // ends in 680000.
    const ToStringCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {123456789012345678901.0, "123456789012345680000"},
        {9007199254740992.0, "9007199254740992"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {-1e-7, "-1e-7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        // Powers of two where the gap below is half the gap above: the
        // shortest digits lie in the asymmetric interval.
        {9.5367431640625e-7, "9.5367431640625e-7"},
        {std::ldexp(1.0, -1074 + 52), "2.2250738585072014e-308"},
        {1e23, "1e+23"},
        // Fewest digits first: 16 digits read back here, although rounding
        // the value itself to 16 digits does not (it needs 17).
        {std::ldexp(1.0, -1017), "7.120236347223045e-307"},
        {-std::ldexp(1.0, -1007), "-7.291122019556398e-304"},
        {5e-324 * 3, "1.5e-323"},
    };
    for (const ToStringCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberToString(c.x), c.text);
    }
}

TEST(NumberToString, ReadsBackExactly) {
    // The fixed seed gives the same doubles on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = rng();
        double x = 0;
        // Random bits rather than random values spread the samples over the whole exponent range,
        // including very small and very large magnitudes.
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        const double back = parseFloat(numberToString(x));
        // Comparing bytes also catches a lost sign. Zero is excepted because numberToString writes
        // -0 as "0", which reads back as +0.
        EXPECT_EQ(std::memcmp(&back, &x, sizeof x) == 0 || (x == 0 && back == 0), true) << numberToString(x);
    }
}

struct ParseCase {
    const char* text;
    double value;  // NaN means NaN
};

TEST(ParseFloat, ReadsTheLongestNumberAtTheStart) {
    // Reading stops at the first character that cannot extend the number: "1e+" gives 1 because
    // its exponent has no digits, and "0x1A" gives 0. Text with no number at its start gives NaN.
    // Too large a magnitude becomes infinity, too small a one zero; 2.4703282292062328e-324 lies
    // just above half the smallest double and so rounds up to it.
    const ParseCase cases[] = {
        {"  42abc", 42},
        {"\t\n\v\f\r7", 7},
        {"-.5", -0.5},
        {"+.5", 0.5},
        {"5.", 5},
        {"5.x", 5},
        {".", NAN},
        {"", NAN},
        {"   ", NAN},
        {"-", NAN},
        {"+.", NAN},
        {"abc", NAN},
        {"1e5", 100000},
        {"1E-2", 0.01},
        {"1e", 1},
        {"1e+", 1},
        {"1e+x", 1},
        {"1.5e3.2", 1500},
        {"+Infinityx", INFINITY},
        {"-Infinity", -INFINITY},
        {"Infinity", INFINITY},
        {"infinity", NAN},
        {"Inf", NAN},
        {"0x1A", 0},
        {"007", 7},
        {"1,5", 1},
        {"1e400", INFINITY},
        {"-1e400", -INFINITY},
        {"1e-400", 0},
        {"2.4703282292062328e-324", 5e-324},
        {"0.1", 0.1},
        {"123456789012345678901", 123456789012345678901.0},
        {"\xC2\xA0"
         "1",
         NAN},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const double got = parseFloat(c.text);
        // NaN compares unequal even to itself, so EXPECT_EQ could not check these rows.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_EQ(got, c.value);
        }
    }
}

TEST(ParseFloat, KeepsTheSignOfZero) {
    // The sign needs signbit, since -0 == 0 is true. A negative number that underflows keeps its
    // sign too.
    EXPECT_TRUE(std::signbit(parseFloat("-0")));
    EXPECT_TRUE(std::signbit(parseFloat("-1e-400")));
    EXPECT_FALSE(std::signbit(parseFloat("0")));
}

struct Uint32Case {
    double x;
    std::uint32_t value;
};

TEST(IsJsonNumber, TakesOnlyJsonsOwnGrammar) {
    // Only the spelling counts: 1e400 passes although it exceeds the range of a double.
    for (const char* yes : {"0", "-0", "7", "10", "1.50", "-0.5", "1e5", "1E+3", "2.5e-07", "9e20", "1e400"}) {
        EXPECT_TRUE(isJsonNumber(yes)) << yes;
    }
    // Stricter than parseFloat, which takes "+.5", "5." and "007"; here the whole text must match,
    // so a space on either side fails as well.
    for (const char* no : {"", "-", "+1", ".5", "5.", "007", "-01", "0x10", "1e", "1e+", "nan", "inf", "1.e3", "1 ",
                           " 1", "--1", "1.5.2"}) {
        EXPECT_FALSE(isJsonNumber(no)) << no;
    }
}

TEST(ToUint32, IsTheIntegerPartModulo2To32) {
    // The fraction is dropped toward zero before wrapping: -1.9 becomes -1, then 4294967296 - 1 =
    // 4294967295. NaN and the infinities give 0. The literal 9007199254740993.0 is itself rounded
    // to 2 to the 53rd, a multiple of 2 to the 32nd, hence 0.
    const Uint32Case cases[] = {
        {0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, 4294967295u},
        {-1, 4294967295u},
        {2147483647.5, 2147483647u},
        {2147483648.0, 2147483648u},
        {-2147483648.7, 2147483648u},
        {-2147483649.0, 2147483647u},
        {4294967295.0, 4294967295u},
        {4294967296.0, 0},
        {4294967297.9, 1},
        {-4294967297.0, 4294967295u},
        {1e20, 1661992960u},
        {-1e20, 2632974336u},
        {9007199254740993.0, 0},
        {NAN, 0},
        {INFINITY, 0},
        {-INFINITY, 0},
    };
    for (const Uint32Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(toUint32(c.x), c.value);
    }
}

// Switches the process to a locale whose decimal separator is a comma, and
// back at the end. When none is installed, one is compiled into a
// scratch folder with localedef (no root needed) and found through LOCPATH.
class CommaLocale {
public:
    // A null name only queries the locale. The answer is copied into a string because later
    // setlocale calls may overwrite the buffer it points to.
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            if (switchTo(name)) return;
        }
        if (std::system("command -v localedef >/dev/null 2>&1") != 0) return;
        // The process id keeps test processes running at the same time out of each other's folder.
        scratch_ = std::filesystem::path(testing::TempDir()) / ("comma-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch_);
        // -c: write the locale even when localedef has warnings about it.
        const std::string command =
            "localedef -c -i de_DE -f ISO-8859-1 '" + (scratch_ / "de_DE").string() + "' >/dev/null 2>&1";
        // Only a failure to start the command ends here. Its exit status is not consulted, as
        // switchTo shows whether a usable locale came out.
        if (std::system(command.c_str()) == -1) return;
        ::setenv("LOCPATH", scratch_.c_str(), 1);
        switchTo("de_DE");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        // Empty unless compiling was attempted, so LOCPATH is left alone when an installed locale
        // served.
        if (!scratch_.empty()) {
            ::unsetenv("LOCPATH");
            // The error_code overload reports a failed removal without throwing out of the
            // destructor.
            std::error_code ec;
            std::filesystem::remove_all(scratch_, ec);
        }
    }
    bool active() const { return active_; }

private:
    bool switchTo(const char* name) {
        // Accepting the name is not enough: the locale must also really use a comma, or the test
        // would prove nothing.
        active_ = std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        return active_;
    }

    const std::string previous_;
    std::filesystem::path scratch_;
    bool active_ = false;
};

// A GUI library may switch the process to a locale whose decimal separator is
// a comma; number text must not follow it.
TEST(NumberText, IgnoresTheProcessLocale) {
    // Must outlive the checks below, since its destructor restores the previous locale.
    const CommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma available";
    EXPECT_EQ(numberToString(1.5), "1.5");
    EXPECT_EQ(numberToString(-2.5e-7), "-2.5e-7");
    EXPECT_EQ(parseFloat("1.5"), 1.5);
    // The comma ends the number even though the current locale treats it as the decimal separator.
    EXPECT_EQ(parseFloat("1,5"), 1);
    Value parsed;
    ASSERT_TRUE(parseJson("[1.5,2.5e1]", parsed));
    EXPECT_EQ(stringifyJson(parsed, 0), "[1.5,25]");
}

}  // namespace
}  // namespace lr8::json
