/*
 * Shows JUCE's device selector for the audio output and, below it, a list of MIDI input switches
 * built here. The device manager holds the truth: a click writes to it, and the timer reads it
 * back into the switches four times a second. The same tick compares the device list with the
 * identifiers of the last build, so inputs that come or go rebuild the switches. A rebuild ends in
 * a new layout, because fresh switches have no bounds yet.
 */
#include "gui/overlays/midi_setup.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kSetupMargin = 10;
constexpr int kSelectorHeight = 200;
constexpr int kGap = 8;
constexpr int kMidiSetupRowHeight = 24;
constexpr int kRescanWidth = 90;
constexpr int kLastMessageHeight = 22;
constexpr int kListBottomGap = 6;
constexpr int kToggleHeight = 24;
constexpr float kTitleSize = 12.0f;
constexpr float kBodySize = 11.0f;
constexpr float kBodyAlpha = 0.8f;

juce::Colour accent() { return Light::accent; }

// Takes up to `height` from the top of `area`.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int height) {
    return area.removeFromTop(std::min(area.getHeight(), height));
}
}  // namespace

juce::StringArray MidiSetup::noInputsLines() {
    return {"The system reports no MIDI input.", "USB: check the cable / the keyboard's power, then wait a second.",
            "Bluetooth: pair the keyboard first in the system's Bluetooth settings;",
            "it then shows up here as a MIDI input.", "Lyrane picks it up by itself once it is connected."};
}

// The selector offers exactly two output channels and no audio input. Its own MIDI input and
// output lists are switched off, since the switches below take over the inputs.
MidiSetup::MidiSetup(ViewContext* viewContext)
    : context(viewContext), selector(*viewContext->devices, 0, 0, 2, 2, false, false, true, false) {
    setLookAndFeel(&lightLook());

    title.setText("MIDI INPUTS", juce::dontSendNotification);
    title.setFont(makeFont(kTitleSize, true));
    title.setColour(juce::Label::textColourId, accent());

    noInputsNote.setText(noInputsLines().joinIntoString("\n"), juce::dontSendNotification);
    noInputsNote.setFont(makeBodyFont(kBodySize, false));
    noInputsNote.setColour(juce::Label::textColourId, accent().withAlpha(kBodyAlpha));
    noInputsNote.setJustificationType(juce::Justification::topLeft);

    lastMessageLine.setFont(makeBodyFont(kBodySize, false));
    lastMessageLine.setColour(juce::Label::textColourId, accent().withAlpha(kBodyAlpha));

    rescan.onClick = [this] { buildInputList(true); };

    for (juce::Component* child : std::initializer_list<juce::Component*>{&selector, &title, &lastMessageLine, &rescan})
        addAndMakeVisible(child);
    // Added hidden: buildInputList decides whether it shows, once it knows if there are inputs.
    addChildComponent(noInputsNote);

    setSize(kWidth, kHeight);
    buildInputList(true);
    startTimerHz(kTicksPerSecond);
}

// The timer stops first so that no tick can reach the switches while they are taken down. The look
// is detached because JUCE requires that a component no longer refers to a look and feel when it
// is destroyed.
MidiSetup::~MidiSetup() {
    stopTimer();
    inputToggles.clear();
    setLookAndFeel(nullptr);
}

void MidiSetup::buildInputList(bool forced) {
    const juce::Array<juce::MidiDeviceInfo> devices = listInputs();
    juce::StringArray ids;
    for (const juce::MidiDeviceInfo& device : devices) ids.add(device.identifier);
    // Identifiers are compared in order, so a mere reordering also rebuilds. Leaving here on an
    // unchanged list keeps the existing switches, which would otherwise be deleted and recreated
    // at every tick, even under a mouse press.
    if (!forced && ids == inputIds) return;

    // inputIds and inputToggles stay parallel: tick pairs them by index.
    inputIds = ids;
    inputToggles.clear();
    juce::AudioDeviceManager& manager = *context->devices;
    for (const juce::MidiDeviceInfo& device : devices) {
        auto* toggle = inputToggles.add(new juce::ToggleButton(device.name));
        toggle->setColour(juce::ToggleButton::textColourId, accent());
        toggle->setToggleState(manager.isMidiInputDeviceEnabled(device.identifier), juce::dontSendNotification);
        const juce::String id = device.identifier;
        // The identifier is captured by value because the device list is local to this call. The
        // raw toggle pointer is valid in here, as the callback belongs to that same toggle.
        toggle->onClick = [toggle, id, &manager] { manager.setMidiInputDeviceEnabled(id, toggle->getToggleState()); };
        addAndMakeVisible(toggle);
    }
    noInputsNote.setVisible(inputToggles.isEmpty());
    resized();
}

void MidiSetup::tick() {
    buildInputList(false);
    const juce::String last = context->lastMidiText ? context->lastMidiText() : juce::String();
    const juce::String line = "last message: " + (last.isNotEmpty() ? last : juce::String("nothing received yet"));
    if (lastMessageLine.getText() != line) lastMessageLine.setText(line, juce::dontSendNotification);

    const int count = std::min(inputToggles.size(), inputIds.size());
    // Setting the state without notification keeps this from running onClick and writing back to
    // the manager. An input the manager does not report as enabled after a click has its switch
    // turned off again here.
    for (int i = 0; i < count; ++i)
        inputToggles[i]->setToggleState(context->devices->isMidiInputDeviceEnabled(inputIds[i]),
                                        juce::dontSendNotification);
}

void MidiSetup::resized() {
    juce::Rectangle<int> area = getLocalBounds().reduced(kSetupMargin);
    area.setSize(std::max(area.getWidth(), 0), std::max(area.getHeight(), 0));
    selector.setBounds(takeTop(area, kSelectorHeight));
    takeTop(area, kGap);
    juce::Rectangle<int> row = takeTop(area, kMidiSetupRowHeight);
    rescan.setBounds(row.removeFromRight(std::min(row.getWidth(), kRescanWidth)));
    title.setBounds(row);
    lastMessageLine.setBounds(area.removeFromBottom(std::min(area.getHeight(), kLastMessageHeight)));
    // At the default 560 by 520, the margins, selector, title row and bottom line leave 240 pixels
    // here, room for ten switches. The note shares this area, as it shows only when there are no
    // switches.
    juce::Rectangle<int> list = area.withTrimmedBottom(std::min(area.getHeight(), kListBottomGap));
    noInputsNote.setBounds(list);
    for (juce::ToggleButton* toggle : inputToggles) toggle->setBounds(takeTop(list, kToggleHeight));
}

}  // namespace lr8::gui
