#pragma once

#include "mix/null_io.h"

namespace lr8::app {

// A frozen engine: its clock stands at 0, so nothing an application object
// schedules on it ever becomes due through the engine. Used for the default
// project document and for new and cleared sessions.
class SilentIo : public NullIo {};

}  // namespace lr8::app
