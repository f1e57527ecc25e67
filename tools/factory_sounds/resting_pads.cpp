#include "tools/factory_sounds/resting_pads.h"

namespace lr8::tools {

namespace {

enum Pad { Tone, Space, Motion, Shape };

struct RestingPad {
    std::string_view rowName;
    Pad pad;
    synths::PadPosition at;
};

// The presets that start with a pad moved, and why: TONE right opens the
// filter, up adds resonance; SPACE right widens; MOTION right moves the filter
// and pitch with the LFO; SHAPE right lengthens the envelope, down slows the
// attack.
const RestingPad kRestingPads[] = {
    {"Bass/Angry Sub", Tone, {0.0, 0.5}},           // a growl on top of the sine
    {"Bass/Classic Bassline", Tone, {0.2, 0.3}},
    {"Bass/Clean Bass", Tone, {0.3, 0.0}},
    {"Bass/Cobalt Thump", Tone, {0.3, 0.0}},       // a cool edge; shorter, its tail would tick
    {"Bass/Dark Bass", Tone, {-0.4, 0.0}},
    {"Bass/Dark Sub", Tone, {-0.2, 0.0}},
    {"Bass/Deep Bassline", Tone, {-0.3, -0.2}},
    {"Bass/Deep Bottom", Tone, {-0.3, 0.0}},
    {"Bass/Deep Groove", Motion, {0.3, 0.0}},
    {"Bass/Groovy Thump", Motion, {0.4, 0.2}},
    {"Bass/House Sub", Shape, {0.3, 0.0}},
    {"Bass/Marble Bassline", Tone, {0.2, 0.2}},
    {"Bass/Pure Bassline", Tone, {0.4, 0.0}},
    {"Bass/Saw Thump", Tone, {0.3, 0.2}},
    {"Bass/Shadow Bottom", Tone, {-0.5, 0.0}},
    {"Bass/Sour Acid", Tone, {0.2, 0.6}},           // more squelch
    {"Bass/Sparkly Groove", Tone, {0.5, 0.2}},
    {"Bass/Square Bass", Shape, {0.3, 0.0}},
    {"Bass/Stepper Sequence", Motion, {0.3, 0.3}},
    {"Bass/Wide Low End", Space, {0.6, 0.0}},
    {"Pad/Bowed Strings", Shape, {0.0, -0.4}},      // the bow takes longer to speak
};

}  // namespace

synths::PadPositions restingPads(std::string_view rowName) {
    synths::PadPositions pads{};
    for (const RestingPad& entry : kRestingPads) {
        if (entry.rowName == rowName) pads[entry.pad] = entry.at;
    }
    return pads;
}

}  // namespace lr8::tools
