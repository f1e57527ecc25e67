/*
 * Opens the whole page in a native window, with a real runtime host behind it, and works the
 * buttons of its top band. Clicks are posted as messages, so each test triggers one and then runs
 * the message loop until a dialog or menu appears or goes. Dialogs are top-level windows and are
 * found by searching the desktop. Screenshots are saved along the way for a person to look at.
 */
#include <gtest/gtest.h>

#include "gui/page/lyrane_view.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "mix/audio_engine.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/snapshot.h"
#include "session/runtime/runtime_host.h"

// The top of the page on the virtual display: the dialogs CONNECT MIDI and
// ABOUT open, the clear menu under CLEAR, and screenshots of all of them.

namespace lr8::gui {
namespace {

// Finds the first top-level dialog whose title starts with the given text, or null if there is
// none. The search goes by desktop order, from back to front.
juce::DialogWindow* dialogNamed(const juce::String& start) {
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)))
            if (dialog->getName().startsWith(start)) return dialog;
    return nullptr;
}

// Compared before and after a click to show that no further dialog was opened.
int dialogCount() {
    int count = 0;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)) != nullptr) ++count;
    return count;
}

void shoot(juce::Component& component, const juce::String& name, juce::Rectangle<int> area = {}) {
    writePng(snapshotImage(component, area), ViewFixture::outputFolder().getChildFile(name + ".png"));
}

// The view works on the host, the hooks and the device manager, and the window shows the view
// without owning it. The members are therefore declared in the order in which they depend on each
// other.
struct TopBandWindow : ::testing::Test {
    TopBandWindow() {
        initialiseJuceForTests();
        ignoreXErrors();
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        view = std::make_unique<LyraneView>(
            host.get(), &hooks, &devices, [] { return 0.35; }, [] { return 0.6f; }, [] { return juce::String(); });
        window = std::make_unique<juce::DocumentWindow>("Lyrane 8", juce::Colours::black, 0);
        window->setUsingNativeTitleBar(true);
        // The window only borrows the view and takes its size from it; the unique_ptr remains the
        // owner.
        window->setContentNonOwned(view.get(), true);
        window->setVisible(true);
        // EXPECT and not ASSERT, because gtest's fatal checks return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(runMessageLoopUntil([this] { return view->isShowing(); })) << "the window never showed";
    }
    ~TopBandWindow() override {
        while (juce::DialogWindow* dialog = dialogNamed("")) delete dialog;
        // Dialogs left open by a failed test go first, while the page that opened them still
        // exists. Then the window goes before the view it shows, and the view before its host.
        window.reset();
        view.reset();
        host.reset();
    }
    // The top band of the page: the top section and a little below it.
    juce::Rectangle<int> band() const { return view->getTopSection().getBounds().expanded(9).withHeight(160); }

    DirtyHooks hooks;
    juce::AudioDeviceManager devices;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<LyraneView> view;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F(TopBandWindow, ConnectMidiOpensTheAudioMidiDialogWithRescanAndNoBluetoothButton) {
    shoot(view->getPage(), "top_band", band());
    GlobalControls& controls = view->getGlobalControls();
    controls.connectMidi.triggerClick();
    juce::DialogWindow* dialog = nullptr;
    // The predicate also stores the dialog it finds, so the pointer is valid once the wait
    // succeeds.
    ASSERT_TRUE(runMessageLoopUntil([&] { return (dialog = dialogNamed("Audio / MIDI")) != nullptr; }));
    EXPECT_TRUE(controls.connectMidi.getToggleState()) << "CONNECT MIDI is on while the dialog is open";
    EXPECT_NE(findTextButton(*dialog, "RESCAN"), nullptr);
    EXPECT_EQ(findTextButton(*dialog, "Bluetooth MIDI"), nullptr);
    shoot(*dialog, "midi_setup");
    // Deleting the dialog must itself switch the button off: the next check follows without
    // running the message loop.
    delete dialog;
    EXPECT_FALSE(controls.connectMidi.getToggleState()) << "and off once it is gone";
}

TEST_F(TopBandWindow, AboutOpensOneWindowAndASecondClickBringsItToTheFront) {
    TopSection& top = view->getTopSection();
    EXPECT_GT(top.about.getX(), top.panic.getRight()) << "ABOUT sits right of PANIC";
    top.about.triggerClick();
    juce::DialogWindow* about = nullptr;
    ASSERT_TRUE(runMessageLoopUntil([&] { return (about = dialogNamed("About")) != nullptr; }));
    EXPECT_EQ(about->getName(), "About Lyrane 8");
    shoot(*about, "about");

    juce::Desktop& desktop = juce::Desktop::getInstance();
    // JUCE keeps desktop components from back to front, so the last one is the frontmost.
    const auto frontmost = [&desktop] { return desktop.getComponent(desktop.getNumComponents() - 1); };
    // The main window is raised over the dialog first; otherwise About could already be in front
    // and the second click would prove nothing.
    window->toFront(true);
    runMessageLoop(200);
    // Counted with the first About window open, so a second one would raise the number.
    const int dialogs = dialogCount();
    top.about.triggerClick();
    EXPECT_TRUE(runMessageLoopUntil([&] { return frontmost() == about; })) << "brought to the front";
    EXPECT_EQ(dialogCount(), dialogs) << "no second About window";
}

TEST_F(TopBandWindow, TheClearMenuOpensUnderClearAndArms) {
    GlobalControls& controls = view->getGlobalControls();
    ClearMenu& menu = view->getClearMenu();
    controls.clear.triggerClick();
    ASSERT_TRUE(runMessageLoopUntil([&] { return menu.isVisible(); }));
    // The menu is placed in the page's coordinates, so the button's bounds are converted from the
    // top section's before the two are compared.
    const juce::Rectangle<int> clear = view->getPage().getLocalArea(&view->getTopSection(), controls.clear.getBounds());
    EXPECT_EQ(menu.getPosition(), juce::Point<int>(clear.getX(), clear.getBottom() + 4));
    EXPECT_TRUE(controls.clear.getToggleState());
    // Covers the band and the open menu, and is reused for the armed picture so that both show the
    // same part of the page.
    const juce::Rectangle<int> area = band().getUnion(menu.getBounds().expanded(10));
    shoot(view->getPage(), "clear_menu_open", area);

    // Posted clicks arrive in order, so the choices are made before the confirm button is pressed;
    // with nothing chosen it would still be disabled.
    menu.original.triggerClick();
    menu.captured.triggerClick();
    menu.confirm.triggerClick();
    EXPECT_TRUE(runMessageLoopUntil([&] { return menu.isArmed(); }));
    shoot(view->getPage(), "clear_menu_armed", area);

    // A triggered click brings no mouse press with it, so it is the button's own handler that
    // closes the menu here.
    controls.clear.triggerClick();
    EXPECT_TRUE(runMessageLoopUntil([&] { return !menu.isVisible(); })) << "CLEAR again closes it";
    EXPECT_FALSE(controls.clear.getToggleState());
}

}  // namespace
}  // namespace lr8::gui
