#include <iostream>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "app/lyrane8_app.h"
#include "app/pipe_signal.h"
#include "app/program_options.h"
#include "app/quit_deadline.h"
#include "app/quit_signals.h"
#include "selftest/self_test_runner.h"

namespace {

// The program as it ships: the application with its GUI self-test.
class Program : public lr8::app::Lyrane8App {
public:
    Program() { startSelfTest = lr8::gui::runSelfTest; }
};

juce::JUCEApplicationBase* createProgram() { return new Program(); }

}  // namespace

// The framework's entry, after the command line's own answers ("--help", an
// option it does not know), which need no display, and a look for the
// display: without one the window's construction would crash.
int main(int argc, char* argv[]) {
    if (const auto answer = lr8::app::answerBeforeStart(std::vector<std::string>(argv + 1, argv + argc))) {
        std::cout << answer->standardOutput << std::flush;
        std::cerr << answer->standardError << std::flush;
        return answer->status;
    }
    lr8::app::QuitSignals::noteIgnoredAtStart();
    lr8::app::survivePipesWithoutReader();
    lr8::app::quit_deadline::enable();
    if (const std::optional<std::string> line = lr8::app::missingDisplayLine()) {
        std::cerr << *line << std::endl;
        return 1;
    }
    juce::JUCEApplicationBase::createInstance = &createProgram;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
