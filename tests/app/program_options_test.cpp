/*
 * Holds the command line's early answers, the help text and the README's table to the one list in
 * kProgramOptions. The first test calls answerBeforeStart in this process and takes helpText() as
 * its expected value, so the second test is the one that pins what that text looks like. The third
 * builds its rows from the same usage and effect strings, so an option added, reworded or moved in
 * the list needs the same edit in the README.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace lr8::app {
namespace {

TEST(ProgramOptions, TheCommandLineRunsPrintsTheOptionsOrIsRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int status;             // -1: the program starts
        std::string firstLine;  // of standard error, when refused
    };
    // The first word that decides wins: "--null-audio --help --bogus" ends with 0 at the help,
    // while "--null-audio --bogus --help" ends with 2 at the unknown option.
    const Case cases[] = {
        {{}, -1, ""},
        {{"--storage", "my dir/s.json", "--null-audio"}, -1, ""},
        {{"--null-audio-wav", "/tmp/x.wav", "--null-audio-rate", "44100", "--null-audio-block", "256"}, -1, ""},
        {{"--inject-midi", "100:90 3C 64;300:80 3C 00", "--note-probe", "p.txt", "--null-audio-ordinary-thread"}, -1, ""},
        // The self-test's folder may be left out: a "--" word after it is the next option.
        {{"--selftest"}, -1, ""},
        {{"--selftest", "out", "--null-audio"}, -1, ""},
        {{"--selftest", "--null-audio"}, -1, ""},
        {{"--help"}, 0, ""},
        {{"--null-audio", "--help", "--bogus"}, 0, ""},
        {{"--selftest", "--help"}, 0, ""},
        {{"--bogus"}, 2, "lyrane8: unknown option \"--bogus\""},
        {{"--null-audio", "--bogus", "--help"}, 2, "lyrane8: unknown option \"--bogus\""},
        {{"--selftest", "--bogus"}, 2, "lyrane8: unknown option \"--bogus\""},
        {{"-h"}, 2, "lyrane8: unknown option \"-h\""},
        {{"--storage=s.json"}, 2, "lyrane8: unknown option \"--storage=s.json\""},
        {{"--nullaudio"}, 2, "lyrane8: unknown option \"--nullaudio\""},
        {{"song.lyrane"}, 2, "lyrane8: unexpected argument \"song.lyrane\""},
        {{"--null-audio", "128"}, 2, "lyrane8: unexpected argument \"128\""},
        // A value that must be given: missing, empty, or the next option.
        {{"--storage"}, 2, "lyrane8: \"--storage\" needs a value: --storage <file>"},
        {{"--storage", ""}, 2, "lyrane8: \"--storage\" needs a value: --storage <file>"},
        {{"--storage", "--null-audio"}, 2, "lyrane8: \"--storage\" needs a value: --storage <file>"},
        {{"--storage", "--help"}, 2, "lyrane8: \"--storage\" needs a value: --storage <file>"},
        {{"--null-audio", "--null-audio-wav"}, 2, "lyrane8: \"--null-audio-wav\" needs a value: --null-audio-wav <file>"},
        {{"--inject-midi"}, 2, "lyrane8: \"--inject-midi\" needs a value: --inject-midi \"<ms>:<hex bytes>;...\""},
    };
    for (const Case& c : cases) {
        std::string line;
        // Brackets keep an empty argument visible in a failure's trace: "--storage" with an empty
        // value reads "[--storage] [] ".
        for (const std::string& a : c.arguments) line += "[" + a + "] ";
        SCOPED_TRACE(line);
        const std::optional<EarlyAnswer> answer = answerBeforeStart(c.arguments);
        if (c.status < 0) {
            EXPECT_FALSE(answer.has_value());
            continue;
        }
        // Fatal, because the checks below dereference the answer.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(answer->standardOutput, helpText());
            EXPECT_EQ(answer->standardError, "");
        } else {
            EXPECT_EQ(answer->standardOutput, "");
            EXPECT_EQ(answer->standardError, c.firstLine + "\n" + helpText());
        }
    }
}

TEST(ProgramOptions, TheHelpIsTheUsageAndOneLineAnOption) {
    std::istringstream text(helpText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Two lines precede the options, the usage and the heading. Fatal, because lines is indexed up
    // to this size below.
    ASSERT_EQ(lines.size(), kProgramOptions.size() + 2);
    EXPECT_EQ(lines[0], "Usage: lyrane8 [option]...");
    EXPECT_EQ(lines[1], "Options:");
    // The first option's line sets the column that the effects of the others must start in.
    const std::size_t effectAt = lines[2].find(kProgramOptions[0].effect);
    for (std::size_t i = 0; i < kProgramOptions.size(); ++i) {
        const std::string& line = lines[i + 2];
        // rfind from position 0 tests only the line's start; the closing space proves that the
        // usage ends there and does not run into the effect.
        EXPECT_EQ(line.rfind("  " + optionUsage(kProgramOptions[i]) + " ", 0), 0u) << line;
        EXPECT_EQ(line.find(kProgramOptions[i].effect), effectAt) << "the effects line up: " << line;
        // Nothing may follow the effect, not even a trailing blank.
        EXPECT_EQ(line.size(), effectAt + kProgramOptions[i].effect.size()) << line;
    }
}

// The README's table of options is the program's own list, row for row.
TEST(ProgramOptions, TheReadmeTableIsTheProgramsList) {
    // The data folder's path must not end in a slash, or the first parent_path() would strip only
    // that: /r/tests/data leads to /r/README.md.
    const std::filesystem::path readme =
        std::filesystem::path(LR8_TEST_DATA_DIR).parent_path().parent_path() / "README.md";
    std::ifstream in(readme);
    ASSERT_TRUE(in) << readme;
    std::vector<std::string> rows;
    // The table's heading and rule do not start this way and drop out, but such a row in another
    // table of the README would count.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `-", 0) == 0) rows.push_back(line);
    std::vector<std::string> expected;
    for (const ProgramOption& option : kProgramOptions)
        expected.push_back("| `" + optionUsage(option) + "` | " + std::string(option.effect) + " |");
    // Order, spacing and duplicates count too, since whole vectors are compared.
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace lr8::app
