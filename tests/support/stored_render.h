#pragma once

#include <string>
#include <vector>

// Renders stored in tests/data/engine_reference that speed work may change
// only by rounding: within -100 dB of the stored sound.
//
// To store new references (only when a change of sound is intended), run the
// test with LR8_WRITE_REFERENCE=1.
namespace lr8::test {

// -100 dB: the difference's RMS against the reference's.
inline constexpr double kLargestStoredDifference = 1e-5;

// RMS of (rendered - reference) over RMS of the reference.
double relativeDifference(const std::vector<float>& reference, const std::vector<float>& rendered);

// Expects the stereo render to stay within -100 dB of the stored render `name`
// (both channels), and the stored render to sound.
void expectNearStoredRender(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                            int sampleRate);

}  // namespace lr8::test
