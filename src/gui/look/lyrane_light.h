#pragma once

#include "gui/look/lyrane_look.h"

namespace lr8::gui {

// The light look of dialogs, menus and pop-ups: white surfaces with the light accent.
class LyraneLight : public LyraneLook {
public:
    LyraneLight();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool over,
                              bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool over, bool down) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& layout) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox& box) override;
    void drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                  juce::Image& cachedImage) override;
};

// The one shared light look, made on first use and kept until the program exits.
// Message thread.
LyraneLight& lightLook();

}  // namespace lr8::gui
