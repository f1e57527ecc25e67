#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lr8::test {

// Makes a FIFO (named pipe) at path; false when the system refuses.
inline bool makeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs call on its own thread and says whether it returned within a few
// seconds. A call stuck on the FIFO at fifoPath (opening it waits for the
// other end) is set free by opening both ends and reading what it writes, so
// that the test fails instead of hanging.
template <typename Call> bool returnsWithoutBlocking(const std::filesystem::path& fifoPath, Call&& call) {
    std::future<void> done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int reader = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);  // a stuck reader now sees the end
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (reader < 0) continue;
        char drained[4096];
        [[maybe_unused]] const ssize_t read = ::read(reader, drained, sizeof drained);  // -1 until it writes
    }
    if (reader >= 0) ::close(reader);
    return false;
}

// Reads what is written into the FIFO, without waiting, until `done` holds,
// for 20 s at most (a disk that answers again); true when it came to hold.
template <typename Done> bool drainUntil(const std::string& fifo, Done done) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < end) {
        char bytes[4096];
        while (::read(reader, bytes, sizeof bytes) > 0) {
        }
        held = done();
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(reader);
    return held;
}

}  // namespace lr8::test
