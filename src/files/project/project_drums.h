#pragma once

#include <array>

#include "files/load_report.h"
#include "files/project/project_document.h"
#include "json/value.h"

// The "drums" block of a project's "music": the drum mix, the eleven voices,
// the drum echo, the kit name and the drums' CHIP settings.
namespace lr8::files {

// The drum echo parameters a captured document holds, in the session's order.
inline constexpr std::array<const char*, 6> kDrumEchoParamIds = {
    "knobDrumEchoDiv", "knobDrumEchoFb", "knobDrumEchoTone", "knobDrumEchoWow", "knobDrumEchoWet", "knobDrumEchoOn"};
inline constexpr const char* kDrumEchoOn = "knobDrumEchoOn";
inline constexpr const char* kDrumEchoWet = "knobDrumEchoWet";

json::Value projectDrumsToJson(const ProjectDocument::Drums& drums);

// Reads the block (null: absent, null or not an object) over a copy of the
// defaults into out. A lane whose "fm" is read plays on the FM engine.
void projectDrumsFromJson(const json::Value* drums, const ProjectDocument::Drums& defaults, ProjectDocument::Drums& out,
                          LoadReport& report);

}  // namespace lr8::files
