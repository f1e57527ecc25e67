#pragma once

#include <memory>
#include <string>

#include "synths/bobby/bobby_core.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// "BOBBY": six-voice analog-style polysynth (one DCO per voice, HPF, 4-pole
// ladder, ADSR, delayed LFO, chorus, delay). The sound is made by BobbyCore;
// this class maps the engine operations and parameter table onto it.
class Bobby final : public SynthEngine {
public:
    Bobby();

    std::string id() const override { return "bobby"; }
    std::string displayName() const override { return "BOBBY"; }
    void prepare(double sampleRate, int maxBlock) override;
    void noteOn(int key, int velocity) override;
    void noteOff(int key) override;
    void pitchBend(int value) override;
    void allNotesOff() override;
    void setTempo(double) override {}
    void setParam(int index, double value) override;
    void render(float* left, float* right, int frames) override;
    void silence() override;

    // The running core (null before the first prepare), for inspection.
    const BobbyCore* core() const { return dsp_.get(); }

private:
    std::unique_ptr<BobbyCore> dsp_;
};

}  // namespace lr8::synths
