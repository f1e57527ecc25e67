#pragma once

#include <functional>

#include "files/sound/sound.h"
#include "json/value.h"

// The direction block shared by pad maps and a sound's pad overrides:
// {"mirror": true} for a mirrored left or down, else {"assign": [{"param", "amount"}...]}.
namespace lr8::files {

// False, leaving entry untouched, when value is not an object. Mirror is kept
// only for left and down; targets without a text "param" are skipped and
// amounts are clamped to -1..1.
bool readPadDirection(const json::Value& value, int direction, PadDirection& entry);

json::Value padDirectionToJson(const PadDirection& entry, int direction);

// Walks {"<pad word>": {"<direction word>": block}}: calls visit for every
// direction word present under a pad word whose member is an object, pads and
// directions in index order.
void forEachDirectionBlock(
    const json::Value& pads,
    const std::function<void(int pad, int direction, const json::Value& block)>& visit);

}  // namespace lr8::files
