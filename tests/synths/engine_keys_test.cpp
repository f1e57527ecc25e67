// Every key an int can hold, played on every engine in mono and poly mode:
// what a key becomes (pitch, phase increment) stays within what the engine can
// play, so the output stays finite.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

constexpr int kKeys[] = {INT_MIN, -1000000, -129, -1, 0, 60, 127, 128, 12251, 12252, 100000, INT_MAX};

TEST(EngineKeys, EveryKeyGivesFiniteOutput) {
    for (const std::string& id : engineIds()) {
        for (const double polyMode : {0.0, 1.0}) {
            for (const int key : kKeys) {
                SCOPED_TRACE(id + " poly mode " + std::to_string(polyMode) + " key " + std::to_string(key));
                std::unique_ptr<SynthEngine> engine = createEngine(id);
                engine->queueParam("poly_mode", polyMode);  // millie
                engine->queueParam("poly", polyMode);       // brown
                engine->prepare(48000.0, wa::kQuantumFrames);
                engine->noteOn(key, 100);
                const test::Stereo held = test::renderSynth(*engine, 9600);
                engine->noteOff(key);
                const test::Stereo released = test::renderSynth(*engine, 4800);
                EXPECT_TRUE(test::signal::allFinite(held.left) && test::signal::allFinite(held.right));
                EXPECT_TRUE(test::signal::allFinite(released.left) && test::signal::allFinite(released.right));
            }
        }
    }
}

}  // namespace
}  // namespace lr8::synths
