#include <gtest/gtest.h>

#include "app/main_window.h"
#include "gui/page/lyrane_view.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "mix/audio_engine.h"
#include "session/runtime_host.h"

// The page in the program's own window on the virtual display: its sizes at
// both widths, screenshots of it, and keyboard focus in a text field.

namespace lr8::app {
namespace {

juce::File outputFile(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app");
    (void)folder.createDirectory();
    return folder.getChildFile(name);
}

void writePng(const juce::Image& image, const juce::File& file) {
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

}  // namespace
}  // namespace lr8::app

namespace lr8::app {
namespace {

using gui::runMessageLoop;

struct WindowFixture {
    WindowFixture() {
        gui::initialiseJuceForTests();
        gui::ignoreXErrors();
        host = std::make_unique<RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        auto page = std::make_unique<gui::LyraneView>(host.get(), &hooks, nullptr, [] { return 0.0; },
                                                      [] { return 0.0f; }, [] { return juce::String(); });
        view = page.get();
        window = std::make_unique<MainWindow>(std::make_unique<ScaleHost>(std::move(page)));
        runMessageLoop(300);
    }
    ~WindowFixture() {
        window.reset();
        host.reset();
    }

    gui::DirtyHooks hooks;
    std::unique_ptr<RuntimeHost> host;
    gui::LyraneView* view = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST(PageWindow, ShowsThePageAt917AndWithTheAutomationPanelAt1427) {
    WindowFixture f;
    ASSERT_TRUE(f.view->isShowing());
    EXPECT_EQ(f.window->getName(), "Lyrane 8");
    EXPECT_EQ(f.view->getWidth(), 917);
    EXPECT_EQ(f.window->getContentComponent()->getWidth(), 917) << "a 1920-wide display needs no scaling";
    writePng(f.window->getContentComponent()->createComponentSnapshot(f.window->getContentComponent()->getLocalBounds()),
             outputFile("page_917.png"));
    writePng(f.view->getPage().createComponentSnapshot(f.view->getPage().getLocalBounds()),
             outputFile("page_917_whole.png"));
    const juce::Rectangle<int> block(f.view->keyboardBlockX(), f.view->keyboardBlockY(), 877, 171);
    writePng(f.view->getPage().createComponentSnapshot(block), outputFile("page_keyboard_block.png"));

    f.view->showAutomation(true);
    runMessageLoop(300);
    EXPECT_EQ(f.view->getWidth(), 1427);
    EXPECT_EQ(f.window->getContentComponent()->getWidth(), 1427) << "the window follows the view";
    EXPECT_TRUE(f.view->getAutoSection().isShowing());
    writePng(f.window->getContentComponent()->createComponentSnapshot(f.window->getContentComponent()->getLocalBounds()),
             outputFile("page_1427.png"));
}

TEST(PageWindow, TypingIntoATextFieldPlaysNoNote) {
    WindowFixture f;
    juce::TextEditor field;
    field.setBounds(40, 420, 200, 24);
    f.view->getPage().addAndMakeVisible(field);
    // The display maps the window in its own time; ask until it has.
    for (int attempt = 0; attempt < 60 && !field.hasKeyboardFocus(false); ++attempt) {
        field.grabKeyboardFocus();
        runMessageLoop(50);
    }
    ASSERT_TRUE(field.hasKeyboardFocus(false)) << "the virtual display gave no focus";

    auto* peer = f.window->getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress('Z', {}, 'z'));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ(field.getText(), "z ");
    // Handed to the page directly, the keys are still not used while the field has focus.
    EXPECT_FALSE(f.view->keyPressed(juce::KeyPress('Q', {}, 'q')));
    EXPECT_FALSE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' ')));
    const std::lock_guard<std::recursive_mutex> lock(f.host->app->lock);
    EXPECT_TRUE(f.host->app->heldNotes.empty());
    EXPECT_FALSE(f.host->app->transportRunning());
}

}  // namespace
}  // namespace lr8::app
