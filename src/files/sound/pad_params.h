#pragma once

#include <string>

// The eight character-pad parameters of the application object, one per pad
// and axis: "knobPadToneX", "knobPadToneY", ... "knobPadShapeY".
namespace lr8::files {

// "knobPad" + the pad word with a capital initial + "X" (axis 0) or "Y";
// empty for a pad outside 0..3.
std::string padParamId(int pad, int axis);

// Pad 0..3 and axis 0..1 of a pad parameter id; false for any other id.
bool parsePadParamId(const std::string& id, int& pad, int& axis);
bool isPadParamId(const std::string& id);

// The value text: value x 100 rounded (halves upwards) and "%" ("-50%", "0%").
std::string formatPadPercent(double value);

}  // namespace lr8::files
