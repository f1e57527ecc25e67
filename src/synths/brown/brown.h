#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "synths/brown/brown_core.h"
#include "synths/dsp/engine_delay.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// The "brown" engine: an analog-style mono/six-voice poly synthesizer
// (BrownCore) followed by the engines' stereo delay.
class Brown final : public SynthEngine {
public:
    Brown();

    std::string id() const override { return "brown"; }
    std::string displayName() const override { return "BROWN"; }
    void prepare(double sampleRate, int maxBlock) override;
    void noteOn(int note, int velocity) override;
    void noteOff(int note) override;
    void pitchBend(int value) override;
    void allNotesOff() override;
    void setTempo(double bpm) override;
    void setParam(int index, double value) override;
    void render(float* left, float* right, int frames) override;
    void silence() override;

    // The core, for inspection; null before the first prepare.
    const BrownCore* core() const { return core_.get(); }

private:
    // What prepare does once the core is new.
    void startCore();
    DelaySettings delaySettings() const;

    std::unique_ptr<BrownCore> core_;
    std::array<std::uint8_t, 128> held_{};
    EngineDelay delay_;
    int delayOn_ = -1;
    int delayTime_ = -1;
    int delayFeedback_ = -1;
    int delayStereo_ = -1;
    int delayMix_ = -1;
    double tempo_ = 120.0;
};

}  // namespace lr8::synths
