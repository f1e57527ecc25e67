/*
 * Lists the preset files below a folder and reads single ones, reporting failures through error
 * codes and reason texts.
 */
#include "files/sound/preset_folder_walk.h"

#include <algorithm>
#include <system_error>

#include "files/format_document.h"
#include "files/limited_file.h"
#include "files/sound/sound_preset.h"

namespace lr8::files {

namespace fs = std::filesystem;

std::vector<fs::path> presetFilesUnder(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // With the error code, a missing folder gives an empty list instead of an exception.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        // Kept apart from the walk's own error, so one entry without a readable status is skipped
        // and the walk goes on.
        std::error_code statusError;
        const fs::file_status status = walk->symlink_status(statusError);
        if (!statusError && fs::is_regular_file(status) && walk->path().extension() == ".json") {
            found.push_back(walk->path());
        }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool readPresetText(const fs::path& path, std::string& text, std::string* error) {
    switch (readLimitedFile(path, kMaxPresetFileBytes, text)) {
        case FileRead::TooLarge: return refuse(error, "larger than 16 MB: " + path.string());
        case FileRead::Unreadable: return refuse(error, "could not read " + path.string());
        case FileRead::Ok: break;
    }
    return true;
}

bool readPresetFile(const fs::path& path, Sound& sound, std::string* error) {
    std::string text;
    // The parser runs only if the text was read, so error holds the reason of the step that
    // failed.
    return readPresetText(path, text, error) && readSoundPreset(text, sound, error);
}

}  // namespace lr8::files
