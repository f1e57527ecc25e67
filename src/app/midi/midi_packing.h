#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace lr8::app {

// Which incoming MIDI messages reach the application: one to three bytes,
// but not the timing clock (F8) or active sensing (FE) that some devices
// send many times a second. SysEx and longer messages are dropped.
bool acceptsMidi(const std::uint8_t* bytes, int count);

// The message packed into one word: byte 0 in bits 0-7, byte 1 in 8-15,
// byte 2 in 16-23 (missing bytes 0), the byte count in bits 24-31.
std::uint32_t packMidi(const std::uint8_t* bytes, int count);

// The description of a packed message followed by its running number, as
// "Note on C3 Velocity 100 Channel 1  (#1)"; empty before the first message.
juce::String lastMidiText(std::uint32_t packed, int messageCount);

}  // namespace lr8::app
