#pragma once

#include <csignal>
#include <cstdint>

#include <sys/resource.h>

namespace lr8::test {

// A disk that fills up, for this process, while the object lives: no file
// may grow past `room` bytes (the soft file size limit), so a write there
// fails part-way (EFBIG) as one on a full disk does (ENOSPC), after as many
// bytes as fit. Its signal is ignored meanwhile, so the write only fails.
// Every thread of the process meets the same limit: a test uses it where no
// other thread of its own writes files.
class FullDisk {
public:
    explicit FullDisk(std::uintmax_t room) {
        ::getrlimit(RLIMIT_FSIZE, &before);
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        full.rlim_cur = static_cast<rlim_t>(room);
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousSignal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before{};
    void (*previousSignal)(int) = SIG_DFL;
};

}  // namespace lr8::test
