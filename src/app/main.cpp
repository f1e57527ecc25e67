#include <iostream>

#include "app/display_check.h"
#include "app/lyrane8_app.h"
#include "app/pipe_signal.h"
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

// The framework's entry, after a look for the display: without one the
// window's construction would crash.
int main(int argc, char* argv[]) {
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
