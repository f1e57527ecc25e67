#include "model/storage/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace lr8::model {

bool writeFileDurably(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const char* p = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // EINVAL: a special file that has nothing to flush.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

namespace {

bool failed(const std::string& temporary, std::string* why) {
    if (why != nullptr) *why = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

bool replaceFileWithText(const std::string& path, const std::string& text, std::string* why) {
    const std::string temporary = path + ".tmp";
    if (!writeFileDurably(temporary, text)) return failed(temporary, why);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return failed(temporary, why);
    return true;
}

}  // namespace lr8::model
