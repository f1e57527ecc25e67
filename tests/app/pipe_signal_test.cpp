#include "app/pipe_signal.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

extern char** environ;

namespace lr8::app {
namespace {

// The SigIgn mask a program started from this one reads of itself.
std::string ignoredByAChild() {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {"/bin/sh", "-c", "grep SigIgn /proc/self/status", nullptr};
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

// A write into a pipe whose reader has gone fails and the program goes on;
// a program it starts gets SIGPIPE's default back (not inherited ignored).
TEST(PipeSignal, AWriteWithoutReaderFailsAndAChildStartsWithTheDefault) {
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    survivePipesWithoutReader();

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);

    const std::string line = ignoredByAChild();
    ASSERT_NE(line.find("SigIgn:"), std::string::npos) << line;
    const unsigned long long mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0U) << line;

    sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace lr8::app
