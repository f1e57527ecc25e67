#pragma once

#include <memory>
#include <vector>

#include "wa/audio_graph.h"
#include "wa/filters/biquad_filter_node.h"
#include "wa/gain_node.h"
#include "wa/sources/oscillator_bank_node.h"
#include "wa/sources/oscillator_node.h"
#include "wa/sources/scheduled_source_node.h"

namespace lr8::mix {

// The graph nodes of one classic drum hit, removed together once it is over.
struct ClassicVoice {
    std::vector<wa::Node*> nodes;                   // every node of the hit, in creation order
    std::vector<wa::ScheduledSourceNode*> sources;  // its oscillators, banks and noise sources
    double end = 0.0;                               // seconds on the graph clock
};

// What a classic recipe reads of a hit: its time and the lane's mix turned
// into factors.
struct ClassicHit {
    double t;     // hit time, s
    double P;     // pitch factor from tune
    double D;     // length factor from decay
    double T3;    // tone factor, base 3
    double T2;    // tone factor, base 2
    double A;     // velocity x level
    double tone;  // the lane's raw tone
};

// Creates the nodes of one classic hit in the graph (graph mutex held) and
// records them in the voice.
class ClassicVoiceBuilder {
public:
    using NoiseBuffer = std::shared_ptr<const std::vector<float>>;

    // Banks take their tables from `banks`, which keeps them for the next hits.
    ClassicVoiceBuilder(wa::AudioGraph& graph, NoiseBuffer noise, wa::OscillatorBankTableCache& banks,
                        ClassicVoice& voice);

    // A biquad of the type; Q keeps its default unless given.
    wa::BiquadFilterNode* filter(wa::BiquadFilterType type, double frequency);
    wa::BiquadFilterNode* filter(wa::BiquadFilterType type, double frequency, double q);
    // An oscillator; the first form leaves the frequency to the caller.
    wa::OscillatorNode* oscillator(wa::OscillatorType type);
    wa::OscillatorNode* oscillator(wa::OscillatorType type, double frequency);
    // Oscillators at partials[0..count) x factor, as one source.
    wa::OscillatorBankNode* bank(wa::OscillatorType type, const double* partials, int count, double factor);
    // A looping player of the shared noise, from its first sample.
    wa::ScheduledSourceNode* noise();
    wa::GainNode* gain();

    void connect(wa::Node* from, wa::Node* to) { graph_.connect(from, to); }
    // Gain v at t, falling exponentially to 0.001 at t + x.
    void envelope(wa::GainNode* g, double v, double t, double x);
    void play(wa::ScheduledSourceNode* source, double start, double stop);
    void setEnd(double end) { voice_.end = end; }

private:
    template <class N>
    N* keep(N* node) {
        voice_.nodes.push_back(node);
        return node;
    }

    wa::AudioGraph& graph_;
    NoiseBuffer noise_;
    wa::OscillatorBankTableCache& banks_;
    ClassicVoice& voice_;
};

// Builds the lane's classic voice into out and sets the voice's end. Returns
// the gain of a hat voice (lanes CH and OH), to be choked by the next hat,
// else null.
wa::GainNode* buildClassicVoice(ClassicVoiceBuilder& b, int lane, const ClassicHit& hit, wa::Node* out);

}  // namespace lr8::mix
