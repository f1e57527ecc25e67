#pragma once

namespace lr8::test {

// The rate render tests run at unless a test is about another rate: the rate
// the device opens at by default. Test files take it with `using`, which may
// repeat where several files are compiled as one.
inline constexpr double kSampleRate = 48000.0;

}  // namespace lr8::test
