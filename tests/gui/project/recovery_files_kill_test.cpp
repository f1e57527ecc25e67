// A kill at any moment of an autosave leaves whole recovery files: the old
// work or the new, never a part of either.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "gui/project/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"
#include "support/busy_patterns.h"

extern char** environ;

namespace lr8::gui {
namespace {

constexpr int kKills = 120;
constexpr int kLongestRunUs = 12000;

pid_t startWriter(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

TEST(RecoveryFilesKill, AKillDuringAnAutosaveNeverLeavesAPartialFile) {
    ProjectFilesStage stage;
    const std::string small = stage.files->snapshotProject();
    stage.view.act([](app::Lyrane& model) { test::fillEverything(model); });
    const std::string large = stage.files->snapshotProject();
    ASSERT_NE(large.size(), small.size());
    const auto textA = stage.temp.write("a.lyrane", small);
    const auto textB = stage.temp.write("b.lyrane", large);
    const juce::File folder = stage.folder("Recovery");
    const juce::File work = folder.getChildFile(kRecoveryProjectName);
    const juce::File state = folder.getChildFile(kRecoveryStateName);

    std::mt19937 random(44);
    std::uniform_int_distribution<int> runUs(0, kLongestRunUs);
    int wholeWorks = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = startWriter({LR8_RECOVERY_WRITER, folder.getFullPathName().toStdString(), textA.string(),
                                       textB.string()});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(runUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

        if (work.exists()) {
            const std::string text = work.loadFileAsString().toStdString();
            ASSERT_TRUE(text == small || text == large) << "kill " << kill << ": " << text.size() << " bytes";
            ++wholeWorks;
        }
        if (state.exists()) {
            json::Value value;
            ASSERT_TRUE(json::parseJson(state.loadFileAsString().toStdString(), value)) << "kill " << kill;
            ASSERT_NE(value.find("file"), nullptr) << "kill " << kill;
        }
    }
    EXPECT_GT(wholeWorks, kKills / 2) << "most kills come after the first write";
}

}  // namespace
}  // namespace lr8::gui
