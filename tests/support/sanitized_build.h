#pragma once

namespace lr8::test {

// Whether this test program is built with AddressSanitizer. Its redzones,
// quarantine and checks then set the time and the memory a read takes, so a
// test of a bound on either measures the sanitizer, not our code.
inline constexpr bool kUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace lr8::test
