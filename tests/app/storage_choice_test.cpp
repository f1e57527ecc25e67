/*
 * Checks how the command line decides where the program keeps its storage and where a self-test
 * writes. splitCommandLine makes an argument list, chooseStorageFile turns it and three base
 * folders into a file, a kind and a flag, and prepareStorage then makes or clears what that choice
 * needs on disk. The first tests compare returned values for made-up paths; the last two work in
 * real folders, deleted first so that nothing left by an earlier run can satisfy a check.
 */
#include "app/storage_choice.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(StorageChoice, TheCommandLinePicksTheFile) {
    // In order: the folder relative paths start from, the one that holds Lyrane8/storage.json by
    // default, and the one for self-test scratch.
    const StorageFolders folders{juce::File("/home/u/songs"), juce::File("/home/u/.config"), juce::File("/tmp")};
    struct Case {
        const char* commandLine;
        const char* file;
        StorageKind kind;
        // True only where a self-test overrules a usable "--storage"; an empty name, as in the
        // "--selftest --storage" row, leaves nothing to ignore.
        bool storageIgnored = false;
    };
    // Of two "--storage" options the first wins: a.json, not b.json. A quoted path with a space
    // stays one argument.
    const Case cases[] = {
        {"", "/home/u/.config/Lyrane8/storage.json", StorageKind::Default},
        {"--storage data/my.json", "/home/u/songs/data/my.json", StorageKind::Given},
        {"--storage /var/x/s.json", "/var/x/s.json", StorageKind::Given},
        {"--storage \"my dir/s.json\"", "/home/u/songs/my dir/s.json", StorageKind::Given},
        {"--storage a.json --storage b.json", "/home/u/songs/a.json", StorageKind::Given},
        // "--storage" last or empty is ignored, and "--selftest" is looked at.
        {"--storage", "/home/u/.config/Lyrane8/storage.json", StorageKind::Default},
        {"--selftest --storage \"\"", "/tmp/lr8_selftest_storage.json", StorageKind::SelftestScratch},
        {"--selftest", "/tmp/lr8_selftest_storage.json", StorageKind::SelftestScratch},
        // A self-test never runs on a named storage file.
        {"--storage s.json --selftest", "/tmp/lr8_selftest_storage.json", StorageKind::SelftestScratch, true},
        {"--selftest out --storage s.json", "/tmp/lr8_selftest_storage.json", StorageKind::SelftestScratch, true},
        // Only the exact argument counts for the storage file.
        {"--selftests", "/home/u/.config/Lyrane8/storage.json", StorageKind::Default},
    };
    for (const Case& c : cases) {
        const StorageChoice choice = chooseStorageFile(splitCommandLine(c.commandLine), folders);
        EXPECT_EQ(choice.file.getFullPathName(), c.file) << c.commandLine;
        EXPECT_EQ(choice.kind, c.kind) << c.commandLine;
        EXPECT_EQ(choice.storageIgnored, c.storageIgnored) << c.commandLine;
    }
}

TEST(StorageChoice, TheSelftestReportFolderIsTheWordAfterTheOptionUnlessItIsAnOption) {
    const juce::File working("/home/u/songs");
    // An empty word counts as no word and gives the default "selftest" in the working folder; an
    // absolute path such as /tmp/run replaces that folder.
    const std::pair<const char*, const char*> cases[] = {
        {"--selftest", "/home/u/songs/selftest"},
        {"--selftest out", "/home/u/songs/out"},
        {"--selftest /tmp/run", "/tmp/run"},
        {"--selftest \"my run\" --null-audio", "/home/u/songs/my run"},
        {"--selftest --null-audio", "/home/u/songs/selftest"},
        {"--selftest \"\" --null-audio", "/home/u/songs/selftest"},
    };
    for (const auto& [commandLine, folder] : cases) {
        const juce::StringArray arguments = splitCommandLine(commandLine);
        // Each row holds "--selftest" as an argument of its own, so indexOf never hands over -1.
        EXPECT_EQ(selfTestReportFolder(arguments, arguments.indexOf("--selftest"), working).getFullPathName(), folder)
            << commandLine;
    }
}

// The command line is searched unsplit, so a storage name that merely contains the option, as
// x--selftest-y.json does, allows several instances too.
TEST(StorageChoice, SeveralInstancesOnlyForSelftestRunsBySubstring) {
    EXPECT_FALSE(severalInstancesAllowed("--storage s.json"));
    EXPECT_TRUE(severalInstancesAllowed("--selftest"));
    EXPECT_TRUE(severalInstancesAllowed("--storage x--selftest-y.json"));
}

TEST(StorageChoice, TheSelftestScratchStartsEmptyAndTheDefaultFolderIsMade) {
    const juce::File root = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("storage_choice");
    root.deleteRecursively();
    // The working folder is root itself, so "none/s.json" below resolves into root, where its
    // folder must stay absent.
    const StorageFolders folders{root, root.getChildFile("appdata"), root.getChildFile("tmp")};
    ASSERT_TRUE(folders.temporary.getChildFile("lr8_selftest_storage.recovery").createDirectory());
    // With a file inside, the recovery folder goes only if it is deleted with its contents.
    ASSERT_TRUE(folders.temporary.getChildFile("lr8_selftest_storage.recovery/a.json").replaceWithText("{}"));
    ASSERT_TRUE(folders.temporary.getChildFile("lr8_selftest_storage.json").replaceWithText("{}"));
    // Only the two scratch names may be cleared: a neighbour in the temporary folder must survive.
    ASSERT_TRUE(folders.temporary.getChildFile("keep.json").replaceWithText("{}"));

    prepareStorage(chooseStorageFile(splitCommandLine("--selftest"), folders));
    EXPECT_FALSE(folders.temporary.getChildFile("lr8_selftest_storage.json").exists());
    EXPECT_FALSE(folders.temporary.getChildFile("lr8_selftest_storage.recovery").exists());
    EXPECT_TRUE(folders.temporary.getChildFile("keep.json").exists());

    prepareStorage(chooseStorageFile({}, folders));
    EXPECT_TRUE(folders.applicationData.getChildFile("Lyrane8").isDirectory());

    // A given file's folder is the user's business.
    prepareStorage(chooseStorageFile(splitCommandLine("--storage none/s.json"), folders));
    EXPECT_FALSE(root.getChildFile("none").exists());
}

TEST(StorageChoice, EverySelftestRunGetsAFreshFolderOfItsOwn) {
    const juce::File temporary = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("selftest_tmp");
    temporary.deleteRecursively();
    // The parent has to exist: for a missing one makeSelfTestFolder returns an empty juce::File,
    // as the last check expects.
    ASSERT_TRUE(temporary.createDirectory());
    const juce::File one = makeSelfTestFolder(temporary);
    const juce::File two = makeSelfTestFolder(temporary);
    for (const juce::File& folder : {one, two}) {
        EXPECT_TRUE(folder.isDirectory()) << folder.getFullPathName();
        EXPECT_EQ(folder.getParentDirectory(), temporary);
        EXPECT_TRUE(folder.getFileName().startsWith("lr8_selftest_"));
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    }
    EXPECT_NE(one, two);
    EXPECT_EQ(makeSelfTestFolder(temporary.getChildFile("missing")), juce::File());
}

}  // namespace
}  // namespace lr8::app
