/*
 * Copies a pattern list entry by entry, so each copy, or null, keeps its source's position in the
 * list.
 */
#include "files/clone_pattern_list.h"

namespace lr8::files {

model::PatternSet clonePatternList(const model::PatternSet& patterns) {
    model::PatternSet copies;
    copies.reserve(patterns.size());
    for (const model::PatternPtr& pattern : patterns) {
        copies.push_back(pattern ? model::clonePattern(*pattern) : nullptr);
    }
    return copies;
}

}  // namespace lr8::files
