#pragma once

namespace lr8::model {

// Hash of four numbers to [0, 1), the root of every seeded choice: each value
// goes through ToUint32, so -0.5 and 0, or 2^32 and 0, hash alike.
double hash4(double a, double b, double c, double d);

}  // namespace lr8::model
