#pragma once

namespace lr8::synths {

// The pitch of a brown voice (in MIDI note units) and its glide to the key:
// linear over a set time, or a two-stage exponential approach.
class BrownGlide {
public:
    // What the "porta_amount" and "porta_long" knobs ask for.
    struct Plan {
        enum Kind { None, Linear, Exponential } kind = None;
        double duration = 0.0;  // linear
        double tau1 = 0.0;      // exponential
        double tau2 = 0.0;
    };
    static Plan plan(double amount, bool longGlide);

    // Starts a glide from `from` to the key by the plan (None: the pitch jumps
    // to the key).
    void start(const Plan& plan, double from, double key, double dt);
    // Back to a fresh voice's state at the given pitch.
    void reset(double pitch);

    // Advances one sample toward the key and returns the pitch.
    double step(double key, double dt);
    double pitch() const { return pitch_; }

private:
    double pitch_ = 60.0;
    double from_ = 60.0;
    double intermediate_ = 60.0;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    bool linear_ = false;
    double tau1_ = 0.0;
    double tau2_ = 0.0;
    double coef1_ = 0.0;  // 1 - exp(-dt / tau1)
    double coef2_ = 0.0;  // 1 - exp(-dt / tau2)
};

}  // namespace lr8::synths
