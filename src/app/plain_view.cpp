/*
 * Shows the audio device and the last MIDI message as text, polled by a timer. Each tick builds
 * both lines afresh and compares them with the stored ones; a difference stores them and asks for
 * a repaint. Painting draws the stored lines only, so they stay blank until the first tick, about
 * 100 ms after construction.
 */
#include "app/plain_view.h"

#include "app/main_window.h"

namespace lr8::app {

PlainView::PlainView(const gui::ViewContext& viewContext) : context(viewContext) {
    setSize(kWidth, kHeight);
    // Holds because paint() fills the whole area first; JUCE then need not draw what lies behind.
    setOpaque(true);
    startTimerHz(kRefreshHz);
}

PlainView::~PlainView() { stopTimer(); }

juce::String PlainView::deviceLine() const {
    juce::AudioIODevice* device = context.devices->getCurrentAudioDevice();
    if (device == nullptr) return "Audio: no device";
    return "Audio: " + device->getName() + ", " + juce::String(juce::roundToInt(device->getCurrentSampleRate())) +
           " Hz, " + juce::String(device->getCurrentBufferSizeSamples()) + " frames";
}

juce::String PlainView::midiLine() const {
    // The callback may be unset, which reads the same as no message yet.
    const juce::String text = context.lastMidiText ? context.lastMidiText() : juce::String();
    return "MIDI: " + (text.isEmpty() ? juce::String("nothing received yet") : text);
}

void PlainView::timerCallback() {
    const juce::String device = deviceLine();
    const juce::String midi = midiLine();
    if (device == shownDevice && midi == shownMidi) return;
    shownDevice = device;
    shownMidi = midi;
    repaint();
}

void PlainView::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(MainWindow::kBackground));
    auto area = getLocalBounds().reduced(40);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(48.0f, juce::Font::bold));
    g.drawText("Lyrane 8", area.removeFromTop(80), juce::Justification::centredLeft);
    g.setColour(juce::Colours::lightgrey);
    g.setFont(juce::Font(18.0f));
    g.drawText(shownDevice, area.removeFromTop(32), juce::Justification::centredLeft);
    g.drawText(shownMidi, area.removeFromTop(32), juce::Justification::centredLeft);
}

}  // namespace lr8::app
