#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include <juce_events/juce_events.h>

namespace lr8::app {

namespace {
constexpr std::array<int, 3> kQuitSignals{SIGINT, SIGTERM, SIGHUP};

// The write end for the handler; -1 while no QuitSignals exists.
volatile std::sig_atomic_t signalWriteFd = -1;

extern "C" void requestQuit(int signal) {
    const int fd = signalWriteFd;
    if (fd < 0) return;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a request; nothing else can be done here.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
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
    for (const int signal : kQuitSignals) handle(signal, requestQuit);
}

QuitSignals::~QuitSignals() {
    for (const int signal : kQuitSignals) handle(signal, SIG_DFL);
    if (readFd < 0) return;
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
