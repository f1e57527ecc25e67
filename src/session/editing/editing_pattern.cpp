/*
 * Turns rollPatternNumber() into an entry of viewList; no list, a NaN or an out-of-range number
 * gives null, which callers must test.
 */
#include "session/lyrane.h"

namespace lr8::app {

model::PatternPtr Lyrane::sharedCurrentPattern() const {
    if (!viewList) return nullptr;
    const double n = rollPatternNumber();
    if (!(n >= 1 && n <= static_cast<double>(viewList->size()))) return nullptr;
    return (*viewList)[static_cast<std::size_t>(n) - 1];
}

model::Pattern* Lyrane::currentPattern() const { return sharedCurrentPattern().get(); }

}  // namespace lr8::app
