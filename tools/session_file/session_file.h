#pragma once

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "files/silent_io.h"
#include "json/value.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"

namespace lr8::tools {

// Writes the storage file at `path` with a session a tool shapes: a headless
// application object on a silent engine (its random source a fixed golden
// ratio walk), `shape` called with it under its lock, the session stored and
// the file saved. Returns a tool's exit status: 0, or 1 after saying on
// standard error why the file was not saved.
template <class Shape>
int writeSessionFile(const char* path, Shape&& shape) {
    model::KeyValueStorage storage(path);
    app::SilentIo io;
    app::TimerQueue timers;
    app::Lyrane lyrane(&io, &timers, &storage, nullptr, [step = 0.0]() mutable {
        step = std::fmod(step + 0.6180339887, 1.0);
        return step;
    });
    {
        const std::lock_guard<app::ModelLock> lock(lyrane.lock);
        shape(lyrane);
        storage.set(app::Lyrane::settingKey(app::Lyrane::kSessionName), json::stringifyJson(lyrane.sessionValue(), 0));
    }
    std::string why;
    if (!storage.save(&why)) {
        std::fprintf(stderr, "%s: %s\n", path, why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace lr8::tools
