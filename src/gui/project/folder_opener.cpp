#include "gui/project/folder_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <utility>

extern char** environ;

namespace lr8::gui {

namespace {

// The opener's pid, or -1 when there is no opener to start. Its output goes
// nowhere: it is no part of the program's own.
int startOpener(const juce::File& folder) {
    std::string program = FolderOpener::kOpenerProgram;
    std::string path = folder.getFullPathName().toStdString();
    char* arguments[] = {program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // A program that is not on the search path fails here, not in the child.
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

}  // namespace

FolderOpener::~FolderOpener() {
    for (const Opener& opener : openers) std::thread([pid = opener.pid] { waitpid(pid, nullptr, 0); }).detach();
}

void FolderOpener::show(const juce::File& folder, std::function<void(bool shown)> done) {
    const int pid = startOpener(folder);
    if (pid < 0) {
        if (done) done(false);
        return;
    }
    openers.push_back({pid, std::move(done)});
    startTimer(kWatchPeriodMs);
}

void FolderOpener::timerCallback() {
    std::vector<std::pair<std::function<void(bool)>, bool>> ended;
    for (auto it = openers.begin(); it != openers.end();) {
        int status = 0;
        const pid_t result = waitpid(it->pid, &status, WNOHANG);
        if (result == 0) {
            ++it;
            continue;
        }
        // Gone without a status (reaped elsewhere): it cannot say it showed the folder.
        const bool shown = result == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ended.emplace_back(std::move(it->done), shown);
        it = openers.erase(it);
    }
    if (openers.empty()) stopTimer();
    // After the list is settled: a callback may start another opener.
    for (auto& [done, shown] : ended)
        if (done) done(shown);
}

}  // namespace lr8::gui
