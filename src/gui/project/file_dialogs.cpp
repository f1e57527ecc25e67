#include "gui/project/file_dialogs.h"

#include "gui/kit/box_owner.h"
#include "gui/kit/desktop_chooser.h"
#include "gui/look/lyrane_light.h"
#include "gui/project/keeping/notice_place.h"

namespace lr8::gui {

void showFileBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    juce::AlertWindow::showMessageBoxAsync(icon, title, message);
}

namespace {

// How far a notice keeps from the pointer: beyond the frame the window
// manager draws around it, and a little more for a hand that moves on.
constexpr int kClearOfPointer = 48;

// Not modal: OK and the window manager's close button take it down.
class Notice : public juce::AlertWindow {
public:
    Notice(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
        : juce::AlertWindow(title, message, icon) {
        setLookAndFeel(&lightLook());  // as every other box of ours
        addButton("OK", 1);
        for (juce::Component* child : getChildren()) {
            child->setWantsKeyboardFocus(false);
            if (auto* button = dynamic_cast<juce::Button*>(child)) button->onClick = [this] { close(); };
        }
        setWantsKeyboardFocus(false);
        getProperties().set(kTakesNoKeysProperty, true);
    }
    void userTriedToCloseWindow() override { close(); }

    // Centred on the display, as every box, unless that is under the
    // pointer: it comes while the musician plays, perhaps turning a knob there.
    void show() {
        addToDesktop(getDesktopWindowStyleFlags());
        centreAroundComponent(nullptr, getWidth(), getHeight());
        const juce::Point<int> pointer =
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        if (const juce::Displays::Display* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForPoint(pointer))
            setBounds(placeClearOfPointer(getBounds(), pointer, display->userArea, kClearOfPointer));
        setVisible(true);
    }

private:
    // Gone once the click that closed it has returned.
    void close() {
        setVisible(false);
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<Notice>(this)] { delete self.getComponent(); });
    }
};

}  // namespace

void showNotice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    (new Notice(title, message, icon))->show();
}

juce::Component::SafePointer<juce::AlertWindow> askFileQuestion(juce::MessageBoxIconType icon,
                                                                const juce::String& title,
                                                                const juce::String& message,
                                                                const juce::StringArray& buttons,
                                                                std::function<void(int)> answer) {
    // As the framework's own asynchronous box is made, kept at hand.
    juce::AlertWindow* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(
        title, message, buttons[0], buttons[1], buttons[2], icon, buttons.size(), nullptr);
    box->enterModalState(true, juce::ModalCallbackFunction::create([answer = std::move(answer)](int result) {
                             if (answer) answer(result);
                         }),
                         true);
    return box;
}

namespace {

// The start's box: the window manager's close ends it as OK does, then asks
// the program to quit once the box has gone.
class StartBox : public juce::AlertWindow {
public:
    using juce::AlertWindow::AlertWindow;
    void userTriedToCloseWindow() override {
        exitModalState(0);
        juce::MessageManager::callAsync([] {
            if (auto* program = juce::JUCEApplicationBase::getInstance()) program->systemRequestedQuit();
        });
    }
};

}  // namespace

void showStartBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    auto* box = new StartBox(title, message, icon);
    box->setLookAndFeel(&lightLook());  // as every other box of ours
    box->addButton("OK", 0, juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey));
    box->enterModalState(true, nullptr, true);
}

namespace {

// The framework's own chooser box, shown where no desktop chooser is
// installed: the window manager's close button ends it as Cancel does (the
// framework's box ignores that button).
class OwnChooser : public std::enable_shared_from_this<OwnChooser> {
public:
    explicit OwnChooser(const ChooserRequest& request)
        : selectsFiles((request.flags & juce::FileBrowserComponent::canSelectFiles) != 0),
          filter(selectsFiles ? request.patterns : juce::String(),
                 (request.flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
          browser(request.flags, request.start, &filter, nullptr),
          box(request.title, {}, browser, (request.flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
              browser.findColour(juce::AlertWindow::backgroundColourId)) {
        // The frame and title every other box of ours has. The framework
        // puts the box on the desktop as it makes it; one there would be made
        // again for the title bar and shown at the display's corner until
        // placed, where a click aimed at it would miss: it goes on the
        // desktop once placed.
        box.removeFromDesktop();
        box.setUsingNativeTitleBar(true);
    }

    // Keeps itself alive until the box is closed, then hands on the files
    // chosen (none when cancelled or closed).
    void launch(std::function<void(const juce::Array<juce::File>&)> done) {
        box.centreWithDefaultSize(nullptr);
        box.addToDesktop();
        box.enterModalState(true, juce::ModalCallbackFunction::create([self = shared_from_this(), done](int result) {
                                juce::Array<juce::File> chosen;
                                for (int i = 0; result != 0 && i < self->browser.getNumSelectedFiles(); ++i)
                                    chosen.add(self->browser.getSelectedFile(i));
                                // The box is still in its own callback: it goes once that has returned.
                                juce::MessageManager::callAsync([self] {});
                                if (done) done(chosen);
                            }),
                            false);
    }

private:
    struct Box : juce::FileChooserDialogBox {
        using juce::FileChooserDialogBox::FileChooserDialogBox;
        // Cancel hides the box, which ends its modal state with 0.
        void userTriedToCloseWindow() override { setVisible(false); }
    };

    const bool selectsFiles;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    Box box;
};

}  // namespace

void launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                   std::function<void(const juce::Array<juce::File>&)> done) {
    if (!desktopChooserInstalled()) {
        slot.reset();
        std::make_shared<OwnChooser>(request)->launch(std::move(done));
        return;
    }
    slot = std::make_unique<juce::FileChooser>(request.title, request.start, request.patterns, true);
    slot->launchAsync(request.flags,
                      [done = std::move(done)](const juce::FileChooser& chooser) { done(chooser.getResults()); });
}

ChooseFile nativeChooser(std::unique_ptr<juce::FileChooser>& slot) {
    return [&slot](const ChooserRequest& request, std::function<void(const juce::File&)> done) {
        launchChooser(slot, request, [done = std::move(done)](const juce::Array<juce::File>& chosen) {
            done(chosen.isEmpty() ? juce::File() : chosen.getFirst());
        });
    };
}

}  // namespace lr8::gui
