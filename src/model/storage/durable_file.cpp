/*
 * Writes text to a file and flushes it before reporting success, or replaces a file by writing a
 * temporary and renaming it over the path. The rename is atomic on POSIX, so whoever opens the
 * path finds the old file or the new one. replaceFileThrough first takes a turn for the path and
 * goes no further without it.
 */
#include "model/storage/durable_file.h"

#include "model/storage/stored_copy.h"
#include "model/storage/temporary_path.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace lr8::model {

bool writeFileDurably(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const char* p = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write may take less than it was offered, so the loop goes on with the rest; a result
        // of 0 counts as failure, or the loop might never end.
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // EINVAL: a special file that has nothing to flush.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    // Runs after a failure as well, so the descriptor is not leaked; an error on closing also
    // fails the write.
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool replaceFileWithText(const std::string& path, std::string_view text, std::string* why,
                         std::chrono::milliseconds wait) {
    return replaceFileThrough(
        path, [text](const std::string& temporary) { return writeFileDurably(temporary, text); }, why, wait);
}

bool replaceFileThrough(const std::string& path, const WriteTemporary& writeTemporary, std::string* why,
                        std::chrono::milliseconds wait) {
    // Held to the rename: a temporary removed or put in place is this write's own.
    const std::optional<WriteTurn> turn = WriteTurn::take(path, wait, why);
    if (!turn) return false;
    const std::string temporary = temporaryPathOf(path);
    if (!writeTemporary(temporary)) return failedRemoving(temporary, why);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return failedRemoving(temporary, why);
    return true;
}

}  // namespace lr8::model
