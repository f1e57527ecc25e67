#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "session/runtime/runtime_host.h"

namespace lr8::test {

// The storage file's keep as a quit makes it (the window's keep looks the
// same way): the session handed over, then a look now and then at how its
// write went, until it is written or counts as not finished in time.
// Nothing when it was written, else why not.
inline std::optional<std::string> keptAsAQuitLooks(app::RuntimeHost& host) {
    host.keepSoon();
    app::HandOverThread::Progress kept;
    while (!(kept = host.keeping()).written) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return kept.trouble;
}

}  // namespace lr8::test
