/*
 * Bounds a quit with the process's SIGALRM timer: enable installs the handler, arm starts the
 * alarm and disarm cancels it, and the latter two do nothing until enable has succeeded. If the
 * alarm fires, the handler writes one fixed line and exits with status 1.
 */
#include "session/runtime/quit_deadline.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "session/runtime/session_saver.h"

namespace lr8::app::quit_deadline {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
std::atomic<bool> enabled{false};
std::atomic<bool> armed{false};

// Rounded up to the whole seconds that alarm takes, so the guard is not set shorter than the wait
// it backs.
constexpr unsigned kBoundSeconds =
    static_cast<unsigned>(std::chrono::ceil<std::chrono::seconds>(SessionSaver::kQuitWait).count());

extern "C" void endTheQuit(int) {
    // A pipe nobody reads must not hold the end either.
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    if (flags >= 0) ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kEndedLine, sizeof kEndedLine - 1);
    ::_exit(1);
}

}  // namespace

void enable() {
    struct sigaction action {};
    action.sa_handler = endTheQuit;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, nullptr) == 0) enabled.store(true);
}

void arm() {
    // The exchange lets only the first call start the alarm; a repeated one would restart the
    // countdown and push the end back.
    if (!enabled.load() || armed.exchange(true)) return;
    ::alarm(kBoundSeconds);
}

void disarm() {
    if (!enabled.load()) return;
    ::alarm(0);
    armed.store(false);
}

}  // namespace lr8::app::quit_deadline
