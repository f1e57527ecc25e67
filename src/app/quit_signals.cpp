#include "app/quit_signals.h"

#include <csignal>

namespace lr8::app {

namespace {
volatile std::sig_atomic_t quitRequested = 0;

extern "C" void requestQuit(int) { quitRequested = 1; }

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}
}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : onQuit(std::move(quit)) {
    quitRequested = 0;
    handle(SIGINT, requestQuit);
    handle(SIGTERM, requestQuit);
    startTimer(kPollMs);
}

QuitSignals::~QuitSignals() {
    stopTimer();
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
}

void QuitSignals::timerCallback() {
    if (quitRequested == 0) return;
    quitRequested = 0;
    if (onQuit) onQuit();
}

}  // namespace lr8::app
