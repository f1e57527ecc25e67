#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/sound/sound.h"

namespace lr8::files {

// Preset files larger than this are refused without being read.
inline constexpr std::uintmax_t kMaxPresetFileBytes = 16u * 1024u * 1024u;

// Every regular file with the extension ".json" (case-sensitive) under folder,
// sub-folders included, in ascending path order. Symbolic links are neither
// followed nor listed, so the walk never leaves the folder; an error while
// walking ends the walk and keeps what was found.
std::vector<std::filesystem::path> presetFilesUnder(const std::filesystem::path& folder);

// Reads a preset file's text whole, refusing one larger than
// kMaxPresetFileBytes; false with the reason in error (when given).
bool readPresetText(const std::filesystem::path& path, std::string& text, std::string* error = nullptr);

// Reads a preset file whole (refusing one larger than kMaxPresetFileBytes);
// false with the reason in error (when given) when it cannot be read or is
// not a preset, leaving sound untouched.
bool readPresetFile(const std::filesystem::path& path, Sound& sound,
                    std::string* error = nullptr);

}  // namespace lr8::files
