#pragma once

namespace lr8::synths {

// A slot's reverb settings, all values 0..1.
struct ReverbSettings {
    bool on = false;
    double size = 0.6;
    double decay = 0.4;
    double mix = 0.25;

    // Field by field; a NaN is never equal.
    bool operator==(const ReverbSettings&) const = default;
};

}  // namespace lr8::synths
