#include "synths/bobby/bobby_filter_lanes.h"

#include <array>

#include <gtest/gtest.h>

#include "synths/dsp/engine_noise.h"

namespace lr8::synths {
namespace {

// Driven hard enough to reach every saturation and the knee.
BobbyFilterSettings drivenSettings() {
    BobbyFilterSettings s;
    s.mixDrive0 = 0.25;
    s.mixDriveInverse = 4.0;
    s.mixKnee = 1.2;
    s.mixDrive = 0.3;
    s.mixAsym = 0.02;
    s.highPassCoef = 0.01;
    s.resonance = 3.5;
    s.makeup = 1.4;
    s.feedbackSaturation = 0.5;
    s.saturateInput = true;
    s.inputSaturation = 0.8;
    s.inputSaturationInverse = 1.25;
    return s;
}

void setLaneCoefficients(BobbyFilterLanes& lanes, int lane) {
    const double g = 0.05 + 0.03 * lane;
    lanes.setCoefficients(lane, g / (1.0 + g), 0.01 * lane, 0.02, 0.03, 0.4 + 0.01 * lane, 0.001);
}

// Every lane run beside the others (in pairs, or alone when its neighbour
// rests) gives bit for bit what the same lane gives running on its own, and a
// lane that is not active keeps its state for its next step.
TEST(BobbyFilterLanes, ALaneSoundsTheSameBesideOthersAsAlone) {
    constexpr int kLanes = BobbyFilterLanes::kLanes;
    const BobbyFilterSettings settings = drivenSettings();
    BobbyFilterLanes together;
    std::array<BobbyFilterLanes, kLanes> alone;
    for (int lane = 0; lane < kLanes; ++lane) {
        setLaneCoefficients(together, lane);
        setLaneCoefficients(alone[lane], lane);
    }
    EngineNoise noise(5u);
    for (int step = 0; step < 2000; ++step) {
        std::array<bool, kLanes> active{};
        for (int lane = 0; lane < kLanes; ++lane) {
            // Lanes start and stop at different times; some rest in long runs.
            active[lane] = ((step / (37 + 11 * lane)) + lane) % 3 != 0;
            const double input = 3.0 * noise.next();
            if (!active[lane]) continue;
            together.setInput(lane, input);
            alone[lane].setInput(lane, input);
            std::array<bool, kLanes> only{};
            only[lane] = true;
            alone[lane].step(settings, only);
        }
        together.step(settings, active);
        for (int lane = 0; lane < kLanes; ++lane) {
            if (active[lane]) {
                ASSERT_EQ(together.output(lane), alone[lane].output(lane)) << step << " " << lane;
            }
        }
    }
}

}  // namespace
}  // namespace lr8::synths
