#pragma once

#include <map>
#include <string>

#include "files/sound/sound.h"

// The "lyrane8.padmap" format and the built-in pad maps, one per engine.
namespace lr8::files {

// Reads a pad map text; map is written only on success, error (when given)
// receives the reason of a refusal.
bool readPadMap(const std::string& text, PadMap& map, std::string* error = nullptr);

// The built-in pad map text of an engine id; empty for an id without one.
std::string factoryPadMapText(const std::string& engineId);

// Engine id -> built-in map, for every id of synths::engineIds(); built once,
// on first use. A text that does not read gives an empty map for its engine.
const std::map<std::string, PadMap>& buildPadMaps();

// The built-in map of the id, or an empty map for any other id.
const PadMap& padMapFor(const std::string& engineId);

}  // namespace lr8::files
