#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/window/scale_host.h"

namespace lr8::app {

// The one desktop window: titled "Lyrane 8", not resizable by the user, sized
// by its ScaleHost content. Closing it asks the application to quit.
class MainWindow : public juce::DocumentWindow {
public:
    explicit MainWindow(std::unique_ptr<ScaleHost> content);

    void closeButtonPressed() override;
    ScaleHost* scaleHost() const { return host; }

private:
    ScaleHost* host;
};

}  // namespace lr8::app
