#include "app/lyrane8_app.h"
#include "selftest/self_test_runner.h"

namespace {

// The program as it ships: the application with its GUI self-test.
class Program : public lr8::app::Lyrane8App {
public:
    Program() { startSelfTest = lr8::gui::runSelfTest; }
};

}  // namespace

START_JUCE_APPLICATION(Program)
