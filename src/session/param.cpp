/*
 * Stores a parameter's value clamped to its range and reports it.
 */
#include "session/param.h"

#include "json/ecma_math.h"

namespace lr8::app {

// max wins if min exceeds it.
double Param::clamp(double x) const { return json::mathMin(max, json::mathMax(min, x)); }

void Param::set(double x, bool silent) {
    value = clamp(x);
    if (!silent && onChange) onChange(value);
}

}  // namespace lr8::app
