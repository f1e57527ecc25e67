#include "synths/slot/chip_settings.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

void ChipSettings::setEra(double x) {
    if (std::isnan(x)) return;  // a knob without a value leaves the settings alone
    x = std::clamp(x, 0.0, 1.0);
    era = x;
    bits = (1.0 - x) * 0.667;
    rate = (1.0 - x) * 0.55;
    steps = 1.0 - 0.8 * x;
    width = 0.75 * x;
}

}  // namespace lr8::synths
