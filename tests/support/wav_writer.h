#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lr8::test {

// Writes 32-bit float WAV files into the build tree's test-output folder so a
// person can listen to what a test rendered; ".wav" is added to a name that
// lacks it. Returns the full path written,
// or an empty string when the file could not be written.
std::string writeWav(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                     int sampleRate);

std::string writeWavMono(const std::string& name, const std::vector<float>& samples, int sampleRate);

// The same stereo file at exactly this path; false when it could not be written.
bool writeWavFile(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                  int sampleRate);

struct StereoWav {
    int sampleRate = 0;
    std::vector<float> left;
    std::vector<float> right;
};

// Reads a stereo 32-bit float WAV as these functions write it; nothing for a
// missing file or any other layout.
std::optional<StereoWav> readStereoWav(const std::string& path);

}  // namespace lr8::test
