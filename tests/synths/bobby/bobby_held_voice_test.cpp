#include <array>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "synths/bobby/bobby_core.h"

#include "support/render_rate.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;
constexpr int kTune = 1;
constexpr int kUnison = 2;
constexpr int kUnisonDetune = 3;
constexpr int kVcfFreq = 14;
constexpr int kHeldVcfRes = 15;

struct HeldChange {
    const char* name;
    std::function<void(BobbyCore&)> before;  // applied to both cores first
    std::function<void(BobbyCore&)> change;
};

void renderFrames(BobbyCore& core, int frames) {
    std::array<float, 128> left{}, right{};
    for (int done = 0; done < frames; done += 128) core.render(left.data(), right.data(), 128);
}

// Voices reuse their pitch from sample to sample while it holds still; a
// change between blocks must still reach a note that is already sounding,
// exactly as it would reach a note started after it.
TEST(BobbyHeldVoice, PitchFollowsChangesBetweenBlocks) {
    const HeldChange changes[] = {
        {"tune", [](BobbyCore&) {}, [](BobbyCore& c) { *c.controlSlot(kTune) = 0.7; }},
        {"bend", [](BobbyCore&) {}, [](BobbyCore& c) { c.setBend(0.5); }},
        {"unison detune", [](BobbyCore& c) { *c.controlSlot(kUnison) = 1.0; },
         [](BobbyCore& c) { *c.controlSlot(kUnisonDetune) = 0.9; }},
    };
    for (const HeldChange& change : changes) {
        SCOPED_TRACE(change.name);
        auto held = std::make_unique<BobbyCore>(kSampleRate);
        auto fresh = std::make_unique<BobbyCore>(kSampleRate);
        change.before(*held);
        change.before(*fresh);

        held->noteOn(60, 100);
        renderFrames(*held, 512);
        const double before = held->voice(0).lastIncrement;
        change.change(*held);
        renderFrames(*held, 128);

        change.change(*fresh);
        fresh->noteOn(60, 100);
        renderFrames(*fresh, 128);

        EXPECT_NE(held->voice(0).lastIncrement, before);
        for (int k = 0; k < BobbyCore::kVoices; ++k) {
            EXPECT_EQ(held->voice(k).lastIncrement, fresh->voice(k).lastIncrement) << k;
        }
    }
}

// The same for the filter: after a resonance change on a held note the
// output settles onto that of a note played with the new resonance from its
// start (same oscillator phases and noise, so only the filter's memory of
// the old setting differs, and that dies away).
TEST(BobbyHeldVoice, FilterFollowsResonanceChangesBetweenBlocks) {
    BobbyCore held(kSampleRate);
    BobbyCore fresh(kSampleRate);
    for (BobbyCore* core : {&held, &fresh}) *core->controlSlot(kVcfFreq) = 0.95;
    *fresh.controlSlot(kHeldVcfRes) = 0.8;
    held.noteOn(48, 100);
    fresh.noteOn(48, 100);
    std::array<float, 128> heldLeft{}, heldRight{}, freshLeft{}, freshRight{};
    for (int block = 0; block < 400; ++block) {
        if (block == 40) *held.controlSlot(kHeldVcfRes) = 0.8;
        held.render(heldLeft.data(), heldRight.data(), 128);
        fresh.render(freshLeft.data(), freshRight.data(), 128);
    }
    for (int i = 0; i < 128; ++i) EXPECT_NEAR(heldLeft[i], freshLeft[i], 1e-6) << i;
}

}  // namespace
}  // namespace lr8::synths
