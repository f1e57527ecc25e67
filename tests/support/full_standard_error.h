#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace lr8::test {

// Standard error as a pipe nobody reads, full to the brim, for as long as it
// lives (as a program's is when whoever started it stops reading); the one
// from before comes back after. Writes to it wait, as they would there.
class FullStandardError {
public:
    FullStandardError() {
        kept = ::dup(STDERR_FILENO);
        if (kept < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return;
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, kFiller);
        while (::write(ends[1], filler.data(), filler.size()) > 0) {
        }
        while (::write(ends[1], &kFiller, 1) > 0) {
        }
        ::fcntl(ends[1], F_SETFL, 0);
        full = ::dup2(ends[1], STDERR_FILENO) == STDERR_FILENO;
    }

    ~FullStandardError() {
        drain();  // a writer still waiting goes on, and never meets a closed pipe
        if (kept >= 0) ::dup2(kept, STDERR_FILENO);
        for (const int fd : {kept, ends[0], ends[1]})
            if (fd >= 0) ::close(fd);
    }

    FullStandardError(const FullStandardError&) = delete;
    FullStandardError& operator=(const FullStandardError&) = delete;

    // Whether standard error is the full pipe now.
    bool ready() const { return full; }

    // Reads all the pipe holds; what was written into it, without the filler.
    std::string drain() {
        std::string said;
        char bytes[4096];
        for (ssize_t n; ends[0] >= 0 && (n = ::read(ends[0], bytes, sizeof bytes)) > 0;)
            for (ssize_t i = 0; i < n; ++i)
                if (bytes[i] != kFiller) said += bytes[i];
        return said;
    }

private:
    static constexpr char kFiller = '\x01';
    int kept = -1;
    int ends[2] = {-1, -1};
    bool full = false;
};

}  // namespace lr8::test
