#pragma once

#include <atomic>

namespace lr8::gui {

// Set once by the self-test when it starts, never reset. Views that would
// otherwise open something asynchronously open it at once while it is set, so
// the next scripted step finds it. Message thread writes, any thread reads.
extern std::atomic<bool> selfTestRunning;

}  // namespace lr8::gui
