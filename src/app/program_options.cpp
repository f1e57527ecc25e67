/*
 * Checks the command line against the option table and writes the help text from that same table.
 * The check walks the arguments once, stepping over each option's value, and ends at the first one
 * that settles the answer. No answer means that the program may start.
 */
#include "app/program_options.h"

#include <algorithm>

namespace lr8::app {

namespace {

constexpr std::string_view kProgramName = "lyrane8";

bool takesValue(const ProgramOption& option) { return !option.value.empty(); }

// A table value written in square brackets marks an optional one.
bool valueMayBeLeftOut(const ProgramOption& option) { return option.value.starts_with('['); }

// The next option, not a value: values never start with "--".
bool isOptionWord(std::string_view argument) { return argument.starts_with("--"); }

const ProgramOption* findOption(std::string_view name) {
    const auto found = std::find_if(kProgramOptions.begin(), kProgramOptions.end(),
                                    [name](const ProgramOption& option) { return option.name == name; });
    return found == kProgramOptions.end() ? nullptr : &*found;
}

EarlyAnswer refusal(const std::string& why) {
    // A refusal goes to standard error with status 2, the help text after the reason.
    return {2, {}, std::string(kProgramName) + ": " + why + "\n" + helpText()};
}

}  // namespace

std::string optionUsage(const ProgramOption& option) {
    std::string usage(option.name);
    if (takesValue(option)) usage += " " + std::string(option.value);
    return usage;
}

std::string helpText() {
    std::size_t width = 0;
    // The longest usage sets the column: with a width of 20, a usage of 6 characters gets 16
    // spaces, so the effects line up two past the longest.
    for (const ProgramOption& option : kProgramOptions) width = std::max(width, optionUsage(option).size());
    std::string text = "Usage: " + std::string(kProgramName) + " [option]...\nOptions:\n";
    for (const ProgramOption& option : kProgramOptions) {
        const std::string usage = optionUsage(option);
        text += "  " + usage + std::string(width - usage.size() + 2, ' ') + std::string(option.effect) + "\n";
    }
    return text;
}

std::optional<EarlyAnswer> answerBeforeStart(const std::vector<std::string>& arguments) {
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const ProgramOption* option = findOption(argument);
        if (option == nullptr)
            return refusal((argument.starts_with('-') ? "unknown option \"" : "unexpected argument \"") + argument +
                           "\"");
        // Answers at once, so mistakes after "--help" go unreported, while one before it is
        // refused first.
        if (option->name == "--help") return EarlyAnswer{0, helpText(), {}};
        if (!takesValue(*option)) continue;
        const bool valueFollows = at + 1 < arguments.size() && !isOptionWord(arguments[at + 1]);
        // Steps onto the value, so the loop does not take it for an argument of its own.
        if (valueFollows) ++at;
        if (valueMayBeLeftOut(*option)) continue;
        // An empty string counts as missing where a value is required.
        if (!valueFollows || arguments[at].empty())
            return refusal("\"" + argument + "\" needs a value: " + optionUsage(*option));
    }
    return std::nullopt;
}

}  // namespace lr8::app
