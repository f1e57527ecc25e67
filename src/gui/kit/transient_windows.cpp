#include "gui/kit/transient_windows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/rec_hint.h"

// The framework's own step of the message loop; its loops that run for a while
// are switched off in this build.
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {

namespace {
// Enough for the closing windows' own messages; a timer that keeps posting
// cannot hold the quit up beyond it.
constexpr int kMaxMessagesAfterClosing = 1000;
}  // namespace

void closeTransientWindows() {
    juce::PopupMenu::dismissAllActiveMenus();
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating()) modal->cancelAllModalComponents();
    // The modal manager deletes what it owns and runs the callbacks (which own
    // call-outs and menus) on a message of its own; the loop that would have
    // delivered it has already stopped.
    for (int i = 0; i < kMaxMessagesAfterClosing && juce::dispatchNextMessageOnSystemQueue(true); ++i) {
    }
    closeRecHints();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
}

}  // namespace lr8::gui
