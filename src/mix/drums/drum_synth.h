#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mix/drums/chip_drum_processor.h"
#include "mix/drums/dc_blocker.h"
#include "mix/drums/drum_classic_voice.h"
#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_records.h"
#include "mix/drums/fm_drum_processor.h"
#include "wa/audio_graph.h"
#include "wa/gain_node.h"
#include "wa/processor_node.h"

namespace lr8::mix {

// The drum machine: eleven lanes (BD, SD, LT, MT, HT, RS, HC, CH, OH, CY, RD),
// each with an out gain into the drum bus and an echo send gain. A hit plays
// on the lane's chip processor (through a DC blocker) when chip mode is on,
// else as the lane's voice
// says: a classic voice built from graph nodes for this one hit, the lane's
// FM processor, or both (blend).
//
// Every operation after construction runs with the graph mutex held by the
// caller. The graph must not render after the drum machine is destroyed.
class DrumSynth {
public:
    // lookAhead: seconds that what comes after the lanes (the drum limiter)
    // delays every hit; the slots have no such delay.
    DrumSynth(wa::AudioGraph& graph, wa::Node& drumBus, wa::Node& echoInput, double lookAhead = 0.0);
    DrumSynth(const DrumSynth&) = delete;
    DrumSynth& operator=(const DrumSynth&) = delete;

    // One hit heard at time (seconds on the graph clock), together with a
    // slot note of that time: it starts in the lanes the look-ahead earlier,
    // or at once when that is past. Velocity 0..1 (limited to it; a velocity
    // that is not finite plays nothing). The lane index is trusted (0..10).
    void trigger(int lane, double time, double velocity);
    // Take a lane's record as acceptedLaneMix / acceptedVoice say; read at the
    // lane's next hit.
    void setLaneMix(int lane, const DrumLaneMix& mix);
    void setVoice(int lane, const DrumVoice& voice);
    // Stores the chip record; bits and rate (0..1) set the chip processors'
    // bit depth (16 down to 4) and sample-hold rate (sample rate down to 4 kHz).
    void setChip(const DrumChip& chip);
    // Removes classic voices that ended over a second ago and whose sources
    // have all finished.
    void cleanup();
    // Any thread: the hits and chokes the lanes' processors dropped, their
    // queues full, since the last call.
    std::uint64_t takeDroppedHits();

    // Read at the next hit. The engine bridge writes them through setLaneMix
    // and setVoice; tests set them directly.
    std::array<DrumLaneMix, kDrumLanes> laneMix;
    std::array<DrumVoice, kDrumLanes> voice;
    // Echo send gains, automated by the engine bridge.
    std::array<wa::GainNode*, kDrumLanes> sends{};

    // Inspection.
    const DrumChip& chipSettings() const { return chipSettings_; }
    wa::GainNode* out(int lane) const { return outs_[lane]; }
    FmDrumProcessor& fmProcessor(int lane) { return *fm_[lane]; }
    ChipDrumProcessor& chipProcessor(int lane) { return *chip_[lane]; }
    const std::vector<ClassicVoice>& classicVoices() const { return voices_; }
    // Shared by every classic noise source still alive.
    const std::shared_ptr<const std::vector<float>>& noiseBuffer() const { return noise_; }

private:
    void buildLaneOutputs(wa::Node& drumBus, wa::Node& echoInput);
    void buildProcessors();
    void fillNoise(std::vector<float>& samples);
    double nextUniform();

    double laneStart(double time) const;
    void playClassic(int lane, const DrumLaneMix& mix, double time, double velocity);
    void chokeClassicHat(double time);
    void releaseClassicHat(double time);
    void triggerChip(int lane, double time, double velocity);
    void triggerFm(int lane, double time, double velocity, double gain);

    wa::AudioGraph& graph_;
    double lookAhead_;
    std::array<wa::GainNode*, kDrumLanes> outs_{};
    std::array<std::unique_ptr<FmDrumProcessor>, kDrumLanes> fm_;
    std::array<wa::ProcessorNode*, kDrumLanes> fmNodes_{};
    std::array<std::unique_ptr<ChipDrumProcessor>, kDrumLanes> chip_;
    std::array<std::unique_ptr<DcBlocker>, kDrumLanes> chipOutputs_;
    DrumChip chipSettings_{false, 0.5, 0.33, 0.3};
    std::shared_ptr<const std::vector<float>> noise_;
    // The metal banks' and snare tones' tables, shared from hit to hit.
    wa::OscillatorBankTableCache bankTables_;
    wa::GainNode* hatGain_ = nullptr;
    std::vector<ClassicVoice> voices_;
    std::array<std::uint64_t, 2> rng_{0xb14d8d239de3334cULL, 0xb2e149ea8e280fa9ULL};
};

}  // namespace lr8::mix
