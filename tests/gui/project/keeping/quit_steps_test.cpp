#include "gui/project/keeping/quit_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "session/runtime/runtime_host.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

// The quit with no page to ask takes the page's steps: its bound runs on the
// core before the program's own step, and it ends after; a quit called off
// only stays. (The application object used to repeat these steps, and a
// quit without a page could end without its bound.)
TEST(QuitSteps, AQuitAtOnceRunsItsBoundThenBeginsAndEndsAsThePagesQuitDoes) {
    test::TempFolder folder;
    // Made before the core, which tells of its bound again as it goes.
    std::vector<std::string> taken;
    app::RuntimeHost core(std::make_shared<mix::AudioEngine>(48000.0, 120.0), (folder.path() / "s.json").string(),
                          nullptr);
    core.quitBoundRuns = [&taken](bool runs) { taken.push_back(runs ? "bound runs" : "bound stops"); };
    const QuitSteps steps{[&] { taken.push_back("begins"); }, [&] { taken.push_back("stays"); },
                          [&] { taken.push_back("ends"); }};

    steps.stay();
    EXPECT_EQ(taken, (std::vector<std::string>{"stays"}));
    EXPECT_EQ(core.quitEnds(), app::SessionSaver::Clock::time_point::max()) << "no quit, no bound";

    taken.clear();
    const auto began = app::SessionSaver::Clock::now() - std::chrono::seconds(1);
    steps.atOnce(&core, began);
    EXPECT_EQ(taken, (std::vector<std::string>{"bound runs", "begins", "ends"}));
    EXPECT_LT(core.quitEnds(), app::SessionSaver::Clock::time_point::max());
    EXPECT_GT(core.quitEnds(), began) << "the bound counts from the signal's moment";

    // No core (before it is made, or after it went) and no step given: what
    // there is still runs.
    taken.clear();
    const QuitSteps endOnly{{}, {}, [&] { taken.push_back("ends"); }};
    endOnly.atOnce(nullptr, std::nullopt);
    endOnly.stay();
    EXPECT_EQ(taken, (std::vector<std::string>{"ends"}));
}

}  // namespace
}  // namespace lr8::gui
