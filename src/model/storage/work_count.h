#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace lr8::model {

// How new a copy of the musician's work is. The session in the storage file
// and the recovery copy are written side by side, each on a thread of its
// own, so either may hold the newer work when a run ends; each carries the
// count of the capture it was last written from, and the next start takes
// the copy with the larger. Counts go up with every capture of the work
// (captures are made under the model lock, so their order is the work's),
// and on from the largest found at start. Copies of older versions count
// none: 0, older than any that counts.
class WorkCount {
public:
    // Any thread: the count of a capture made now, larger than every count
    // taken or seen before.
    std::uint64_t take() { return last.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Any thread: counts taken from now on are larger than `seen`.
    void atLeast(std::uint64_t seen) {
        std::uint64_t now = last.load(std::memory_order_relaxed);
        while (now < seen && !last.compare_exchange_weak(now, seen, std::memory_order_relaxed)) {
        }
    }

private:
    std::atomic<std::uint64_t> last{0};
};

// The storage file's key for the count of the session it holds.
inline constexpr const char* kSessionCountKey = "v3-bench:lyrane8.sessionCount";

// A count as it is written: decimal digits.
std::string countText(std::uint64_t count);
// A count read back: nothing unless the text is decimal digits alone.
std::optional<std::uint64_t> countFrom(const std::string& text);

}  // namespace lr8::model
