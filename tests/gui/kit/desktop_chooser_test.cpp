/*
 * Builds small folders holding programs, a plain file and a directory under the choosers' names,
 * then asks for each search path whether a desktop chooser is found on it.
 */
#include "gui/kit/desktop_chooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

TEST(DesktopChooser, FoundOnlyAsAnExecutableProgramOnTheSearchPath) {
    test::TempFolder folders;
    const auto program = [&](const std::string& path, mode_t mode) {
        // The mode is set after writing, so the umask has no say in it.
        chmod(folders.write(path, "#!/bin/sh\n").c_str(), mode);
    };
    program("gnome/zenity", 0755);
    program("kde/kdialog", 0755);
    program("plain/zenity", 0644);
    // Directories normally carry execute permission too, so a permission check alone would accept
    // this one.
    std::filesystem::create_directories(folders.path() / "folder/kdialog");
    program("other/which", 0755);
    const auto at = [&](const std::string& folder) { return juce::String((folders.path() / folder).string()); };
    struct Case {
        const char* name;
        juce::String searchPath;
        bool found;
    };
    // The double colon adds an empty entry, and the missing folder does not exist; neither may
    // count as a find.
    const Case cases[] = {
        {"zenity", at("other") + ":" + at("gnome"), true},
        {"kdialog", at("kde"), true},
        {"not executable", at("plain"), false},
        {"a folder of that name", at("folder"), false},
        {"neither", at("other") + "::" + at("missing"), false},
        {"an empty search path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktopChooserOnSearchPath(c.searchPath), c.found);
    }
}

}  // namespace
}  // namespace lr8::gui
