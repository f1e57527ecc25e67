#pragma once

#include "model/pattern.h"

namespace lr8::chaos {

// DIV n on a CAPTURED pattern: a division in force is baked first, then every
// note of the loop window that is not recorded is cut in n as the division
// would play it. The new pieces are marked fresh; recorded notes follow whole.
void cutNotesInPattern(double n, model::Pattern& pattern);

}  // namespace lr8::chaos
