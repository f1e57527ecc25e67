#pragma once

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/random.h"
#include "session/runtime/timer_queue.h"
#include "support/recording_engine_io.h"
#include "support/recording_ui_hooks.h"

namespace lr8::test {

// Shared by the session tests, whose files are compiled in batches: one
// definition each, so no two files of a batch define them twice.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr int kLead = 2;  // the LEAD slot's index

// A headless application object for session tests: an in-memory store that a
// test may fill before construction, a recording engine on the queue's clock,
// recording hooks and a seeded random source.
struct HeadlessLyrane {
    explicit HeadlessLyrane(std::initializer_list<std::pair<std::string, std::string>> settings = {}) {
        for (const auto& [key, text] : settings) storage.set(app::Lyrane::settingKey(key), text);
        app = std::make_unique<app::Lyrane>(&io, &queue, &storage, &hooks,
                                            makeRandomFunction(std::make_shared<Random>(0, 0)));
    }

    std::optional<std::string> stored(const std::string& key) const {
        return storage.get(app::Lyrane::settingKey(key));
    }

    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    RecordingEngineIo io{&queue};
    RecordingUiHooks hooks;
    std::unique_ptr<app::Lyrane> app;
};

}  // namespace lr8::test
