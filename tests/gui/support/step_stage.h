#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/page/lyrane_view.h"
#include "gui/support/view_fixture.h"
#include "selftest/self_test_runner.h"

namespace lr8::gui {

// The whole page on a runtime host that is never started, refreshed once,
// with no computer key down and a self-test runner whose timers never fire:
// tests call the steps one by one. The page is visible, as in its window,
// so the steps may press what it shows.
struct StepStage {
    StepStage() {
        view = std::make_unique<LyraneView>(fixture.host.get(), &fixture.hooks, nullptr, [] { return 0.0; },
                                            [] { return 0.0f; }, [] { return juce::String(); });
        view->isKeyDown = [](int) { return false; };
        view->setVisible(true);
        view->refreshPass();
        runner = std::make_unique<SelfTestRunner>(view.get(), folder.getFile(),
                                                  SelfTestClock{[](int, std::function<void()>) {}, [] {}});
    }
    app::Lyrane& model() { return fixture.model(); }

    ViewFixture fixture;
    juce::TemporaryFile folder;
    std::unique_ptr<LyraneView> view;
    std::unique_ptr<SelfTestRunner> runner;
};

}  // namespace lr8::gui
