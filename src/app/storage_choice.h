#pragma once

#include <juce_core/juce_core.h>

namespace lr8::app {

// The program's own folder inside the user's application-data folder.
inline constexpr const char* kAppDataFolderName = "Lyrane8";

// The program's arguments as the command line gives them: split at blanks,
// tabs and line breaks, a double-quoted argument keeping its spaces.
juce::StringArray splitCommandLine(const juce::String& commandLine);

// Where the session is kept: with "--selftest", a scratch file in the
// temporary folder (the run's own, see enterSelfTestFolder) that starts empty (a "--storage" beside it is ignored);
// else the argument after the first "--storage" (relative to the working
// folder) when there is a non-empty one; else "Lyrane8/storage.json" in the
// user's application-data folder.
enum class StorageKind {
    Given,            // named by "--storage"
    SelftestScratch,  // cleared with its recovery folder before use
    Default,          // its folder is created when missing
};

struct StorageChoice {
    juce::File file;
    StorageKind kind = StorageKind::Default;
    bool storageIgnored = false;  // a "--storage" file was named but "--selftest" won
};

struct StorageFolders {
    juce::File working;
    juce::File applicationData;
    juce::File temporary;
};

StorageChoice chooseStorageFile(const juce::StringArray& arguments, const StorageFolders& folders);

// The folders of the running process.
StorageFolders systemStorageFolders();

// Makes the choice usable: creates the default folder or deletes the
// self-test's old storage file and its recovery folder. Failures are silent.
void prepareStorage(const StorageChoice& choice);

// A self-test run's folder of its own: a new folder "lr8_selftest_" plus six
// random characters inside `temporary`, made in one step so that runs side
// by side never share one. Empty when none could be made.
juce::File makeSelfTestFolder(const juce::File& temporary);

// Makes a self-test run's own folder in the temporary folder and makes it the
// process's temporary folder ($TMPDIR), so that everything the run writes
// there (storage, recovery copy, sounds, styles, projects, MIDI) lands in it.
// Call before any other thread starts. Returns the folder, or an empty one
// when it could not be made and the run shares the temporary folder.
juce::File enterSelfTestFolder();

// The self-test's report folder: the argument after "--selftest" at
// `optionAt` (quotes removed) when there is a non-empty one that is no option
// ("--..."), else "selftest", both in the working folder.
juce::File selfTestReportFolder(const juce::StringArray& arguments, int optionAt, const juce::File& working);

// Several instances may run at once only for self-test runs; a plain
// substring test, so "--selftest" inside a longer argument counts too.
bool severalInstancesAllowed(const juce::String& commandLine);

}  // namespace lr8::app
