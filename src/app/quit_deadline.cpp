#include "app/quit_deadline.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "session/runtime/quit_budget.h"

namespace lr8::app::quit_deadline {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "written in a signal handler");
std::atomic<bool> enabled{false};
// When the bound under way began, in ns of the monotonic clock (the steady
// clock's); 0 while none runs. Set by arm, which a signal handler may call.
std::atomic<std::int64_t> armedAtNs{0};

char filesToRemove[kMostFiles][PATH_MAX];
std::atomic<int> fileCount{0};

// The writes under way: a slot is taken by a compare-exchange from free,
// filled, then published; the handler reads only published ones.
enum WriteSlot : int { kFree = 0, kFilling = 1, kUnderWay = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
std::atomic<int> writeState[kMostWrites]{};
char writeText[kMostWrites][kWriteTextBytes];

void writeAll(const char* text, std::size_t length) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, length);
}

constexpr unsigned kBoundSeconds =
    static_cast<unsigned>(std::chrono::ceil<std::chrono::seconds>(quit_budget::kBound).count());

std::int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

extern "C" void endTheQuit(int) {
    // In the order given: a place's pipe before its lock, as a copy that
    // ends as it should removes them.
    const int count = fileCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) ::unlink(filesToRemove[i]);
    // A pipe nobody reads must not hold the end either.
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    if (flags >= 0) ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    writeAll(kEndedLine, sizeof kEndedLine - 1);
    for (int i = 0; i < kMostWrites; ++i) {
        if (writeState[i].load(std::memory_order_acquire) != kUnderWay) continue;
        writeAll(kNotKnownWritten, sizeof kNotKnownWritten - 1);
        writeAll(writeText[i], ::strlen(writeText[i]));
        writeAll("\n", 1);
    }
    ::_exit(1);
}

}  // namespace

void enable() {
    struct sigaction action {};
    action.sa_handler = endTheQuit;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, nullptr) == 0) enabled.store(true);
}

void removeAtTheEnd(const std::string& path) {
    const int count = fileCount.load();
    if (count >= kMostFiles || path.size() >= PATH_MAX) return;
    std::memcpy(filesToRemove[count], path.c_str(), path.size() + 1);
    fileCount.store(count + 1, std::memory_order_release);
}

int writeBegins(const std::string& what) {
    for (int i = 0; i < kMostWrites; ++i) {
        int free = kFree;
        if (!writeState[i].compare_exchange_strong(free, kFilling)) continue;
        const std::size_t length = std::min(what.size(), kWriteTextBytes - 1);
        std::memcpy(writeText[i], what.data(), length);
        writeText[i][length] = '\0';
        writeState[i].store(kUnderWay, std::memory_order_release);
        return i;
    }
    return -1;
}

void writeEnded(int slot) {
    if (slot >= 0 && slot < kMostWrites) writeState[slot].store(kFree, std::memory_order_release);
}

void forgetFiles() { fileCount.store(0, std::memory_order_release); }

void arm() {
    std::int64_t none = 0;
    if (!enabled.load() || !armedAtNs.compare_exchange_strong(none, monotonicNs())) return;
    ::alarm(kBoundSeconds);
}

std::optional<std::chrono::steady_clock::time_point> began() {
    const std::int64_t at = armedAtNs.load();
    if (at == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at));
}

void disarm() {
    if (!enabled.load()) return;
    ::alarm(0);
    armedAtNs.store(0);
}

}  // namespace lr8::app::quit_deadline
