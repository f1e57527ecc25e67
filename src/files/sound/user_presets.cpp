#include "files/sound/user_presets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_preset.h"
#include "model/storage/durable_file.h"
#include "model/storage/regular_file.h"

namespace lr8::files {

namespace fs = std::filesystem;

namespace {

bool isDirectory(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

bool forbiddenInFileName(unsigned char c) {
    return c < 32 || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Where a save writes: the first candidate that is free, empty or a preset
// of the same engine. A file that does not read as a preset (another
// program's, a later version's, one over the size limit) is passed over
// like another engine's preset: its bytes were never read, so they are not
// written over. A symbolic link is never written through, nor anything but a
// regular file (a FIFO would block the save).
fs::path chooseSavePath(const fs::path& folder, const Sound& copy) {
    const std::string fileName = presetFileName(copy);
    const std::string base = fileName.substr(0, fileName.size() - 5);
    fs::path candidate = folder / fileName;
    for (int i = 2;; ++i) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(candidate, error);
        if (error || !fs::exists(status)) return candidate;
        if (fs::is_regular_file(status)) {
            Sound existing;
            if (readPresetFile(candidate, existing) ? existing.engine == copy.engine
                                                    : fs::file_size(candidate, error) == 0 && !error) {
                return candidate;
            }
        }
        candidate = folder / (base + " " + std::to_string(i) + ".json");
    }
}

// Through a temporary file and a rename: a full disk or a kill leaves the
// preset that was there, or none, never an empty or cut one. False with why.
bool writeText(const fs::path& path, const std::string& text, std::chrono::milliseconds wait, std::string& why) {
    if (!model::isFreeOrRegularFile(path)) {
        why = path.string() + " is not a file";
        return false;
    }
    return model::replaceFileWithText(path.string(), text, &why, wait);
}

bool endsWithNumber(const std::string& name, std::size_t& space) {
    space = name.rfind(' ');
    if (space == std::string::npos || space + 1 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<long>(space) + 1, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<Sound> loadUserSounds(const std::string& folder) {
    std::vector<Sound> sounds;
    if (!isDirectory(folder)) return sounds;
    const fs::path root(folder);
    for (const fs::path& path : presetFilesUnder(root)) {
        Sound sound;
        if (!readPresetFile(path, sound)) continue;
        const fs::path relative = path.lexically_relative(root);
        if (std::distance(relative.begin(), relative.end()) > 1) {
            sound.addTag(relative.begin()->string());
        }
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

void reloadUserSounds(SoundLibrary& library, const std::string& folder) {
    library.clearUserSounds();
    for (Sound& sound : loadUserSounds(folder)) library.addUserSound(std::move(sound));
    library.rebuild();
}

std::string presetFileName(const Sound& sound) { return presetFileName(sound.name); }

std::string presetFileName(const std::string& name) {
    std::string base = name;
    for (char& c : base) {
        if (forbiddenInFileName(static_cast<unsigned char>(c))) c = '_';
    }
    const std::size_t dots = base.find_first_not_of('.');
    if (dots == std::string::npos) {
        base = "_";
    } else if (dots > 0) {
        base.replace(0, dots, "_");
    }
    return base + ".json";
}

Sound nameForLibrary(const SoundLibrary& library, const Sound& sound) {
    Sound named = sound;
    named.name = library.userName(named);
    return named;
}

KeepResult writeUserPreset(const std::string& folder, const Sound& named, std::chrono::milliseconds wait) {
    KeepResult written;
    if (!folder.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows as a failed write
        fs::create_directories(folder, ignored);
        std::string why;
        if (!writeText(chooseSavePath(folder, named), soundPresetText(named), wait, why)) {
            written.error = "could not write into " + folder + (why.empty() ? std::string() : " (" + why + ")");
            return written;
        }
    }
    written.ok = true;
    return written;
}

SavedSound storeUserSound(SoundLibrary& library, const Sound& sound) {
    SavedSound saved;
    saved.stored = library.addUserSound(sound);
    saved.result.ok = true;
    saved.result.name = saved.stored.name;
    return saved;
}

SavedSound saveUserSound(SoundLibrary& library, const std::string& folder, const Sound& sound) {
    SavedSound saved;
    saved.result = writeUserPreset(folder, nameForLibrary(library, sound));
    if (!saved.result.ok) return saved;
    return storeUserSound(library, sound);
}

std::optional<Sound> userSoundAt(const SoundLibrary& library, int index) {
    const int u = index - library.factoryCount();
    if (u < 0 || u >= library.userCount()) return std::nullopt;
    return library.userSounds()[u];
}

void removeUserPresetFiles(const std::string& folder, const Sound& target) {
    if (!isDirectory(folder)) return;
    for (const fs::path& path : presetFilesUnder(folder)) {
        Sound file;
        if (!readPresetFile(path, file) || file.engine != target.engine) continue;
        if (file.name == target.name || file.name + " (user)" == target.name) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
}

bool deleteUserSound(SoundLibrary& library, const std::string& folder, int index) {
    const std::optional<Sound> target = userSoundAt(library, index);
    if (!target) return false;
    removeUserPresetFiles(folder, *target);
    library.removeUserSound(index - library.factoryCount());
    return true;
}

std::string keepPresetName(const std::string& name, const std::vector<Sound>& sounds,
                           const std::vector<std::string>& pending) {
    std::string base = name.empty() ? "Preset" : name;
    std::size_t space = 0;
    if (endsWithNumber(base, space)) base.erase(space);
    // A pending name's file is not on the disk yet, where the save's own
    // look would find it: two names of one file would make one preset.
    const auto taken = [&](const std::string& candidate) {
        const std::string file = presetFileName(candidate);
        return std::any_of(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == candidate; }) ||
               std::any_of(pending.begin(), pending.end(),
                           [&](const std::string& p) { return presetFileName(p) == file; });
    };
    std::string kept = base;
    for (int i = 2; taken(kept); ++i) kept = base + " " + std::to_string(i);
    return kept;
}

bool readImportedPreset(const std::string& text, Sound& sound, KeepResult& refusal) {
    std::string reason;
    if (!readSoundPreset(text, sound, &reason)) {
        refusal = {};
        refusal.error = reason.empty() ? "not an Lyrane 8 preset" : reason;
        return false;
    }
    if (sound.name.empty()) sound.name = "Imported";
    return true;
}

}  // namespace lr8::files
