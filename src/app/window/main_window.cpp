#include "app/window/main_window.h"

#include "gui/look/palette.h"

namespace lr8::app {

MainWindow::MainWindow(std::unique_ptr<ScaleHost> content)
    : juce::DocumentWindow("Lyrane 8", gui::Palette::bg,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      host(content.get()) {
    setUsingNativeTitleBar(true);
    // The page takes the keys. When the desktop gives the window its focus
    // (at start without a window manager, or when it comes back from another
    // program) the window keeps the page focused rather than taking the keys
    // itself, where the computer keys would play nothing.
    setWantsKeyboardFocus(false);
    setContentOwned(content.release(), true);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
    // Put on the desktop only once placed: a window already there is made
    // again for the native title bar and brought to the front, which shows
    // it where it was made, at the display's corner, until it is centred; a
    // busy machine left it there long enough for a click meant for the
    // centred page to land beside it.
    addToDesktop();
    setVisible(true);
    host->fitToDisplay();
}

void MainWindow::closeButtonPressed() {
    if (auto* app = juce::JUCEApplicationBase::getInstance()) app->systemRequestedQuit();
}

}  // namespace lr8::app
