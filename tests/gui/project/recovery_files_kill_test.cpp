// A kill at any moment of an autosave leaves whole recovery files: the old
// work or the new, never a part of either.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/project/keeping/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"
#include "support/busy_patterns.h"

extern char** environ;

namespace lr8::gui {
namespace {

constexpr int kKills = 120;
// How long after its first write a writer is killed, at most: several whole
// autosaves, so that kills land at every point of one.
constexpr int kLongestRunUs = 12000;
// A generous limit for the first write, however slow the machine starts it.
constexpr int kFirstWriteLimitMs = 60000;

// A writer started with its standard output on a pipe, which carries one
// byte once its first write is done.
struct Writer {
    pid_t pid = -1;
    int said = -1;
};

Writer startWriter(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    Writer writer;
    if (posix_spawn(&writer.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) writer.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    writer.said = pipe[0];
    return writer;
}

// True once the writer says its first write is done; false when it ends or
// says nothing within the limit.
bool firstWriteDone(const Writer& writer) {
    pollfd wait{writer.said, POLLIN, 0};
    char byte = 0;
    return ::poll(&wait, 1, kFirstWriteLimitMs) == 1 && ::read(writer.said, &byte, 1) == 1;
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
    for (int kill = 0; kill < kKills; ++kill) {
        const Writer writer =
            startWriter({LR8_RECOVERY_WRITER, folder.getFullPathName().toStdString(), textA.string(), textB.string()});
        ASSERT_GT(writer.pid, 0);
        const bool written = firstWriteDone(writer);
        if (written) std::this_thread::sleep_for(std::chrono::microseconds(runUs(random)));
        ::kill(writer.pid, SIGKILL);
        ::close(writer.said);
        int status = 0;
        ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(written) << "kill " << kill << ": the writer never finished a first write";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

        // Its first write was whole, so both files are always there.
        ASSERT_TRUE(work.existsAsFile() && state.existsAsFile()) << "kill " << kill;
        const std::string text = readRecoveryCopy(work).text;
        ASSERT_TRUE(text == small || text == large) << "kill " << kill << ": " << text.size() << " bytes";
        json::Value value;
        ASSERT_TRUE(json::parseJson(state.loadFileAsString().toStdString(), value)) << "kill " << kill;
        ASSERT_NE(value.find("file"), nullptr) << "kill " << kill;
    }
}

}  // namespace
}  // namespace lr8::gui
