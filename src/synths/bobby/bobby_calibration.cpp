/*
 * Lets the constants of the analog model be changed by name at run time. A table links a text name
 * to a struct member, and the setter searches it; the override reader splits a comma-separated
 * text into entries and passes them to that setter one by one. Entries apply from left to right,
 * so the last one wins when a name is repeated.
 */
#include "synths/bobby/bobby_calibration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "json/number_text.h"

namespace lr8::synths {

namespace {

// Holds a pointer to member rather than an address, so one constant table serves every
// BobbyCalibration object.
struct CalibrationField {
    std::string_view name;
    double BobbyCalibration::*member;
};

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

}  // namespace

double leadingDecimal(std::string_view text) {
    // parseFloat's reading, except that only digits make a number here: a
    // text starting with "Infinity" counts as having none.
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    // A blank text gives npos, which the min turns into the text's size: substr then returns an
    // empty view instead of throwing.
    std::string_view rest = text.substr(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    // Skipping the sign lets "-Infinity" be caught too; the parse below still gets the whole text,
    // sign included.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    if (rest.starts_with("Infinity")) return 0.0;
    const double value = json::parseFloat(std::string(text));
    return std::isnan(value) ? 0.0 : value;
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

// For example, "fbSat=0.5,foo,inSat=x" sets fbSat to 0.5, skips foo and sets inSat to 0.
void BobbyCalibration::applyOverrides(std::string_view text) {
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos, so the last entry takes all the rest.
        const std::string_view entry = text.substr(0, comma);
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos) {
            set(entry.substr(0, equals), leadingDecimal(entry.substr(equals + 1)));
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace lr8::synths
