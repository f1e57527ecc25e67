#pragma once

#include <cstdlib>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::test {

// Draws a component into an image and keeps it as a PNG in the build tree
// for a person to look at.
inline juce::Image saveSnapshot(juce::Component& component, const std::string& name) {
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("gui/sequencer");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}

// Colours equal within a rounding step or two of the renderer.
inline bool closeTo(juce::Colour seen, juce::Colour expected, int tolerance = 2) {
    return std::abs(seen.getRed() - expected.getRed()) <= tolerance &&
           std::abs(seen.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs(seen.getBlue() - expected.getBlue()) <= tolerance &&
           std::abs(seen.getAlpha() - expected.getAlpha()) <= tolerance;
}

}  // namespace lr8::test
