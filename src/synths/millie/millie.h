#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synths/dsp/engine_delay.h"
#include "synths/millie/millie_voice.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// One entry of the poly allocation table, tied to the voice of the same index.
struct MillieVoiceSlot {
    int key = -1;  // -1 when free
    std::uint64_t startStamp = 0;
    std::uint64_t releaseStamp = 0;
    bool active = false;  // rendered until its voice has been quiet for a while
    int silentFrames = 0;
};

// The "millie" engine: eight MillieVoices played as a poly pool of 2..8 with
// oldest-first stealing, or all fed every note with 1..4 of them heard as a
// detuned, panned unison stack; then the engines' stereo delay.
class Millie final : public SynthEngine {
public:
    static constexpr int kVoiceCount = 8;

    Millie();

    std::string id() const override { return "millie"; }
    std::string displayName() const override { return "MILLIE"; }
    void prepare(double sampleRate, int maxBlock) override;
    void noteOn(int note, int velocity) override;
    void noteOff(int note) override;
    void pitchBend(int value) override;
    void allNotesOff() override;
    void setTempo(double bpm) override;
    void setParam(int index, double value) override;
    void render(float* left, float* right, int frames) override;
    void silence() override;

    // Read-only views: a voice (null before prepare) and its allocation entry.
    const MillieVoice* voice(int j) const { return voices_[j].get(); }
    const MillieVoiceSlot& allocation(int j) const { return allocations_[j]; }

private:
    struct ParamIndex {
        int tune, polyMode, polyVoices, uniVoices, uniDetune, uniSpread;
        int dlyOn, dlyTime, dlyFb, dlyStereo, dlyMix;
    };

    double value(int index) const { return storedValue(index); }
    // What prepare does once the voices are new.
    void startVoices();
    bool polyOn() const;
    int poolSize() const;
    int unisonCount() const;
    void modeCheck();
    int chooseEntry(int note, int pool) const;
    void restoreTuning();
    void setUnisonStack(int count);
    // The mono voice, and each voice of a unison stack: a voice whose
    // envelopes are idle rests instead of rendering (poly mode deactivates
    // such voices instead).
    static void renderHeld(MillieVoice& voice, float* left, float* right, int frames);
    // Renders the voices whose `play` is set among the first `count` into
    // their voiceOutputs_, side by side.
    void renderVoices(const std::array<bool, kVoiceCount>& play, int count, int frames);
    void mixPoly(float* left, float* right, int frames);
    void mixUnison(float* left, float* right, int frames, int count);
    DelaySettings delaySettings() const;
    static int keyIndex(int key) { return ((key % 128) + 128) % 128; }

    ParamIndex index_{};
    std::array<std::unique_ptr<MillieVoice>, kVoiceCount> voices_;
    std::array<MillieVoiceSlot, kVoiceCount> allocations_{};
    std::array<bool, 128> keyDown_{};
    // Each voice's output of the block, rendered side by side.
    MillieVoiceLanes lanes_;
    static_assert(MillieVoiceLanes::kLanes >= kVoiceCount);
    std::array<std::vector<float>, kVoiceCount> voiceOutputs_;
    EngineDelay delay_;
    std::uint64_t noteCounter_ = 0;
    bool lastPoly_ = false;
    int lastPoolSize_ = 0;
    int lastUnison_ = 1;
    double sampleRate_ = 48000.0;
    double tempo_ = 120.0;
    std::array<double, kVoiceCount> unisonLeft_{};
    std::array<double, kVoiceCount> unisonRight_{};
};

}  // namespace lr8::synths
