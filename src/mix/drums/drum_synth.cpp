/*
 * Turns a lane's hits into sound in one of two ways: as classic voices, built from new graph nodes
 * for the hit, or as messages to the lane's standing FM or chip processor. All of them meet in the
 * lane's output gain, which feeds the drum bus and, through the send gain, the echo. trigger reads
 * the lane's mix and voice at the hit, so changing them affects later hits only. Classic nodes
 * stay in the graph until cleanup finds their voice over, so it has to be called from time to
 * time.
 */
#include "mix/drums/drum_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "json/ecma_math.h"
#include "json/lr8_assert.h"
#include "json/number_text.h"
#include "mix/drums/drum_lane_tables.h"
#include "mix/drums/drum_record_limits.h"
#include "synths/dsp/engine_math.h"

namespace lr8::mix {
namespace {

constexpr int kClosedHat = 7;
constexpr int kOpenHat = 8;
constexpr double kHatChokeSeconds = 0.005;

int chokePartner(int lane) {
    if (lane == kClosedHat) return kOpenHat;
    if (lane == kOpenHat) return kClosedHat;
    return -1;
}

bool isHat(int lane) { return chokePartner(lane) >= 0; }

[[maybe_unused]] bool isLane(int lane) { return lane >= 0 && lane < kDrumLanes; }

std::string laneNodeName(const char* prefix, int lane) { return std::string(prefix) + model::kDrumLaneIds[lane]; }

// The lane mix turned into the factors every recipe reads.
ClassicHit hitFactors(const DrumLaneMix& mix, double time, double velocity) {
    // The values go in by position, so they must follow the field order of ClassicHit, with decay
    // ahead of the two tone factors. Tune 12 gives P = 2; decay 0, 0.5 and 1 give D = 1/3, 1 and
    // 3.
    return ClassicHit{time,
                      json::mathPow(2.0, mix.tune / 12.0),
                      json::mathPow(3.0, 2.0 * (mix.decay - 0.5)),
                      json::mathPow(3.0, 2.0 * (mix.tone - 0.5)),
                      json::mathPow(2.0, 2.0 * (mix.tone - 0.5)),
                      velocity * mix.level,
                      mix.tone};
}

}  // namespace

DrumSynth::DrumSynth(wa::AudioGraph& graph, wa::Node& drumBus, wa::Node& echoInput, double lookAhead)
    : graph_(graph), lookAhead_(lookAhead) {
    auto noise = std::make_shared<std::vector<float>>(json::toUint32(2.0 * graph.sampleRate()));
    fillNoise(*noise);
    noise_ = std::move(noise);
    // The order counts: the processors connect to the lane outputs, and setChip writes to the chip
    // processors, so neither step can move up.
    buildLaneOutputs(drumBus, echoInput);
    buildProcessors();
    setChip(chipSettings_);
}

// xorshift128+, one uniform value in [0, 1) per step.
double DrumSynth::nextUniform() {
    std::uint64_t s1 = rng_[0];
    const std::uint64_t s0 = rng_[1];
    rng_[0] = s0;
    s1 ^= s1 << 23;
    rng_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    const std::uint64_t x = rng_[1] + s0;
    // Keeping the top 53 bits fills a double's precision exactly, so the largest result is 1 -
    // 2^-53 and does not round up to 1.
    return static_cast<double>(x >> 11) * 0x1p-53;
}

void DrumSynth::fillNoise(std::vector<float>& samples) {
    for (float& s : samples) s = static_cast<float>(2.0 * nextUniform() - 1.0);
}

void DrumSynth::buildLaneOutputs(wa::Node& drumBus, wa::Node& echoInput) {
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        laneMix[lane].send = defaultDrumSend(lane);
        voice[lane] = defaultDrumFm(lane);
        wa::GainNode* out = graph_.createGain();
        out->gain.setValue(1.0f);
        out->setName(laneNodeName("drum.out.", lane));
        wa::GainNode* send = graph_.createGain();
        send->gain.setValue(static_cast<float>(defaultDrumSend(lane)));
        send->setName(laneNodeName("drum.send.", lane));
        graph_.connect(out, &drumBus);
        graph_.connect(out, send);
        graph_.connect(send, &echoInput);
        outs_[lane] = out;
        sends[lane] = send;
    }
}

void DrumSynth::buildProcessors() {
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        fm_[lane] = std::make_unique<FmDrumProcessor>(graph_.sampleRate(), [this] { return nextUniform(); });
        FmDrumProcessor* fm = fm_[lane].get();
        wa::AudioGraph* graph = &graph_;
        // The callback holds plain pointers, so the processor in fm_ and the graph have to outlive
        // its use.
        fmNodes_[lane] = graph_.createNode<wa::ProcessorNode>(1, [fm, graph](float* const* channels, int) {
            fm->render(channels[0], wa::kQuantumFrames, graph->currentTime());
        });
        fmNodes_[lane]->setName(laneNodeName("drum.fm.", lane));
        graph_.connect(fmNodes_[lane], outs_[lane]);
    }
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        chip_[lane] = std::make_unique<ChipDrumProcessor>(graph_.sampleRate());
        chipOutputs_[lane] = std::make_unique<DcBlocker>(graph_.sampleRate());
        ChipDrumProcessor* chip = chip_[lane].get();
        DcBlocker* output = chipOutputs_[lane].get();
        wa::AudioGraph* graph = &graph_;
        wa::ProcessorNode* node =
            graph_.createNode<wa::ProcessorNode>(1, [chip, output, graph](float* const* channels, int) {
                chip->render(channels[0], wa::kQuantumFrames, graph->currentTime());
                // The blocker runs on the chip's own block, ahead of the lane output, so classic
                // and FM sound does not pass through it.
                output->process(channels[0], wa::kQuantumFrames);
            });
        node->setName(laneNodeName("drum.chip.", lane));
        graph_.connect(node, outs_[lane]);
    }
}

void DrumSynth::setLaneMix(int lane, const DrumLaneMix& mix) {
    LR8_ASSERT(isLane(lane));
    laneMix[lane] = acceptedLaneMix(laneMix[lane], mix);
}

void DrumSynth::setVoice(int lane, const DrumVoice& v) {
    LR8_ASSERT(isLane(lane));
    voice[lane] = acceptedVoice(voice[lane], v);
}

void DrumSynth::trigger(int lane, double time, double velocity) {
    LR8_ASSERT(isLane(lane));
    // Tested before anything is sent, since a discarded hit must not choke the other hat either,
    // and the clamp below does not remove a NaN.
    if (!std::isfinite(velocity)) return;
    velocity = std::clamp(velocity, 0.0, 1.0);
    time = laneStart(time);
    const int partner = chokePartner(lane);
    if (chipSettings_.on) {
        if (partner >= 0) chip_[partner]->push(ChipDrumHit{DrumHitKind::Choke, time, 0, 0.0, 1.0, 1.0, 0.0});
        triggerChip(lane, time, velocity);
        return;
    }
    // A message silences an FM partner; a classic one is faded through hatGain_ further down, and
    // a blended one needs both.
    if (partner >= 0 && voice[partner].engine != DrumEngine::Classic) {
        FmDrumHit choke;
        choke.kind = DrumHitKind::Choke;
        choke.timed = 1;
        choke.time = time;
        fm_[partner]->push(choke);
    }

    double fmGain = 1.0;
    const DrumVoice& v = voice[lane];
    if (v.engine == DrumEngine::Classic) {
        playClassic(lane, laneMix[lane], time, velocity);
        return;
    }
    if (v.engine == DrumEngine::Blend) {
        // The mix keeps equal power: blend 0.5 gives c = s = 0.707, whose squares add up to 1. At
        // blend 0 s is 0 and the FM part is left out; at blend 1 c is practically 0 and the
        // classic part is.
        const double angle = v.blend * std::numbers::pi / 2.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        if (c > 0.001) {
            DrumLaneMix classicMix = laneMix[lane];
            classicMix.level *= c;
            playClassic(lane, classicMix, time, velocity);
        } else if (isHat(lane)) {
            // Even without a classic part of its own, the hit has to cut a classic hat that is
            // still ringing.
            releaseClassicHat(time);
        }
        if (s <= 0.001) return;
        fmGain = s;
    } else if (isHat(lane)) {
        releaseClassicHat(time);
    }
    triggerFm(lane, time, velocity, fmGain);
}

// Where a hit heard at `time` starts in the lanes: the look-ahead earlier,
// but not before now (a hit due sooner than that starts at once), and a time
// already past stays as it was. Chokes move with their hits.
double DrumSynth::laneStart(double time) const {
    // With a look-ahead of 0.1 s and now at 10.0, a hit for 10.5 starts at 10.4, one for 10.05 at
    // 10.0, and one for 9.9 stays at 9.9.
    return std::max(time - lookAhead_, std::min(time, graph_.currentTime()));
}

void DrumSynth::playClassic(int lane, const DrumLaneMix& mix, double time, double velocity) {
    // Has to come before the build, because the new hat then takes the old one's place in
    // hatGain_.
    if (isHat(lane)) chokeClassicHat(time);
    ClassicVoice record;
    ClassicVoiceBuilder builder(graph_, noise_, bankTables_, record);
    wa::GainNode* hat = buildClassicVoice(builder, lane, hitFactors(mix, time, velocity), outs_[lane]);
    if (hat != nullptr) hatGain_ = hat;
    voices_.push_back(std::move(record));
}

// Fades the remembered classic hat to silence over 5 ms from time. Its
// sources stop where the fade ends, so the voice ends there too.
void DrumSynth::chokeClassicHat(double time) {
    if (hatGain_ == nullptr) return;
    wa::AudioParam& g = hatGain_->gain;
    // Cancelling removes the pending end of the hat's own fall, and the value set at time gives
    // the linear ramp a point to start from.
    g.cancelScheduledValues(time);
    g.setValueAtTime(g.intrinsicValue(), time);
    const double end = time + kHatChokeSeconds;
    g.linearRampToValueAtTime(0.0f, end);
    if (!std::isfinite(end)) return;
    for (ClassicVoice& v : voices_) {
        if (std::find(v.nodes.begin(), v.nodes.end(), hatGain_) == v.nodes.end()) continue;
        for (wa::ScheduledSourceNode* source : v.sources) {
            const double stop = source->endTime();
            if (stop < 0.0 || stop > end) source->stop(end);
        }
        v.end = std::min(v.end, end);
    }
}

// An FM-only hat hit: the classic hat fades and is no longer remembered.
void DrumSynth::releaseClassicHat(double time) {
    chokeClassicHat(time);
    hatGain_ = nullptr;
}

void DrumSynth::triggerFm(int lane, double time, double velocity, double gain) {
    const DrumLaneMix& mix = laneMix[lane];
    const DrumVoice& v = voice[lane];
    const FmLaneRow& r = kFmLanes[lane];
    const ClassicHit f = hitFactors(mix, time, velocity);

    FmDrumHit hit;
    hit.kind = DrumHitKind::Hit;
    hit.timed = 1;
    hit.time = time;
    FmDrumParams& p = hit.params;
    p.algo = v.algo;
    p.freq = f.P * r.freq;
    p.ratio2 = r.ratio2;
    p.ratio = v.ratio;
    p.pEnv = v.pEnv;
    p.pTime = v.pTime;
    // Velocity changes the timbre and not just the loudness: fmAmt 0.5 gives an index of 3.5 at
    // full velocity and 1.925 at zero.
    p.fmIndex = v.fmAmt * v.fmAmt * 14.0 * (0.55 + 0.45 * velocity);
    p.fmDec = v.fmDec;
    p.fb = v.fb;
    p.warp = v.warp;
    p.noise = v.noise;
    p.noiseMode = r.noiseMode;
    p.noiseFreq = f.T3 * r.noiseFreq;
    p.noiseQ = r.noiseQ;
    // The row's noise decay is a share of the voice's length: a bass drum with D = 1 and dec 0.5
    // gets 0.5 x 0.06 = 0.03.
    p.noiseDecay = f.D * v.dec * r.noiseDecay;
    p.noiseLevel = r.noiseLevel;
    p.ampDecay = f.D * v.dec;
    p.drive = v.drive;
    p.lowCut = f.T3 * r.lowCut;
    p.bursts = r.bursts;
    p.burstGap = r.burstGap;
    p.outGain = velocity * mix.level * gain * r.outGain;
    fm_[lane]->push(hit);
}

void DrumSynth::triggerChip(int lane, double time, double velocity) {
    const DrumLaneMix& mix = laneMix[lane];
    const ChipLaneRow& r = kChipLanes[lane];
    const ClassicHit f = hitFactors(mix, time, velocity);
    ChipDrumHit hit;
    hit.kind = DrumHitKind::Hit;
    hit.time = time;
    hit.type = static_cast<std::uint8_t>(r.voiceType);
    hit.freq = std::pow(2.0, mix.tune / 12.0) * r.baseFrequency;
    hit.tone = f.T3;
    hit.decay = f.D;
    hit.amp = velocity * mix.level * r.level;
    chip_[lane]->push(hit);
}

void DrumSynth::setChip(const DrumChip& chip) {
    chipSettings_ = chip;
    const double b = synths::clampUnit(chip.bits);
    const double r = synths::clampUnit(chip.rate);
    const double sr = graph_.sampleRate();
    const double bits = 16.0 - 12.0 * b;
    // Equal steps of r are equal ratios: at 48000 Hz, r = 0 keeps 48000, 0.5 gives about 13856 and
    // 1 gives 4000.
    const double rate = sr * json::mathPow(4000.0 / sr, r);
    for (auto& processor : chip_) {
        processor->setBits(bits);
        processor->setRate(rate);
    }
}

std::uint64_t DrumSynth::takeDroppedHits() {
    std::uint64_t dropped = 0;
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        dropped += fm_[lane]->takeDroppedHits();
        dropped += chip_[lane]->takeDroppedHits();
    }
    return dropped;
}

void DrumSynth::cleanup() {
    const double now = graph_.currentTime();
    const auto finished = [now](const ClassicVoice& v) {
        // Written as a negation so that a NaN end counts as not over and the nodes stay.
        if (!(now > v.end + 1.0)) return false;
        return std::all_of(v.sources.begin(), v.sources.end(),
                           [](const wa::ScheduledSourceNode* s) { return s->playbackState() == wa::kFinished; });
    };
    auto kept = voices_.begin();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (!finished(*it)) {
            // Kept voices close up in their old order; the test avoids moving a voice onto itself,
            // which could empty its vectors.
            if (kept != it) *kept = std::move(*it);
            ++kept;
            continue;
        }
        for (wa::Node* node : it->nodes) {
            // Forgetting the gain before its node goes keeps the next hat from writing to a
            // removed node.
            if (node == hatGain_) hatGain_ = nullptr;
            graph_.removeNode(node);
        }
    }
    voices_.erase(kept, voices_.end());
}

}  // namespace lr8::mix
