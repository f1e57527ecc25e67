#pragma once

#include <algorithm>
#include <chrono>

namespace lr8::test {

// How long a wait on the display sleeps before it looks again, after waiting
// `waited`. A look walks the window tree: dozens of round trips to the X
// server, each a switch of task for the test and the server, which on two
// busy cores cost more than the program itself. So a wait looks every 50 ms
// at first, for the tests that see how soon something shows, and then ever
// less often, a tenth of the time waited, up to 200 ms: the moment a wait
// sees is late by at most a tenth, or 200 ms.
inline std::chrono::milliseconds pollPause(std::chrono::steady_clock::duration waited) {
    const auto tenth = std::chrono::duration_cast<std::chrono::milliseconds>(waited / 10);
    return std::clamp(tenth, std::chrono::milliseconds(50), std::chrono::milliseconds(200));
}

}  // namespace lr8::test
