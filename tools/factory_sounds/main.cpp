// Writes the factory sound presets into src/resources/sounds from the rules of
// this folder.
//   make_factory_sounds <resources dir> <levels file>            writes the data files
//   make_factory_sounds --check <resources dir> <levels file>    exits 1 when a file differs
//   make_factory_sounds --measure <resources dir> <levels file>  renders every sound, rewrites
//                                                                 the levels file, then the data
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/factory_sounds/factory_sound_files.h"
#include "tools/factory_sounds/level_match.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[1] : "";
    if (argc != 3 && !(argc == 4 && (mode == "--check" || mode == "--measure"))) {
        std::cerr << "usage: make_factory_sounds [--check | --measure] <resources dir> <levels file>\n";
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 2];
    const std::filesystem::path levelsFile = argv[argc - 1];
    lr8::tools::LevelTable levels = lr8::tools::readLevelTable(readFile(levelsFile));
    if (mode == "--measure") {
        levels = lr8::tools::measureLevels(lr8::tools::designFactorySounds({}));
        if (!writeFile(levelsFile, lr8::tools::levelTableText(levels))) {
            std::cerr << "cannot write " << levelsFile << "\n";
            return 1;
        }
    }
    const auto files = lr8::tools::factorySoundFiles(lr8::tools::designFactorySounds(levels));
    int status = 0;
    if (mode == "--check") {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "sounds")) {
            const std::string path = entry.path().lexically_relative(dir).generic_string();
            if (entry.is_regular_file() && !files.contains(path)) {
                std::cerr << entry.path() << " is no factory sound of the generator's rules\n";
                status = 1;
            }
        }
    } else {
        std::filesystem::remove_all(dir / "sounds");  // rows that were renamed or dropped go too
    }
    for (const auto& [path, text] : files) {
        if (mode == "--check") {
            if (readFile(dir / path) != text) {
                std::cerr << (dir / path) << " differs from the generator's rules; run make_factory_sounds\n";
                status = 1;
            }
        } else if (!writeFile(dir / path, text)) {
            std::cerr << "cannot write " << (dir / path) << "\n";
            status = 1;
        }
    }
    return status;
}
