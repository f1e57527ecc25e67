#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_events/juce_events.h>

namespace lr8::app {

// MIDI bytes that a test hands the running program on its command line
// ("--inject-midi"), as "<ms>:<hex bytes>" items separated by ";", e.g.
// "500:90 3C 64;1500:80 3C 00". Each goes, at its time after start-up, down
// the same road as a message from a MIDI input.
struct TimedMidi {
    int atMs = 0;
    std::vector<std::uint8_t> bytes;
};

// Items that do not read (no ":", a byte that is not hex, no bytes) are left out.
std::vector<TimedMidi> readMidiScript(const juce::String& script);

class MidiInjection : private juce::Timer {
public:
    static constexpr int kTickMs = 5;
    using Inject = std::function<void(const std::uint8_t*, int)>;

    MidiInjection(std::vector<TimedMidi> script, Inject inject);

private:
    void timerCallback() override;

    std::vector<TimedMidi> script;
    std::size_t next = 0;
    Inject inject;
    const double startMs;
};

}  // namespace lr8::app
