#pragma once

namespace lr8::synths {

// What the envelope needs of the "env_a", "env_d", "env_s", "env_r" knobs,
// worked out once per render block (the knobs only change between blocks).
struct BrownEnvelopeParams {
    double sustain = 0.0;
    double preDelayStep = 0.0;   // position step during the pre-delay; 0: none
    double preDelayEnd = 0.0;    // attack position once the pre-delay is over
    double attackStep = 0.0;     // position step per sample of the attack
    double dipAmplitude = 0.0;   // decay-dip amplitude table at (D, S)
    double decayFactor = 0.0;    // per-sample decay of v toward the sustain
    double fastDipFactor = 0.0;  // per-sample decay of the filter-envelope dip d0
    double dipFactor = 0.0;      // per-sample decay of the level dip d1
    double releaseStep = 0.0;    // position step per sample of the release
    double releaseW = 0.0;       // release shape points, in release time units
    double releaseC = 0.0;
    double releaseEnd = 0.0;

    static BrownEnvelopeParams make(double attack, double decay, double sustain, double release, double dt);
};

// The one ADSR envelope of a brown voice, with measured attack and release
// shapes and a dip below the sustain at the start of the decay.
class BrownEnvelope {
public:
    enum Stage { Idle = 0, Attack = 1, Decay = 2, Release = 3 };

    // Starts (or resumes, from the current level) the attack.
    void enterAttack();
    // Starts the release from the current level; nothing when idle.
    void release();
    // Back to idle with every value 0.
    void reset() { *this = BrownEnvelope{}; }
    // Idle with level and v at 0 (the VCA has closed).
    void stop();

    // Advances one sample and updates the shaped output.
    void step(const BrownEnvelopeParams& p);

    // The envelope value that opens the filter (0..1).
    double filterValue(double sustain) const;

    Stage stage() const { return stage_; }
    double level() const { return level_; }
    double shaped() const { return shaped_; }

private:
    void stepAttack(const BrownEnvelopeParams& p);
    void stepDecay(const BrownEnvelopeParams& p);
    void stepRelease(const BrownEnvelopeParams& p);
    void updateShaped();

    Stage stage_ = Idle;
    double level_ = 0.0;
    double position_ = 0.0;
    double releaseLevel_ = 0.0;   // level at release start
    double releaseShaped_ = 0.0;  // shaped output at release start
    double v_ = 0.0;
    double d0_ = 0.0;  // dip of the filter envelope
    double d1_ = 0.0;  // dip of the level
    double bound_ = 0.0;
    double shaped_ = 0.0;
};

}  // namespace lr8::synths
