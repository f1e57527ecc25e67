#include "app/pipe_signal.h"

#include <csignal>

namespace lr8::app {

namespace {

void noticeNothing(int) {}

}  // namespace

void survivePipesWithoutReader() {
    struct sigaction action {};
    action.sa_handler = noticeNothing;
    sigemptyset(&action.sa_mask);
    // A write or wait the signal meets goes on as if it never came.
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace lr8::app
