/*
 * Compares the two device lists in both directions: present A, B against subscribed B, C gives A
 * as added and C as gone.
 */
#include "app/midi/midi_input_scan.h"

namespace lr8::app {

MidiInputChanges scanMidiInputs(const juce::StringArray& present, const std::set<juce::String>& subscribed) {
    MidiInputChanges changes;
    for (const juce::String& identifier : present)
        if (subscribed.count(identifier) == 0) changes.added.push_back(identifier);
    for (const juce::String& identifier : subscribed)
        if (!present.contains(identifier)) changes.gone.push_back(identifier);
    return changes;
}

}  // namespace lr8::app
