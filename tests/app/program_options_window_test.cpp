// The real program asked for its options, or given one it does not know,
// where no display is: it answers on the terminal and ends before any window
// code runs, touching nothing of the user's.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "app/program_options.h"

extern char** environ;

namespace lr8::app {
namespace {

struct Ended {
    int status = -1;  // the exit status, or -1 when it did not end by itself
    std::string standardOutput;
    std::string standardError;
};

// Runs the program with `arguments` and without DISPLAY, HOME in `folder`,
// and waits for its end: without a display it never opens a window.
Ended runWithoutDisplay(const std::vector<std::string>& arguments, const juce::File& folder) {
    const juce::File out = folder.getChildFile("stdout.txt"), err = folder.getChildFile("stderr.txt");
    std::vector<std::string> argv{LR8_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v)
        if (std::string(*v).rfind("DISPLAY=", 0) != 0 && std::string(*v).rfind("HOME=", 0) != 0)
            variables.emplace_back(*v);
    variables.push_back("HOME=" + folder.getChildFile("home").getFullPathName().toStdString());
    std::vector<char*> environment;
    for (auto& v : variables) environment.push_back(v.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, LR8_PROGRAM, &actions, nullptr, pointers.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    Ended ended;
    if (spawned != 0) return ended;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    ended.standardOutput = out.loadFileAsString().toStdString();
    ended.standardError = err.loadFileAsString().toStdString();
    return ended;
}

TEST(ProgramOptionsOnTheTerminal, HelpAndRefusalsEndWithoutADisplayAndTouchNothing) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("program_options");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.getChildFile("home").createDirectory());
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string standardOutput, standardError;
    };
    const Case cases[] = {
        {{"--help"}, 0, helpText(), ""},
        {{"--storage", "s.json", "--help"}, 0, helpText(), ""},
        {{"--bogus"}, 2, "", "lyrane8: unknown option \"--bogus\"\n" + helpText()},
        {{"--storage"}, 2, "", "lyrane8: \"--storage\" needs a value: --storage <file>\n" + helpText()},
        {{"--null-audio", "song.lyrane"}, 2, "", "lyrane8: unexpected argument \"song.lyrane\"\n" + helpText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Ended ended = runWithoutDisplay(c.arguments, folder);
        EXPECT_EQ(ended.status, c.status);
        EXPECT_EQ(ended.standardOutput, c.standardOutput);
        EXPECT_EQ(ended.standardError, c.standardError);
    }
    EXPECT_EQ(folder.getChildFile("home").getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 0)
        << "no storage folder, lock or session made";
}

}  // namespace
}  // namespace lr8::app
