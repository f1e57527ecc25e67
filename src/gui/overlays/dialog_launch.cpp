/*
 * Fills in the launch options for a dialog, passes ownership of the content to them and opens the
 * window, returning at once instead of waiting for it to close.
 */
#include "gui/overlays/dialog_launch.h"

namespace lr8::gui {

juce::DialogWindow* launchDialog(std::unique_ptr<juce::Component> content, const juce::String& title,
                                 juce::Colour background) {
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    return options.launchAsync();
}

}  // namespace lr8::gui
