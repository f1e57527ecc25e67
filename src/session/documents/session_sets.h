#pragma once

#include "json/value.h"
#include "session/slot_sets.h"

namespace lr8::app {

// A slot's "sets" object.
json::Value setsValue(const SlotSets& sets);

}  // namespace lr8::app
