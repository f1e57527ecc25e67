/*
 * Makes files of chosen sizes in a temporary folder and checks which ones the project and preset
 * readers accept, and the reason each refusal gives. The two readers have separate limits, and
 * each is tried with a file one byte too large.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/sound/preset_folder_walk.h"
#include "files/project/project_file.h"
#include "support/temp_folder.h"

// Project files are read whole only up to 128 MB.
namespace lr8::files {
namespace {

// Binary mode keeps line ends as given, and the temporary stream closes at the end of the
// statement, so the caller can resize or read the file at once.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ProjectFileTest, ReadsAProjectFileWhole) {
    test::TempFolder folder;
    const auto path = folder.path() / "song.lyrane";
    writeFile(path, "{\"format\": \"lyrane8-project\"}");
    std::string text, error;
    ASSERT_TRUE(readProjectFileText(path, text, error));
    EXPECT_EQ(text, "{\"format\": \"lyrane8-project\"}");
    EXPECT_TRUE(error.empty());
}

TEST(ProjectFileTest, RefusesFilesOverTheLimitAndMissingFilesWithAReason) {
    test::TempFolder folder;
    const auto path = folder.path() / "huge.lyrane";
    writeFile(path, "{");
    // A sparse file: the size says too large without 128 MB being written.
    std::filesystem::resize_file(path, kMaxProjectFileBytes + 1);
    // The earlier content proves that a refusal empties the text.
    std::string text = "before", error;
    EXPECT_FALSE(readProjectFileText(path, text, error));
    EXPECT_EQ(error, "the file is larger than 128 MB, too large to be a project");
    EXPECT_TRUE(text.empty());

    // The limit itself is still allowed; one byte more is refused.
    std::filesystem::resize_file(path, kMaxProjectFileBytes);
    EXPECT_TRUE(readProjectFileText(path, text, error));
    EXPECT_EQ(text.size(), kMaxProjectFileBytes);

    EXPECT_FALSE(readProjectFileText(folder.path() / "absent.lyrane", text, error));
    EXPECT_EQ(error, "the file could not be read");
}

TEST(ProjectFileTest, PresetFilesKeepTheirOwnLimit) {
    test::TempFolder folder;
    const auto path = folder.path() / "big.json";
    writeFile(path, "{");
    std::filesystem::resize_file(path, kMaxPresetFileBytes + 1);
    Sound sound;
    std::string error;
    EXPECT_FALSE(readPresetFile(path, sound, &error));
    EXPECT_EQ(error, "larger than 16 MB: " + path.string());
}

}  // namespace
}  // namespace lr8::files
