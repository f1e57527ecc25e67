// Writes the built-in drum library texts from the tables in drum_beats.cpp and
// drum_kits.cpp.
//   make_drum_library <dir>          writes <dir>/drum_beats.json and drum_kits.json
//   make_drum_library --check <dir>  exits 1 when a file there differs from the tables
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/drum_library/drum_library.h"

namespace {

// A file that cannot be opened reads as an empty text. The generated texts hold at least their
// brackets, so --check reports a missing file as different.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held; gives false when it cannot be opened, for example because the
// directory does not exist.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: make_drum_library [--check] <dir>\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
    try {
        // Both texts are built before a file is opened, so a bad table throws while the files on
        // disk are still untouched.
        const std::pair<std::string, std::string> files[] = {
            {dir + "/drum_beats.json", lr8::tools::drumBeatsText(lr8::tools::drumBeats())},
            {dir + "/drum_kits.json", lr8::tools::drumKitsText(lr8::tools::drumKits())}};
        int status = 0;
        for (const auto& [path, text] : files) {
            if (check && readFile(path) != text) {
                std::cerr << path << " differs from the generator's tables; run make_drum_library "
                          << dir << "\n";
                // The loop goes on after a failure, so one run reports on both files; 1 marks a
                // failed run, 2 a wrong command line.
                status = 1;
            } else if (!check && !writeFile(path, text)) {
                std::cerr << "cannot write " << path << "\n";
                status = 1;
            }
        }
        return status;
    } catch (const std::invalid_argument& e) {
        std::cerr << "bad library table: " << e.what() << "\n";
        return 1;
    }
}
