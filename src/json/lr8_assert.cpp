/*
 * Reports a failed LR8_ASSERT on stderr and aborts, so control never returns to the caller.
 */
#include "json/lr8_assert.h"

#include <cstdio>
#include <cstdlib>

#if defined(LR8_ASSERTIONS)

namespace lr8 {

void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace lr8

#endif
