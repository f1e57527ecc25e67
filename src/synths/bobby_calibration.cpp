/*
 * Lets calibration values be replaced by name, singly through set() or several at once from text
 * such as "outLp=2,fbSat=0.5". applyOverrides cuts the text at commas, leadingDecimal reads each
 * number, and set() finds the member through a table of names. Unknown names and pieces without an
 * equals sign change nothing, but a known name whose value has no number is set to 0.
 */
#include "synths/bobby_calibration.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace lr8::synths {

namespace {

struct CalibrationField {
    std::string_view name;
    double BobbyCalibration::*member;
};

// A member can be set by name only if it is listed here; names must match exactly, including case.
constexpr CalibrationField kFields[] = {
    {"outGain", &BobbyCalibration::outGain},
    {"mixDrive", &BobbyCalibration::mixDrive},
    {"mixKnee", &BobbyCalibration::mixKnee},
    {"mixDrive0", &BobbyCalibration::mixDrive0},
    {"fbSat", &BobbyCalibration::fbSat},
    {"inSat", &BobbyCalibration::inSat},
    {"chorusWet", &BobbyCalibration::chorusWet},
    {"chorusLp", &BobbyCalibration::chorusLp},
    {"chorusNoiseDb", &BobbyCalibration::chorusNoiseDb},
    {"voiceNoiseDb", &BobbyCalibration::voiceNoiseDb},
    {"vcaGateMs", &BobbyCalibration::vcaGateMs},
    {"outLp", &BobbyCalibration::outLp},
    {"decScale", &BobbyCalibration::decScale},
    {"relScale", &BobbyCalibration::relScale},
    {"f3_09", &BobbyCalibration::f3_09},
    {"f3Top", &BobbyCalibration::f3Top},
    {"mixAsym", &BobbyCalibration::mixAsym},
    {"cho3Wet", &BobbyCalibration::cho3Wet},
    {"cho3Sign", &BobbyCalibration::cho3Sign},
    {"cho3Hp", &BobbyCalibration::cho3Hp},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of the form [sign] digits [. digits] [e [sign] digits]
// that holds at least one digit before the exponent; 0 when there is none.
std::size_t decimalPrefixLength(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counted on both sides of the point, so "5." and ".5" pass while "-." gives 0.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only if a digit follows: "2e" has length 1, "2e-3x" has length 4.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

// Skips leading whitespace and ignores whatever follows the number, so " 1.5ms" gives 1.5.
double leadingDecimal(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    const std::string_view rest = text.substr(start);
    const std::size_t length = decimalPrefixLength(rest);
    if (length == 0) return 0.0;
    // strtod needs a terminated string, which a view doesn't promise. Passing only the prefix also
    // keeps out forms strtod would accept, such as hexadecimal: "0x10" gives 0.
    const std::string number(rest.substr(0, length));
    return std::strtod(number.c_str(), nullptr);
}

bool BobbyCalibration::set(std::string_view name, double value) {
    for (const CalibrationField& field : kFields) {
        if (field.name == name) {
            this->*field.member = value;
            return true;
        }
    }
    return false;
}

// Pieces apply from left to right, so the last of a repeated name wins. Spaces before a name are
// not trimmed and stop it matching.
void BobbyCalibration::applyOverrides(std::string_view text) {
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos) {
            set(piece.substr(0, equals), leadingDecimal(piece.substr(equals + 1)));
        }
        // Must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace lr8::synths
