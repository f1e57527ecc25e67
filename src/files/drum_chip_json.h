#pragma once

#include "json/value.h"
#include "mix/drums/drum_records.h"

// The drums' CHIP settings as a JSON block, as the settings store and style
// files keep them.
namespace lr8::files {

// {"on", "era", "bits", "rate"} in this order.
json::Value drumChipToJson(const mix::DrumChip& chip);

// Starts from the defaults and takes each member that reads ("on" a bool, the
// others numbers clamped to 0..1); a value that is not an object gives the
// defaults.
mix::DrumChip drumChipFromJson(const json::Value& value);

}  // namespace lr8::files
