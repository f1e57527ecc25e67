#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr8::app {

// One option of the program's command line, as "--help" prints it and the
// README's table of options shows it. `value` names what follows the option:
// empty for none, "[...]" for a value that may be left out, else one that
// must be given.
struct ProgramOption {
    std::string_view name;
    std::string_view value;
    std::string_view effect;
};

// Every option the program takes: the one list that "--help" prints, that
// the command line is checked against and that the README's table matches.
inline constexpr std::array<ProgramOption, 10> kProgramOptions{{
    {"--storage", "<file>", "keeps the session in that file instead of the default"},
    {"--null-audio", "", "plays through the built-in null output instead of a sound card"},
    {"--null-audio-wav", "<file>", "the same, and keeps what plays in a WAV file"},
    {"--null-audio-rate", "<Hz>", "sets the null output's sample rate"},
    {"--null-audio-block", "<frames>", "sets the null output's block size"},
    {"--null-audio-ordinary-thread", "", "starts the null output's thread as an ordinary thread"},
    {"--inject-midi", "\"<ms>:<hex bytes>;...\"", "plays MIDI bytes as if they came from an input (for tests)"},
    {"--note-probe", "<file>", "writes at quit when each live note passed each stage (for make key-presses)"},
    {"--selftest", "[folder]", "runs the scripted GUI self-test on the window and quits"},
    {"--help", "", "prints these options and ends"},
}};

// The option as it is written on a command line: its name and its value's
// placeholder, e.g. "--storage <file>".
std::string optionUsage(const ProgramOption& option);

// The usage line and the options, one a line, as "--help" prints them.
std::string helpText();

// What the command line settles before the program starts: the status to end
// with and what to print on standard output and standard error. "--help"
// prints the options (status 0); an option the program does not know, an
// argument that is no option's value, or an option without the value it
// needs is refused with a line that names it and the usage (status 2).
// A value never starts with "--": that is the next option.
struct EarlyAnswer {
    int status = 0;
    std::string standardOutput;
    std::string standardError;
};

// `arguments` without the program's name. Empty when the program is to start.
std::optional<EarlyAnswer> answerBeforeStart(const std::vector<std::string>& arguments);

}  // namespace lr8::app
