#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

// Project files larger than this are refused without being read whole. The
// parsed tree takes about fifty times the text's size, and a loaded project is
// copied once more when saved: at 16 MB of the smallest values, loading and
// saving stay under 2 GB.
inline constexpr std::uintmax_t kMaxProjectFileBytes = 16u * 1024u * 1024u;

// The text of a project file for readProjectText / Lyrane::loadProjectText.
// False with the reason in error when the file is larger than 16 MB or cannot
// be read; text is then left empty.
bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace lr8::files
