#pragma once

// LR8_ASSERT(condition): an invariant the code relies on (an index in range,
// a ring with room, a table of the expected size). Checked in debug and
// sanitizer builds, where a broken one prints where it broke and aborts;
// compiled to nothing in release builds (the condition is not evaluated).
//
// Every layer may use it; it lives in the lowest one.

#if defined(LR8_ASSERTIONS)

namespace lr8 {
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
}  // namespace lr8

#define LR8_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::lr8::assertionFailed(#condition, __FILE__, __LINE__))

#else

#define LR8_ASSERT(condition) static_cast<void>(sizeof((condition) ? true : false))

#endif
