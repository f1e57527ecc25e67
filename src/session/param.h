#pragma once

#include <functional>
#include <string>

namespace lr8::app {

// A parameter the model knows by id: knobs, MIDI controllers, automation lanes,
// kits and sounds all find it by that id and set it within its range.
struct Param {
    std::string id;
    double min = 0;
    double max = 1;
    double step = 0;          // 0: continuous
    double defaultValue = 0;  // as given when added, not clamped
    double value = 0;         // always the clamped result
    std::function<std::string(double)> format;  // label of a value; may be empty
    std::function<void(double)> onChange;       // gets the clamped value; may be empty

    // The value clamped to min..max (NaN stays NaN).
    double clamp(double x) const;
    // value = the clamped x; unless silent, onChange(value). No notification.
    void set(double x, bool silent = false);
};

}  // namespace lr8::app
