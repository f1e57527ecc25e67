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

LevelTable readLevelTable(const std::string& text) {
    LevelTable levels;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) levels[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
    }
    return levels;
}

std::string levelTableText(const LevelTable& levels) {
    std::string text;
    for (const auto& [row, trim] : levels) text += row + "\t" + json::numberToString(trim) + "\n";
    return text;
}

}  // namespace lr8::tools
