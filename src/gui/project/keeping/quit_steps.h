#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace lr8::app {
class RuntimeHost;
}

namespace lr8::gui {

// The program's one quit, step by step: the page's quit (ProjectFiles: the
// window's close, its question, a signal) and a quit with no page to ask
// (a signal or the desktop's request before the page is up, or after it
// went) take the same steps, written once here and in the program's
// `begins`, `stays` and `ends`. Message thread.
struct QuitSteps {
    // What the program does at each turn (each may be empty): `begins` as a
    // quit begins (a later start waits for this copy to go), `stays` when
    // the musician calls the quit off (later starts are answered again),
    // `ends` when the program is to end now.
    std::function<void()> begins;
    std::function<void()> stays;
    std::function<void()> ends;

    // A quit begins: its bound runs on `core` (from `began`, when a signal's
    // handler saw it first, else now, unless it runs already; none without
    // a core), then `begins`.
    void begin(app::RuntimeHost* core, std::optional<std::chrono::steady_clock::time_point> began) const;
    void stay() const;
    void end() const;
    // A quit with nobody to ask: it begins and ends at once.
    void atOnce(app::RuntimeHost* core, std::optional<std::chrono::steady_clock::time_point> began) const;
};

}  // namespace lr8::gui
