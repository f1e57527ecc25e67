/*
 * Filters short MIDI messages, packs one into a 32-bit word and turns such a word back into text
 * for display.
 */
#include "app/midi/midi_packing.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace lr8::app {

namespace {
constexpr std::uint8_t kTimingClock = 0xF8;
constexpr std::uint8_t kActiveSensing = 0xFE;
constexpr int kMaxBytes = 3;
}  // namespace

bool acceptsMidi(const std::uint8_t* bytes, int count) {
    // The count is checked first, so bytes[0] is not read from an empty message.
    if (count <= 0 || count > kMaxBytes) return false;
    return bytes[0] != kTimingClock && bytes[0] != kActiveSensing;
}

std::uint32_t packMidi(const std::uint8_t* bytes, int count) {
    // The three bytes 90 3C 64 become 0x03643C90.
    std::uint32_t packed = static_cast<std::uint32_t>(count) << 24;
    for (int i = 0; i < count && i < kMaxBytes; ++i) packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return packed;
}

juce::String lastMidiText(std::uint32_t packed, int messageCount) {
    if (messageCount == 0) return {};
    const std::uint8_t bytes[kMaxBytes] = {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                                           static_cast<std::uint8_t>(packed >> 16)};
    // Clamped so that the message is built from at least one byte and no more than the array
    // holds.
    const int count = juce::jlimit(1, kMaxBytes, static_cast<int>(packed >> 24));
    const juce::MidiMessage message(bytes, count, 0.0);
    return message.getDescription() + "  (#" + juce::String(messageCount) + ")";
}

}  // namespace lr8::app
