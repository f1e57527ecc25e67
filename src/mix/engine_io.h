#pragma once

#include <functional>

#include "mix/drums/drum_records.h"
#include "synths/slot/slot_event.h"

namespace lr8::synths {
class SlotSynth;
}

namespace lr8::app {

using mix::DrumChip;
using mix::DrumLaneMix;
using mix::DrumVoice;
using synths::SlotEvent;

// Which gain node EngineIo::automate moves.
enum class AutomationTarget : int {
    SlotOut = 0,  // the slot's out gain (index: slot)
    SlotBus = 1,  // the slot's bus gain (index: slot)
    InstrumentMaster = 2,
    DrumBus = 3,
    DrumSend = 4,  // a drum lane's echo send (index: lane)
};

// How EngineIo::automate moves the gain.
enum class AutomationKind : int {
    SetNow = 0,
    SetValueAtTime = 1,
    SetTargetAtTime = 2,
    LinearRamp = 3,
    Cancel = 4,
};

// The echo setting EngineIo::setEcho changes.
enum class EchoSetting : int {
    Div = 0,
    Fb = 1,
    Tone = 2,
    Wow = 3,
    Wet = 4,
    Resync = 5,   // re-times the delay to the tempo; no value
    Reapply = 6,  // applies the stored settings again; no value
};

// The one interface through which the application object drives sound.
// Every time is engine time in seconds (see currentTime). Callers hold the
// application object's mutex, so operations never overlap one another; the
// audio thread never calls this interface.
class EngineIo {
public:
    virtual ~EngineIo() = default;

    // Engine time: frames rendered / sample rate.
    virtual double currentTime() = 0;
    virtual double sampleRate() = 0;
    virtual void sendEvent(int slot, const SlotEvent& event) = 0;
    // The slot's instrument host, or null (slot out of range, nothing bound).
    virtual synths::SlotSynth* slotSynth(int slot) = 0;
    // Moves a gain: target and index pick the node, kind the automation call.
    virtual void automate(AutomationTarget target, int index, AutomationKind kind, double value, double time,
                          double timeConstant) = 0;
    virtual void setEcho(EchoSetting setting, double value) = 0;
    virtual void triggerDrum(int lane, double time, double velocity) = 0;
    virtual void setDrumLane(int lane, const DrumLaneMix& mix) = 0;
    virtual void setDrumVoice(int lane, const DrumVoice& voice) = 0;
    virtual void setDrumChip(const DrumChip& chip) = 0;
    // Wakes or puts to sleep a slot's rendering.
    virtual void setSlotActive(int slot, bool on) = 0;
    // Periodic housekeeping; now is the caller's clock in seconds.
    virtual void update(double now) = 0;
    // False for the do-nothing implementations.
    virtual bool isLive() = 0;
    // Engine time of the last event sent to the slot.
    virtual double lastEventTime(int slot) = 0;
    // Seconds from the moment the engine time passes a frame to the moment
    // the output device plays it, as the device reports it; 0 when unknown.
    virtual double outputLatency() = 0;

    // Installed by the application object; called with the slot index, on the
    // caller's thread and before the event is queued, when an event reaches a
    // slot whose rendering is asleep.
    std::function<void(int)> onSlotWake;
};

}  // namespace lr8::app
