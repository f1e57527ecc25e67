#pragma once

#include <set>
#include <vector>

#include <juce_core/juce_core.h>

namespace lr8::app {

// What one MIDI input scan changes: inputs present but not yet subscribed
// (in device-list order) and subscribed inputs that have gone. A device that
// is present and subscribed is left alone, so a scan that finds nothing new
// costs one device listing.
struct MidiInputChanges {
    std::vector<juce::String> added;
    std::vector<juce::String> gone;
};

MidiInputChanges scanMidiInputs(const juce::StringArray& present, const std::set<juce::String>& subscribed);

}  // namespace lr8::app
