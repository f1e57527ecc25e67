/*
 * Compares a stereo render with a WAV file kept in the test data folder, and can write that file
 * first when asked to by an environment variable.
 */
#include "support/stored_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/signal_checks.h"

namespace lr8::test {

std::optional<StereoWav> storedRender(const std::string& name, const std::vector<float>& left,
                                      const std::vector<float>& right, int sampleRate) {
    const std::filesystem::path path = std::filesystem::path(LR8_TEST_DATA_DIR) / (name + ".wav");
    // Only the variable's presence counts, so setting it to 0 stores the render too.
    if (std::getenv("LR8_WRITE_REFERENCE") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(writeWavFile(path.string(), left, right, sampleRate)) << "cannot store " << path;
    }
    // Read back even just after storing, so the comparison always uses what the file holds.
    std::optional<StereoWav> stored = readStereoWav(path.string());
    EXPECT_TRUE(stored.has_value()) << "no stored render at " << path;
    // relativeDifference indexes the render by the reference's length, so a different frame count
    // must end here.
    if (stored && stored->left.size() != left.size()) {
        ADD_FAILURE() << path << " holds " << stored->left.size() << " frames, the render " << left.size();
        return std::nullopt;
    }
    return stored;
}

void expectNearStoredRender(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                            int sampleRate) {
    const std::optional<StereoWav> reference = storedRender(name, left, right, sampleRate);
    // storedRender has already recorded the failure.
    if (!reference) return;
    // relativeDifference divides by the reference's energy, which silence would make zero. With a
    // reference RMS of 0.1, the difference may reach 1e-6.
    EXPECT_GT(signal::rms(reference->left), 1e-3) << "the stored render sounds";
    EXPECT_LE(signal::relativeDifference(reference->left, left), kLargestStoredDifference);
    EXPECT_LE(signal::relativeDifference(reference->right, right), kLargestStoredDifference);
}

}  // namespace lr8::test
