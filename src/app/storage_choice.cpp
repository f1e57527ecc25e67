/*
 * Works out from the command line where the session is stored, then readies that place on disk.
 * The choice itself touches no file: it takes the folders as arguments, and prepareStorage later
 * acts on the kind chosen. A self-test run enters its own temporary folder through TMPDIR, which
 * JUCE reads for its temp directory, so that has to happen before systemStorageFolders is asked.
 */
#include "app/storage_choice.h"

#include <cstdlib>
#include <string>

namespace lr8::app {

namespace {
constexpr const char* kStorageOption = "--storage";
constexpr const char* kSelftestOption = "--selftest";
constexpr const char* kStorageName = "storage.json";
constexpr const char* kSelftestStorageName = "lr8_selftest_storage.json";
constexpr const char* kSelftestFolderPattern = "lr8_selftest_XXXXXX";
constexpr const char* kSelftestReportFolder = "selftest";
}  // namespace

// The quotes stay on a quoted token, which is why values are unquoted where they are read.
juce::StringArray splitCommandLine(const juce::String& commandLine) {
    return juce::StringArray::fromTokens(commandLine, " \t\r\n", "\"");
}

StorageChoice chooseStorageFile(const juce::StringArray& arguments, const StorageFolders& folders) {
    const int storageAt = arguments.indexOf(kStorageOption);
    // An option that comes last, or whose value is "" in quotes, counts as not given.
    const bool storageGiven =
        storageAt >= 0 && storageAt + 1 < arguments.size() && arguments[storageAt + 1].unquoted().isNotEmpty();
    // A self-test run clears ORIGINAL, imports MIDI and presses every button:
    // it never runs on a real session, whatever "--storage" says.
    if (arguments.contains(kSelftestOption))
        return {folders.temporary.getChildFile(kSelftestStorageName), StorageKind::SelftestScratch, storageGiven};
    // getChildFile keeps an absolute path as it is; a relative one starts from the working folder.
    if (storageGiven) return {folders.working.getChildFile(arguments[storageAt + 1].unquoted()), StorageKind::Given};
    return {folders.applicationData.getChildFile(kAppDataFolderName).getChildFile(kStorageName), StorageKind::Default};
}

StorageFolders systemStorageFolders() {
    return {juce::File::getCurrentWorkingDirectory(),
            juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory),
            juce::File::getSpecialLocation(juce::File::tempDirectory)};
}

void prepareStorage(const StorageChoice& choice) {
    if (choice.kind == StorageKind::Default) (void)choice.file.getParentDirectory().createDirectory();
    if (choice.kind != StorageKind::SelftestScratch) return;
    choice.file.deleteFile();
    // For the scratch file this is "lr8_selftest_storage.recovery" beside it.
    choice.file.getSiblingFile(choice.file.getFileNameWithoutExtension() + ".recovery").deleteRecursively();
}

juce::File makeSelfTestFolder(const juce::File& temporary) {
    // mkdtemp writes the name it made over the X's, so it needs a writable copy.
    std::string pattern = temporary.getChildFile(kSelftestFolderPattern).getFullPathName().toStdString();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return juce::File(juce::String::fromUTF8(pattern.c_str()));
}

juce::File enterSelfTestFolder() {
    const juce::File folder = makeSelfTestFolder(juce::File::getSpecialLocation(juce::File::tempDirectory));
    if (folder != juce::File()) ::setenv("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    return folder;
}

juce::File selfTestReportFolder(const juce::StringArray& arguments, int optionAt, const juce::File& working) {
    const juce::String named = optionAt + 1 < arguments.size() ? arguments[optionAt + 1].unquoted() : juce::String();
    // With "--selftest --null-audio" the next option is no folder name, so the report goes to
    // "selftest".
    const bool folderNamed = named.isNotEmpty() && !named.startsWith("--");
    return working.getChildFile(folderNamed ? named : juce::String(kSelftestReportFolder));
}

bool severalInstancesAllowed(const juce::String& commandLine) { return commandLine.contains(kSelftestOption); }

}  // namespace lr8::app
