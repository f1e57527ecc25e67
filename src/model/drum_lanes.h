#pragma once

#include <array>
#include <string>

namespace lr8::model {

inline constexpr int kDrumLaneCount = 11;
inline constexpr std::array<const char*, kDrumLaneCount> kDrumLaneIds = {"BD", "SD", "LT", "MT", "HT", "RS",
                                                                         "HC", "CH", "OH", "CY", "RD"};

// The steps of one drum lane in a pattern.
struct DrumLaneSteps {
    std::array<bool, 16> on{};          // a hit on the step
    std::array<double, 16> velocity{};  // velocity of the hit; 0 in a new pattern
    bool used = false;                  // the lane has content of its own
};

// 0..10 for a lane id (exact, case-sensitive), -1 for any other text.
int drumLaneIndex(const std::string& id);

}  // namespace lr8::model
