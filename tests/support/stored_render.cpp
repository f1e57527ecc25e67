#include "support/stored_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/signal_checks.h"
#include "support/wav_writer.h"

namespace lr8::test {

double relativeDifference(const std::vector<float>& reference, const std::vector<float>& rendered) {
    double error = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double d = static_cast<double>(rendered[i]) - reference[i];
        error += d * d;
        energy += static_cast<double>(reference[i]) * reference[i];
    }
    return std::sqrt(error / energy);
}

void expectNearStoredRender(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                            int sampleRate) {
    const std::string path = (std::filesystem::path(LR8_TEST_DATA_DIR) / "engine_reference" / name).string() + ".wav";
    if (std::getenv("LR8_WRITE_REFERENCE") != nullptr) {
        ASSERT_TRUE(writeWavFile(path, left, right, sampleRate));
    }
    const std::optional<StereoWav> reference = readStereoWav(path);
    ASSERT_TRUE(reference.has_value()) << "no reference at " << path;
    ASSERT_EQ(reference->left.size(), left.size());
    EXPECT_GT(signal::rms(reference->left), 1e-3) << "the stored render sounds";
    EXPECT_LE(relativeDifference(reference->left, left), kLargestStoredDifference);
    EXPECT_LE(relativeDifference(reference->right, right), kLargestStoredDifference);
}

}  // namespace lr8::test
