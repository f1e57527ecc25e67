#pragma once

#include <array>
#include <string>

#include "files/drum_chip_json.h"
#include "json/value.h"
#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_records.h"

namespace lr8::app {

using DrumVoices = std::array<mix::DrumVoice, mix::kDrumLanes>;

// The lane mix fields by name, in the order kits and the settings keys use.
inline constexpr std::array<const char*, 5> kDrumLaneMixNames = {"level", "tune", "tone", "decay",
                                                                 "send"};

// The lane mix field named level, tune, tone or decay; any other name gives send.
double& drumLaneField(mix::DrumLaneMix& mix, const std::string& name);

// The voice field named pEnv, pTime, ratio, fmAmt, fmDec, fb, warp, noise, dec
// or drive; any other name gives blend.
double& drumVoiceField(mix::DrumVoice& voice, const std::string& name);

// "drumChip.v1" holds the block that style files also carry.
using files::drumChipFromJson;
using files::drumChipToJson;

// "drumFm.v2": one member per lane name in lane order, each {"engine", "algo",
// then the eleven voice values}.
json::Value drumVoicesToJson(const DrumVoices& voices);

// The voices "drumFm.v2" restores: every lane starts from its own default
// voice on the fm engine; a lane member that is neither null nor false
// replaces what it holds readably ("algo" a number in 0..4, truncated; each
// voice value a number, number text, or boolean, clamped to its range). The
// stored "engine" is not read. Any value that is not an object restores the
// defaults.
DrumVoices drumVoicesFromJson(const json::Value& stored);

// Reads the eleven voice values the member holds, each clamped to its range.
// Lenient reading (stored data) also takes number text as parseFloat reads it,
// true as 1 and false or null as 0; strict reading (kits) takes numbers only.
// Values that are not finite are skipped.
void readDrumVoiceValues(const json::Value& member, mix::DrumVoice& voice, bool lenient);

// Takes "algo" when it is a number with 0 <= algo < 4 (truncated); otherwise
// the voice keeps its algorithm.
void readDrumAlgo(const json::Value& member, mix::DrumVoice& voice);

}  // namespace lr8::app
