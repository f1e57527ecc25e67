#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <juce_events/juce_events.h>

#include "app/quit_deadline.h"

namespace lr8::app {

namespace {
// The write end for the handler; -1 while no QuitSignals exists.
volatile std::sig_atomic_t signalWriteFd = -1;

// By QuitSignals::kSignals' order; all false unless noteIgnoredAtStart ran.
std::array<bool, QuitSignals::kSignals.size()> ignoredAtStart{};

extern "C" void requestQuit(int signal) {
    // The thread the signal interrupted may be about to read errno.
    const int interruptedErrno = errno;
    if (const int fd = signalWriteFd; fd >= 0) {
        // The quit's bound runs from the signal, whatever holds the message
        // loop; armed first, so that the loop reads when it began.
        quit_deadline::arm();
        const char byte = static_cast<char>(signal);
        // A full pipe already holds a request; nothing else can be done here.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = interruptedErrno;
}

bool ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}
}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> quit) : onQuit(std::move(quit)) {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    readFd = ends[0];
    signalWriteFd = ends[1];
    juce::LinuxEventLoop::registerFdCallback(readFd, [this](int fd) {
        char bytes[16];
        int signal = 0;
        for (ssize_t n; (n = ::read(fd, bytes, sizeof bytes)) > 0;) signal = bytes[n - 1];
        if (onQuit && signal != 0) onQuit(signal);
    });
    struct sigaction handler {};
    handler.sa_handler = requestQuit;
    sigemptyset(&handler.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &before[i]);
        sigaction(kSignals[i], ignoredAtStart[i] || ignored(before[i]) ? &ignore : &handler, nullptr);
    }
}

void QuitSignals::noteIgnoredAtStart() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction atStart {};
        sigaction(kSignals[i], nullptr, &atStart);
        ignoredAtStart[i] = ignored(atStart);
    }
}

QuitSignals::~QuitSignals() {
    if (readFd < 0) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &before[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(readFd);
    const int writeFd = signalWriteFd;
    signalWriteFd = -1;
    ::close(writeFd);
    ::close(readFd);
}

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace lr8::app
