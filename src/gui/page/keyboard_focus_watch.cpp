#include "gui/page/keyboard_focus_watch.h"

namespace lr8::gui {

KeyboardFocusWatch::KeyboardFocusWatch(juce::Component& page, std::function<void()> keyboardLeft)
    : page(page), keyboardLeft(std::move(keyboardLeft)) {
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

KeyboardFocusWatch::~KeyboardFocusWatch() { juce::Desktop::getInstance().removeFocusChangeListener(this); }

void KeyboardFocusWatch::globalFocusChanged(juce::Component* focused) {
    if (focused != &page && !page.isParentOf(focused)) {
        if (keyboardLeft) keyboardLeft();
        return;
    }
    if (page.isCurrentlyBlockedByAnotherModalComponent()) bringBoxToFront();
}

void KeyboardFocusWatch::bringBoxToFront() {
    juce::Component* box = juce::Component::getCurrentlyModalComponent();
    // A menu or call-out closes when the page is clicked; only a window the
    // window manager places can be left behind the page.
    if (box == nullptr || box->getPeer() == nullptr ||
        (box->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
        return;
    juce::ModalComponentManager::getInstance()->bringModalComponentsToFront(true);
}

void KeyboardFocusWatch::takeBackIfLeftWithNobody() {
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr || !page.isShowing()) return;
    // Another program's window that takes the keyboard takes the front too.
    if (!juce::Process::isForegroundProcess()) return;
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0) return;
    page.grabKeyboardFocus();
}

}  // namespace lr8::gui
