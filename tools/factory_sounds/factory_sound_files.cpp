/*
 * Turns designed sounds into file texts held in memory, and converts the level table to and from
 * tab-separated text. Nothing here touches the disk; callers get paths and contents. The row list
 * follows the order of the sounds, as the map itself sorts by path.
 */
#include "tools/factory_sounds/factory_sound_files.h"

#include <sstream>

#include "files/sound/sound_preset.h"
#include "json/number_text.h"

namespace lr8::tools {

std::map<std::string, std::string> factorySoundFiles(const std::vector<FactorySound>& sounds) {
    std::map<std::string, std::string> files;
    std::string rows;
    for (const FactorySound& s : sounds) {
        rows += s.rowName + "\n";
        files["sounds/" + s.rowName + ".json"] = files::soundPresetText(s.sound);
    }
    files["sounds/rows.txt"] = rows;
    return files;
}

// Lines with fewer than three fields are skipped, and a repeated row keeps its last values. A
// field that is not a number makes std::stod throw.
LevelTable readLevelTable(const std::string& text) {
    LevelTable levels;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string row, trim, centroid;
        if (std::getline(fields, row, '\t') && std::getline(fields, trim, '\t') && std::getline(fields, centroid)) {
            levels[row] = {std::stod(trim), std::stod(centroid)};
        }
    }
    return levels;
}

std::string levelTableText(const LevelTable& levels) {
    std::string text;
    for (const auto& [row, m] : levels) {
        text += row + "\t" + json::numberToString(m.trim) + "\t" + json::numberToString(m.centroidHz) + "\n";
    }
    return text;
}

}  // namespace lr8::tools
