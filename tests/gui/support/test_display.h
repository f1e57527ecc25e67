#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace lr8::test {

// A connection to the test's virtual display, or null when there is none.
// A busy display now and then refuses a connection at once, so a refusal is
// tried again, for 5 s in all, before it counts as no display.
inline Display* connectToTestDisplay() {
    constexpr int kAttempts = 50;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

}  // namespace lr8::test
