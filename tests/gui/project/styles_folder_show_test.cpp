#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/project/file_menu.h"
#include "gui/support/message_loop.h"
#include "gui/support/project_files_stage.h"

namespace lr8::gui {
namespace {

// The processes whose parent is this one and that `before` does not name, as
// "pid state; " words ("Z" is a defunct one that nobody has reaped): those a
// step started. A case before this one in the same test process may have left
// one of its own, which a thread of its own reaps.
std::string childrenOfThisProcess(const std::string& before = "") {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        const std::string pid = entry.path().filename().string();
        if (parent == static_cast<long>(getpid()) && (" " + before).find(" " + pid + " ") == std::string::npos) {
            found += pid + " " + state + "; ";
        }
    }
    return found;
}

// The search path for the duration of a test.
class SearchPath {
public:
    explicit SearchPath(const std::string& path) : saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", path.c_str(), 1);
    }
    ~SearchPath() { setenv("PATH", saved.c_str(), 1); }

private:
    std::string saved;
};

TEST(StylesFolderShow, EveryOpenerIsReapedAndAFolderNotShownIsNamed) {
    struct Case {
        const char* name;
        const char* opener;  // the opener program's script; none when empty
        bool shown;
    };
    const Case cases[] = {
        {"no opener on the search path", "", false},
        {"an opener that finds no file manager", "#!/bin/sh\nexit 3\n", false},
        {"an opener that shows the folder", "#!/bin/sh\nprintf %s \"$1\" > \"${0%/*}/shown\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFilesStage stage;
        const std::filesystem::path bin = stage.temp.path() / "bin";
        std::filesystem::create_directories(bin);
        if (*c.opener != '\0') {
            const auto script = stage.temp.write("bin/xdg-open", c.opener);
            chmod(script.c_str(), 0755);
        }
        const SearchPath path(bin.string());
        ProjectFiles& files = *stage.files;
        const juce::String folder = files.stylesFolder().getFullPathName();

        const std::string before = childrenOfThisProcess();
        files.handleFileMenu(file_menu::kShowStyles);
        EXPECT_TRUE(files.stylesFolder().isDirectory());
        EXPECT_TRUE(runMessageLoopUntil([&] { return childrenOfThisProcess(before).empty(); }))
            << "left behind: " << childrenOfThisProcess(before);
        // The outcome is told as the opener is reaped.
        if (c.shown) {
            EXPECT_EQ(files.status, "") << "a folder shown says nothing";
            std::ifstream shownFile(bin / "shown");
            std::string shownPath;
            std::getline(shownFile, shownPath);
            EXPECT_EQ(shownPath, folder.toStdString());
        } else {
            EXPECT_EQ(files.status, "styles folder not shown: " + folder);
        }
    }
}

}  // namespace
}  // namespace lr8::gui
