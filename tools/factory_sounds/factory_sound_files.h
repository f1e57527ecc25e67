#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/factory_sounds/factory_sound_design.h"

namespace lr8::tools {

// The data files of the factory table, by path relative to src/resources:
// "sounds/rows.txt" (the row names in table order, one a line) and one preset
// text per row, "sounds/<row name>.json".
std::map<std::string, std::string> factorySoundFiles(const std::vector<FactorySound>& sounds);

// levels.txt: one line per row: the row name, the trim and the centroid, tab
// separated.
LevelTable readLevelTable(const std::string& text);
std::string levelTableText(const LevelTable& levels);

}  // namespace lr8::tools
