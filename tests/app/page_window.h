#pragma once

#include <memory>

#include "app/window/main_window.h"
#include "gui/page/lyrane_view.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"

// The page in the program's own window on the virtual display, for window
// tests: the window, its message loop and PNGs written into the build tree.

namespace lr8::app {

inline juce::File outputFile(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app");
    (void)folder.createDirectory();
    return folder.getChildFile(name);
}

inline void writePng(const juce::Image& image, const juce::File& file) {
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

using gui::runMessageLoop;
using gui::runMessageLoopUntil;

// Whether a window joins the desktop (a popup menu opening).
inline bool desktopGainsWindow(int before) {
    return runMessageLoopUntil([before] { return juce::Desktop::getInstance().getNumComponents() > before; });
}

// Whether the desktop is back to `count` windows (a popup menu gone).
inline bool desktopBackTo(int count) {
    return runMessageLoopUntil([count] { return juce::Desktop::getInstance().getNumComponents() == count; });
}

struct WindowFixture {
    WindowFixture() {
        gui::initialiseJuceForTests();
        gui::ignoreXErrors();
        host = std::make_unique<RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        auto page = std::make_unique<gui::LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        view = page.get();
        window = std::make_unique<MainWindow>(std::make_unique<ScaleHost>(std::move(page)));
        EXPECT_TRUE(refreshed()) << "the page never drew";
    }
    ~WindowFixture() {
        window.reset();
        host.reset();
    }

    // Whether the page's refresh pass has shown the model as it is now.
    bool refreshed() {
        hooks.dirty.exchange(true);
        return runMessageLoopUntil([this] { return !hooks.dirty.load(); });
    }

    gui::DirtyHooks hooks;
    std::unique_ptr<RuntimeHost> host;
    gui::LyraneView* view = nullptr;
    std::unique_ptr<MainWindow> window;
};

}  // namespace lr8::app
