#pragma once

#include "mix/engine_io.h"

namespace lr8::app {

// An engine that makes no sound: every operation does nothing, the clock
// stands at 0 and no event was ever sent. Base of the headless engines that
// let an application object run without an audio device.
class NullIo : public EngineIo {
public:
    static constexpr double kNoEventTime = -1e9;

    double currentTime() override { return 0.0; }
    double sampleRate() override { return 48000.0; }
    void sendEvent(int, const SlotEvent&) override {}
    synths::SlotSynth* slotSynth(int) override { return nullptr; }
    void automate(AutomationTarget, int, AutomationKind, double, double, double) override {}
    void setEcho(EchoSetting, double) override {}
    void triggerDrum(int, double, double) override {}
    void setDrumLane(int, const DrumLaneMix&) override {}
    void setDrumVoice(int, const DrumVoice&) override {}
    void setDrumChip(const DrumChip&) override {}
    void setSlotActive(int, bool) override {}
    void update(double) override {}
    bool isLive() override { return false; }
    double lastEventTime(int) override { return kNoEventTime; }
    double outputLatency() override { return 0.0; }
};

}  // namespace lr8::app
