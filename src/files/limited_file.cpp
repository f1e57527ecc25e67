/*
 * Reads files in pieces under a size limit; readFileText turns the outcome into a message.
 */
#include "files/limited_file.h"

#include <fstream>
#include <system_error>

#include "model/storage/regular_file.h"

namespace lr8::files {

FileRead readLimitedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text) {
    if (!model::isRegularFile(path)) return FileRead::Unreadable;
    std::error_code sizeError;
    // A failed size query returns the largest value, which would look too large; the sizeError
    // test lets the read decide instead.
    if (std::filesystem::file_size(path, sizeError) > maxBytes && !sizeError) return FileRead::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Unreadable;
    text.clear();
    char piece[65536];
    // The last, shorter piece makes read fail but still has a count, so gcount keeps it from being
    // lost.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) return FileRead::TooLarge;
    }
    return in.bad() ? FileRead::Unreadable : FileRead::Ok;
}

bool readFileText(const std::filesystem::path& path, std::uintmax_t maxBytes, const std::string& tooLarge,
                  std::string& text, std::string& error) {
    switch (readLimitedFile(path, maxBytes, text)) {
        case FileRead::Ok: return true;
        case FileRead::TooLarge: error = tooLarge; break;
        case FileRead::Unreadable: error = "the file could not be read"; break;
    }
    // A read stopped midway leaves its first pieces in text.
    text.clear();
    return false;
}

}  // namespace lr8::files
