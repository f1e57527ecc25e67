#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lr8::resources {

// A data file compiled into the program (see lr8_embed_files).
struct EmbeddedFile {
    const char* name;  // file name without its last extension
    const unsigned char* bytes;
    std::size_t size;
};

// Every embedded file, in the order the build listed them. Any thread.
std::span<const EmbeddedFile> embeddedFiles();

// The bytes of the file with exactly this name, or an empty view. Any thread.
std::string_view embeddedFile(std::string_view name);

}  // namespace lr8::resources
