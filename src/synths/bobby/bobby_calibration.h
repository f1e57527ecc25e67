#pragma once

#include <string_view>

namespace lr8::synths {

// The constants of bobby's analog model. Every core starts from these
// defaults and then takes the overrides of the BOBBY_CAL environment variable.
struct BobbyCalibration {
    double outGain = 1.03;
    double mixDrive = 0.3;
    double mixKnee = 1.7;
    double mixDrive0 = 0.25;
    double fbSat = 0.0;
    double inSat = 0.4;
    double chorusWet = 0.707;
    double chorusLp = 3000.0;
    double chorusNoiseDb = -82.0;
    double voiceNoiseDb = -73.0;
    double vcaGateMs = 1.0;
    double outLp = 12000.0;
    double decScale = 1.105;
    double relScale = 1.0;
    double f3_09 = 10000.0;
    double f3Top = 50000.0;
    double mixAsym = 0.0;
    double cho3Wet = 0.707;
    double cho3Sign = 1.0;
    double cho3Hp = 0.0;

    // Stores the value in the constant of exactly that name; false (and no
    // change) for an unknown name.
    bool set(std::string_view name, double value);
    // Reads "name=value,name=value,..."; entries without "=" or with an unknown
    // name are skipped, a value without a leading number counts as 0.
    void applyOverrides(std::string_view text);
};

// The leading decimal number of a text (after white space), 0 when it has none.
double leadingDecimal(std::string_view text);

}  // namespace lr8::synths
