#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lr8::test {

// A disk the test holds: a write waits at the gate until the test opens it,
// and what each write records is kept in the order written. A refused write
// says what a full disk says.
template <typename Record>
class HeldDisk {
public:
    std::function<std::optional<std::string>()> write(Record record, bool refused = false) {
        return [this, record, refused]() -> std::optional<std::string> {
            std::unique_lock<std::mutex> guard(mutex);
            ++arrived;
            changed.notify_all();
            changed.wait(guard, [this] { return open; });
            written.push_back(record);
            if (refused) return "No space left on device";
            return std::nullopt;
        };
    }
    // Waits, within a generous limit, until `count` writes came to the gate.
    bool cameToTheGate(int count) {
        std::unique_lock<std::mutex> guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return arrived >= count; });
    }
    // How many writes came to the gate so far, without waiting.
    int cameSoFar() {
        const std::lock_guard<std::mutex> guard(mutex);
        return arrived;
    }
    void openTheGate() {
        const std::lock_guard<std::mutex> guard(mutex);
        open = true;
        changed.notify_all();
    }
    std::vector<Record> writtenSoFar() {
        const std::lock_guard<std::mutex> guard(mutex);
        return written;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int arrived = 0;
    std::vector<Record> written;
};

}  // namespace lr8::test
