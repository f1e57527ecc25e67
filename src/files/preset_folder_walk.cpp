/*
 * Finds the preset files below a folder and reads a single one into a Sound. The walk gives sorted
 * paths; the reader checks the size before and during reading, then hands the whole text to the
 * preset parser.
 */
#include "files/preset_folder_walk.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "files/format_document.h"
#include "files/sound_preset.h"

namespace lr8::files {

namespace fs = std::filesystem;

std::vector<fs::path> presetFilesUnder(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    // An error, also one at opening the folder, ends the walk, and the paths found so far are
    // still returned.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code statusError;
        const fs::file_status status = walk->symlink_status(statusError);
        if (!statusError && fs::is_regular_file(status) && walk->path().extension() == ".json") {
            found.push_back(walk->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool readPresetFile(const fs::path& path, Sound& sound, std::string* error) {
    const std::string tooLarge = "larger than 16 MB: " + path.string();
    std::error_code sizeError;
    // On an error file_size gives the largest value, which would pass for a file too large;
    // sizeError sends that case on to the open below.
    if (fs::file_size(path, sizeError) > kMaxPresetFileBytes && !sizeError) {
        return refuse(error, tooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(error, "could not read " + path.string());
    // Read in pieces, so a file that grows while it is read still stops at the limit.
    std::string text;
    char piece[65536];
    // The last piece is usually short: read fails, but gcount still tells its bytes. A file of
    // 70000 bytes comes as 65536 and 4464, then 0 ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxPresetFileBytes) return refuse(error, tooLarge);
    }
    return readSoundPreset(text, sound, error);
}

}  // namespace lr8::files
