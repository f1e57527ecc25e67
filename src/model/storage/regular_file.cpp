/*
 * Asks the file system what is at a path, with links followed, and answers false on an error
 * instead of throwing.
 */
#include "model/storage/regular_file.h"

#include <system_error>

namespace lr8::model {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool isFreeOrRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing path can set `error` too, so it is tested first.
    if (status.type() == std::filesystem::file_type::not_found) return true;
    return !error && std::filesystem::is_regular_file(status);
}

}  // namespace lr8::model
