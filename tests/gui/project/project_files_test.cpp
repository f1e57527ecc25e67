#include "gui/project/project_files.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(ProjectFiles, RecoveryFolderSitsBesideTheStorageFile) {
    struct Case {
        const char* storage;
        const char* folder;
    };
    const Case cases[] = {
        {"/data/Lyrane8/storage.json", "/data/Lyrane8/Recovery"},
        {"/tmp/lr8_selftest_storage.json", "/tmp/lr8_selftest_storage.recovery"},
        {"/w/s.json", "/w/s.recovery"},
        {"/w/notes", "/w/notes.recovery"},
        {"/w/Storage.json", "/w/Storage.recovery"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recoveryFolderFor(juce::File(c.storage)).getFullPathName(), juce::String(c.folder)) << c.storage;
    EXPECT_EQ(recoveryFolderFor(juce::File()), juce::File());
}

}  // namespace
}  // namespace lr8::gui
