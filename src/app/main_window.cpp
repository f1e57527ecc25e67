/*
 * Builds a fixed-size window around the content it is handed and turns its close button into a
 * quit request to the application.
 */
#include "app/main_window.h"

namespace lr8::app {

MainWindow::MainWindow(std::unique_ptr<ScaleHost> content)
    : juce::DocumentWindow("Lyrane 8", juce::Colour(kBackground),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      host(content.get()) {
    setUsingNativeTitleBar(true);
    // The window owns the content from here on, so host, set earlier from the same pointer, stays
    // valid.
    setContentOwned(content.release(), true);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    host->fitToDisplay();
}

void MainWindow::closeButtonPressed() {
    if (auto* app = juce::JUCEApplicationBase::getInstance()) app->systemRequestedQuit();
}

}  // namespace lr8::app
