#include "gui/kit/box_owner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gui/kit/desktop_chooser.h"
#include "gui/overlays/dialog_launch.h"
#include "gui/project/file_dialogs.h"
#include "gui/support/juce_for_tests.h"
#include "gui/support/message_loop.h"
#include "gui/support/x_errors.h"
#include "support/temp_folder.h"

// Last: X's macros (None, Status, ...) would spoil the project's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gui/support/test_display.h"

// Every box and chooser of ours says, before it first shows, that it belongs
// to the main window: a window manager then keeps it above the main window
// and raises them together. Each kind of box is opened the way the program
// opens it; none of them does anything of its own for it. A menu, which no
// window manager places, says nothing.

namespace lr8::gui {
namespace {

// Each wait ends as soon as the window shows or goes; a sanitizer build on two
// busy cores has taken more than 20 s to open one.
constexpr int kOpenLimitMs = 60000;

::Window windowOf(const juce::Component& component) {
    return reinterpret_cast<::Window>(component.getPeer()->getNativeHandle());
}

// The test's own view of the display, as a window manager has it.
struct SeenDesktop {
    SeenDesktop() : x(test::connectToTestDisplay()) {}
    ~SeenDesktop() {
        if (x != nullptr) XCloseDisplay(x);
    }
    bool shows(::Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }
    // The window `window` says it belongs to, or none.
    ::Window ownerOf(::Window window) const {
        ::Window owner = 0;
        return XGetTransientForHint(x, window, &owner) != 0 ? owner : 0;
    }
    ::Display* x;
};

// The window of ours just opened (the top modal one), once the display shows it.
juce::Component* opened(const SeenDesktop& display) {
    juce::Component* shown = nullptr;
    runMessageLoopUntil(
        [&] {
            shown = juce::Component::getCurrentlyModalComponent();
            return shown != nullptr && shown->getPeer() != nullptr && display.shows(windowOf(*shown));
        },
        kOpenLimitMs);
    return shown;
}

TEST(BoxOwnerWindow, EveryBoxAndChooserBelongsToTheMainWindowAndAMenuToNone) {
    initialiseJuceForTests();
    ignoreXErrors();
    const SeenDesktop display;
    ASSERT_NE(display.x, nullptr);
    juce::DocumentWindow main("Lyrane 8", juce::Colours::grey, juce::DocumentWindow::closeButton, true);
    main.setUsingNativeTitleBar(true);
    main.setSize(600, 400);
    main.setVisible(true);
    BoxOwner owner(main);
    ASSERT_TRUE(owner.watching());
    test::TempFolder folder;
    std::unique_ptr<juce::FileChooser> chooserSlot;
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    struct Case {
        const char* what;
        std::function<void()> open;
        bool belongs;
    };
    const Case cases[] = {
        {"message box",
         [] { showFileBox(juce::MessageBoxIconType::WarningIcon, "The project was not found", "/nowhere"); }, true},
        {"question",
         [] {
             askFileQuestion(juce::MessageBoxIconType::QuestionIcon, "Unsaved changes", "\"Untitled\" has changes",
                             {"Save", "Don't Save", "Cancel"}, [](int) {});
         },
         true},
        {"dialog",
         [] {
             auto content = std::make_unique<juce::Component>();
             content->setSize(300, 200);
             launchDialog(std::move(content), "About Lyrane 8", juce::Colours::white);
         },
         true},
        {"chooser",
         [&] {
             nativeChooser(chooserSlot)(
                 {"Open a project", juce::File(folder.path().string()), "*.lyrane",
                  juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                 [](const juce::File&) {});
         },
         true},
        {"menu", [&] { menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&main)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "chooser" && desktopChooserInstalled()) continue;  // another program's window
        c.open();
        juce::Component* box = opened(display);
        ASSERT_NE(box, nullptr) << "nothing opened";
        EXPECT_EQ(display.ownerOf(windowOf(*box)), c.belongs ? windowOf(main) : 0);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                            kOpenLimitMs);
    }
}

}  // namespace
}  // namespace lr8::gui
