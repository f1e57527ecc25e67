#pragma once

#include <cstdint>

namespace lr8::mix {

// What a message to an FM or chip drum processor asks for.
enum class DrumHitKind : std::uint8_t {
    Hit = 0,    // starts a voice
    Choke = 1,  // silences the lane's sounding voices
};

}  // namespace lr8::mix
