#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

enum class FileRead : int { Ok = 0, TooLarge = 1, Unreadable = 2 };

// Reads a whole file into text unless it is larger than maxBytes: the size is
// checked before reading and again while reading, so a file that grows
// meanwhile still stops at the limit.
FileRead readLimitedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text);

}  // namespace lr8::files
