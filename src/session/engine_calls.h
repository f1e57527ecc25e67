#pragma once

#include "mix/engine_io.h"

// The engine calls of the application object with their kinds spelled out.
namespace lr8::app {

inline void automateGain(EngineIo& io, AutomationTarget target, int index, AutomationKind kind, double value,
                         double time, double timeConstant) {
    io.automate(static_cast<int>(target), index, static_cast<int>(kind), value, time, timeConstant);
}

inline void setEcho(EngineIo& io, EchoSetting setting, double value) {
    io.setEcho(static_cast<int>(setting), value);
}

inline void sendSlotEvent(EngineIo& io, int slot, synths::SlotEventType type, int key, double value, double time) {
    io.sendEvent(slot, SlotEvent{type, key, value, time});
}

}  // namespace lr8::app
