#pragma once

#include "wa/audio_graph.h"
#include "wa/filters/biquad_filter_node.h"
#include "wa/effects/delay_node.h"
#include "wa/gain_node.h"
#include "wa/sources/oscillator_node.h"
#include "wa/effects/wave_shaper_node.h"

namespace lr8::mix {

// A delay division of the echo, in beats of the tempo.
struct EchoDivision {
    const char* name;
    double beats;
};

inline constexpr EchoDivision echoDivisionTable[] = {
    {"1/4", 1.0}, {"1/8.", 0.75}, {"1/8", 0.5}, {"1/8T", 1.0 / 3.0}, {"1/16", 0.25}, {"1/16T", 1.0 / 6.0},
};

// The feedback gain for a feedback setting: linear up to 0.4, then easing
// towards 0.42, so the loop never runs away however far the knob goes.
double feedbackCurve(double setting);

// The drums' tempo-synced tape echo: a delay line whose feedback loop runs
// through a 160 Hz high-pass, a tone low-pass and a 2x oversampled tanh
// saturator, a wet gain to the output, and two slow sine LFOs that wobble
// the delay time. Every node lives in the graph; the echo keeps plain
// pointers to them.
//
// Every operation runs with the graph mutex held by the caller. Settings
// keep the raw values passed in and are clamped where used.
class EchoEffect {
public:
    // tempo: the owning engine's tempo in beats per minute, read at every
    // re-sync; it must outlive the echo.
    EchoEffect(wa::AudioGraph& graph, const double& tempo);
    EchoEffect(const EchoEffect&) = delete;
    EchoEffect& operator=(const EchoEffect&) = delete;

    // Index into echoDivisionTable, rounded half up and limited to 0..5;
    // re-syncs the delay.
    void setDivision(double division);
    void setFeedback(double feedback);
    // 0 gives a 700 Hz low-pass, 1 gives 12000 Hz.
    void setTone(double tone);
    void setWow(double wow);
    // Above 0 connects the wet path at once; 0 cuts it a quarter of a second
    // (on the update clock) later.
    void setWet(double wet);
    // Glides the delay time to the division at the current tempo.
    void resync();
    // After a panic: silences the echo at once and brings the feedback and
    // wet levels back 2.1 s later, once the delay line has emptied.
    void reapply();
    // Periodic update with the caller's clock in seconds.
    void update(double now);

    // The drum sends feed `in`; `out` feeds the drum bus.
    wa::GainNode* const in;
    wa::GainNode* const out;

    int division() const { return division_; }
    double feedback() const { return feedback_; }
    double tone() const { return tone_; }
    double wow() const { return wow_; }
    double wet() const { return wet_; }
    bool wetConnected() const { return wetConnected_; }
    // Update-clock time of the pending wet disconnect; -1 when none.
    double disconnectAt() const { return disconnectAt_; }

    wa::DelayNode* delay() const { return delay_; }
    wa::GainNode* feedbackGain() const { return fb_; }
    wa::GainNode* wetGain() const { return wetGain_; }
    wa::GainNode* wowDepth1() const { return wowDepth1_; }
    wa::GainNode* wowDepth2() const { return wowDepth2_; }
    wa::BiquadFilterNode* highpass() const { return hp_; }
    wa::BiquadFilterNode* lowpass() const { return lp_; }
    wa::WaveShaperNode* saturator() const { return sat_; }
    wa::OscillatorNode* lfo1() const { return lfo1_; }
    wa::OscillatorNode* lfo2() const { return lfo2_; }

private:
    void build();
    void applyTone();
    void applyWow();
    void connectWet();

    int division_ = 2;
    double feedback_ = 0.35;
    double tone_ = 0.5;
    double wow_ = 0.35;
    double wet_ = 0.3;
    wa::AudioGraph& graph_;
    const double& tempo_;
    wa::DelayNode* delay_ = nullptr;
    wa::GainNode* fb_ = nullptr;
    wa::GainNode* wetGain_ = nullptr;
    wa::GainNode* wowDepth1_ = nullptr;
    wa::GainNode* wowDepth2_ = nullptr;
    wa::BiquadFilterNode* hp_ = nullptr;
    wa::BiquadFilterNode* lp_ = nullptr;
    wa::WaveShaperNode* sat_ = nullptr;
    wa::OscillatorNode* lfo1_ = nullptr;
    wa::OscillatorNode* lfo2_ = nullptr;
    bool wetConnected_ = false;
    double disconnectAt_ = -1.0;
    double lastUpdate_ = 0.0;
};

}  // namespace lr8::mix
