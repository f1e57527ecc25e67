#pragma once

#include <functional>
#include <memory>

#include "files/silent_io.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"

namespace lr8::app {

// A throw-away application object in the factory state: a silent engine, a
// timer queue that never runs and a storage without a file, so nothing the
// user stored reaches it. New and CLEAR copy from it.
struct DefaultLyrane {
    explicit DefaultLyrane(std::function<double()> random)
        : app(std::make_unique<Lyrane>(&io, &timers, &storage, nullptr, std::move(random))) {}

    SilentIo io;
    TimerQueue timers;
    model::KeyValueStorage storage{""};
    std::unique_ptr<Lyrane> app;
};

}  // namespace lr8::app
