#pragma once

#include <string>

namespace lr8::app {

struct Param;

// How the application object tells the user interface about changes it made
// itself. Called synchronously on whatever thread runs the operation, always
// with the object's lock held: an implementation must be cheap, must not
// block and must never call back into the object. Every notification does
// nothing here, so a headless object can use this class as it is.
class UiHooks {
public:
    virtual ~UiHooks() = default;

    virtual void changed() {}
    virtual void sequenceChanged() {}
    virtual void stepAdvanced() {}
    virtual void loopWindowChanged() {}
    virtual void seqParamChanged() {}
    virtual void chainChanged() {}
    virtual void selectionChanged() {}
    virtual void transportTicked() {}
    virtual void selectedStepChanged() {}
    virtual void transportOptionsChanged() {}
    virtual void drumPatternChanged() {}
    // The drum step just played (0-based); -1 on stop and rewind.
    virtual void drumStepPlayed(int /*step*/) {}
    virtual void lanesChanged() {}
    // firstValue: a recorded move wrote the lane's first value in its pattern.
    virtual void laneValuesChanged(const std::string& /*paramId*/, bool /*firstValue*/) {}
    virtual void playheadMoved() {}
    virtual void notesChanged() {}
    virtual void mixChanged() {}
    virtual void paramChanged(Param* /*param*/) {}
    // (-1, false) 320 ms after the last release.
    virtual void noteShown(int /*note*/, bool /*on*/) {}
    virtual void keyHeld(int /*note*/, bool /*down*/) {}
    virtual void allKeysReleased() {}
    virtual void playingChanged(bool /*playing*/) {}
    virtual void drumVoicesChanged() {}
    virtual void slotSoundChanged(int /*slot*/) {}
    // The storage file could not be written, for the system's reason; sent
    // once per failing streak. The data stays in memory and is written again
    // on the next round.
    virtual void storageSaveFailed(const std::string& /*path*/, const std::string& /*reason*/) {}
    // The storage file was written again after a failing streak.
    virtual void storageSaveRecovered(const std::string& /*path*/) {}
    // The stored session could not be read; its text was kept aside in the
    // store under `keptUnder` and the object started from its defaults.
    virtual void sessionUnreadable(const std::string& /*keptUnder*/) {}
};

}  // namespace lr8::app
