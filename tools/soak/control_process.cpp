/*
 * Starts a program with its standard output sent to a file, then waits for it and reads that file
 * back. Each successful start needs a finish, which reaps the child.
 */
#include "control_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lr8::soak {

bool ControlProcess::start(const juce::File& program, const juce::File& output,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program.getFullPathName().toStdString()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers go into the strings of words, so words must be complete before this loop and
    // outlive the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn, -1 makes finish return at once instead of waiting.
    pid_ = started ? pid : -1;
    output_ = output;
    return started;
}

juce::String ControlProcess::finish() {
    if (pid_ <= 0) return {};
    int status = 0;
    (void)waitpid(pid_, &status, 0);
    pid_ = -1;
    return output_.loadFileAsString();
}

}  // namespace lr8::soak
