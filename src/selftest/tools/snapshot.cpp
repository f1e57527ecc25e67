#include "selftest/tools/snapshot.h"

namespace lr8::gui {

namespace {
constexpr int kStreamBuffer = 16384;
}  // namespace

juce::Image snapshotImage(juce::Component& component, juce::Rectangle<int> area) {
    if (area.getWidth() <= 0 || area.getHeight() <= 0) area = component.getLocalBounds();
    return component.createComponentSnapshot(area, true, 1.0f);
}

bool writePng(const juce::Image& image, const juce::File& file) {
    // An area wholly outside the component leaves no picture, and the PNG
    // writer aborts the program on an empty one.
    if (!image.isValid()) return false;
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out(file, kStreamBuffer);
    if (!out.openedOk()) return false;
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

bool snapshot(const juce::File& file, juce::Component& component, juce::Rectangle<int> area) {
    return writePng(snapshotImage(component, area), file);
}

juce::String rectToText(juce::Rectangle<int> rect) {
    return juce::String(rect.getX()) + " " + juce::String(rect.getY()) + " " + juce::String(rect.getWidth()) + " " +
           juce::String(rect.getHeight());
}

}  // namespace lr8::gui
