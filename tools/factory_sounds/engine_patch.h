#pragma once

#include <string>

#include "synths/pad_adjusted_params.h"
#include "tools/factory_sounds/patch.h"

namespace lr8::tools {

// What the engine makes of the patch: the parts it cannot play are taken out
// or translated (brown has no chorus or detune, bobby no glide or sync, millie
// stacks oscillators instead of a chorus), so that tags read from the result
// describe what is heard.
Patch playedPatch(const std::string& engine, Patch patch);

// Every parameter of the engine (its default where the patch says nothing),
// the output trim at unity; the patch is played as playedPatch gives it.
synths::ParamValues engineParams(const std::string& engine, const Patch& patch);

}  // namespace lr8::tools
