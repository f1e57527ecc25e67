#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/wav_writer.h"

// Renders stored under tests/data that speed work may change only by
// rounding: within -100 dB of the stored sound.
//
// To store new renders (only when a change of sound is intended), run the
// test with LR8_WRITE_REFERENCE=1.
namespace lr8::test {

// -100 dB: the difference's RMS against the reference's.
inline constexpr double kLargestStoredDifference = 1e-5;

// The stored render at `name` (a path under tests/data, without ".wav"); with
// LR8_WRITE_REFERENCE set, the given render is stored there first.
std::optional<StereoWav> storedRender(const std::string& name, const std::vector<float>& left,
                                      const std::vector<float>& right, int sampleRate);

// Expects the stereo render to stay within -100 dB of the stored render `name`
// (both channels), and the stored render to sound.
void expectNearStoredRender(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                            int sampleRate);

}  // namespace lr8::test
