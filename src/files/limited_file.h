#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

enum class FileRead : int { Ok = 0, TooLarge = 1, Unreadable = 2 };

// Reads a whole file into text unless it is larger than maxBytes: the size is
// checked before reading and again while reading, so a file that grows
// meanwhile still stops at the limit. Anything but a regular file (a folder, a
// FIFO, a device) is unreadable and never opened.
FileRead readLimitedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text);

// readLimitedFile with a reader's messages: `tooLarge` for a file over the
// limit, "the file could not be read" for one that cannot be read. On failure
// text is empty.
bool readFileText(const std::filesystem::path& path, std::uintmax_t maxBytes, const std::string& tooLarge,
                  std::string& text, std::string& error);

}  // namespace lr8::files
