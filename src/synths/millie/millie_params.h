#pragma once

#include <vector>

#include "synths/synth_engine.h"

namespace lr8::synths {

// Descriptor kinds of the millie parameter list; any kind other than a choice
// or a toggle reads as continuous.
enum class MillieDescriptorKind : int { Continuous = 0, Choice = 2, Toggle = 3 };

// One row of the millie parameter list as it is stored: defaults and choice
// values in single precision, widened when the engine builds its table.
struct MillieDescriptor {
    int controlId;
    const char* id;
    const char* group;
    const char* label;
    MillieDescriptorKind kind;
    float defaultValue;
    std::vector<const char*> choiceLabels;
    std::vector<float> choiceValues;
};

// Control id of the descriptor the engine drops: it takes its tempo from
// setTempo, not from a knob.
inline constexpr int kMillieTempoControlId = -1;
// Negative control ids the engine reads from its value store itself.
inline constexpr int kMillieDelayControlId = -2;
inline constexpr int kMillieUnisonControlId = -3;
inline constexpr int kMilliePolyControlId = -4;
// Control ids 0..92 are slots of every voice.
inline constexpr int kMillieVoiceSlotCount = 93;
// The voice slot that holds the tuning reference (A4 = 430 + 20 x v Hz).
inline constexpr int kMillieTuneSlot = 76;

// The 71 descriptors, built on first use and shared by every engine.
const std::vector<MillieDescriptor>& millieDescriptors();

// The engine's own parameter records (every descriptor but the tempo), with
// the single-precision defaults and choice values widened to double; the base
// appends the trim.
std::vector<ParamInfo> millieParamTable();

}  // namespace lr8::synths
