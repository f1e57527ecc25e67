#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/window/main_window.h"
#include "gui/kit/rec_hint.h"
#include "gui/kit/transient_windows.h"
#include "gui/overlays/dialog_launch.h"
#include "gui/page/lyrane_view.h"
#include "gui/support/message_loop.h"
#include "gui/support/x_errors.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"

// A quit takes down what is open beside the page before the framework shuts
// down and closes the display: a window left for the framework to destroy
// afterwards talks to a display that is gone. The run happens in a child
// process that ends as the program does, framework shutdown included, so
// such a window ends it with a crash instead of status 0.

namespace lr8::app {
namespace {

constexpr int kNoFadeSeen = 3;
constexpr int kLeftOpen = 4;
constexpr int kFadeWaitMs = 15000;
constexpr int kPollMs = 10;

// The page in its window with a menu, a modal dialog and a REC hint open,
// quit at the moment the hint's bubble starts fading out.
[[noreturn]] void quitWhileTheHintFadesOut() {
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        gui::ignoreXErrors();
        gui::DirtyHooks hooks;
        RuntimeHost host(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        auto page = std::make_unique<gui::LyraneView>(
            &host, &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        gui::LyraneView& view = *page;
        auto window = std::make_unique<MainWindow>(std::make_unique<ScaleHost>(std::move(page)));
        gui::runMessageLoop(300);

        auto content = std::make_unique<juce::Component>();
        content->setSize(200, 100);
        gui::launchDialog(std::move(content), "Open at quit", juce::Colours::grey);
        juce::PopupMenu menu;
        menu.addItem(1, "Open at quit");
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&view));
        gui::showRecHint(view);

        // The hint expires after a few seconds and fades out through a copy
        // of itself that the desktop's animator keeps until the fade ends.
        const juce::ComponentAnimator& animator = juce::Desktop::getInstance().getAnimator();
        for (int waited = 0; !animator.isAnimating() && waited < kFadeWaitMs; waited += kPollMs)
            gui::runMessageLoop(kPollMs);
        if (!animator.isAnimating()) std::_Exit(kNoFadeSeen);

        // As the program's shutdown does. Only the page's window may be left
        // for it to close.
        gui::closeTransientWindows();
        const int left = juce::Desktop::getInstance().getNumComponents();
        if (left != 1 || animator.isAnimating()) {
            std::fprintf(stderr, "left open: %d windows, fading: %d\n", left, int(animator.isAnimating()));
            std::_Exit(kLeftOpen);
        }
        window.reset();
    }
    std::exit(0);
}

TEST(QuitWindow, QuittingWhileAHintFadesOutAndAMenuAndADialogAreOpenEndsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWhileTheHintFadesOut(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lr8::app
