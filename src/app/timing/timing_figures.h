#pragma once

#include <optional>

#include "app/audio/engine_host.h"
#include "app/timing/timing_line.h"
#include "gui/dirty_hooks.h"

namespace lr8::app {

class RuntimeHost;

// Takes the figures of the second just past from their owners, resetting
// those that count per second; nothing without an engine or a runtime host.
// Any thread: every figure is an atomic, the transport state the hooks'
// mirror of it.
std::optional<TimingFigures> takeTimingFigures(EngineHost& engineHost, RuntimeHost* core,
                                               const gui::DirtyHooks& hooks);

}  // namespace lr8::app
