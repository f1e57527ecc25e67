#pragma once

namespace lr8::synths {

// A slot's chip-mode settings. The slot host uses on, arp, speed, vibrato,
// bits, rate, steps and width; wave and era reach the sound through the
// engine parameters.
struct ChipSettings {
    bool on = false;
    int wave = 1;  // 0 12.5 % pulse, 1 25 %, 2 50 %, 3 triangle, 4 noise
    int arp = 0;   // 0 off, 1 up, 2 down, 3 up and down
    double speed = 0.6;
    double vibrato = 0.0;
    double bits = 0.33;
    double rate = 0.3;
    double steps = 0.6;
    double width = 0.6;
    double era = 0.5;

    // The ERA macro: one knob from crushed and narrow (0) to clean and wide (1);
    // x is clamped to 0..1 and sets era, bits, rate, steps and width; NaN
    // changes nothing.
    void setEra(double x);

    // Field by field; a NaN is never equal.
    bool operator==(const ChipSettings&) const = default;
};

}  // namespace lr8::synths
