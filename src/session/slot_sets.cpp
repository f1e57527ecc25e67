/*
 * Tells patterns with content from empty ones; a null pattern counts as unused.
 */
#include "session/slot_sets.h"

namespace lr8::app {

bool isPatternUsed(const model::Pattern* pattern) {
    return pattern && (!pattern->part.notes.empty() || pattern->lr8Filled);
}

}  // namespace lr8::app
