/*
 * Builds the node chains of single drum hits: sources run, mostly through filters, into gains with
 * falling envelopes, and those gains feed the lane's output. buildClassicVoice picks a recipe by
 * lane, and the recipe calls the builder, which creates the nodes in the graph and notes them in
 * the hit's ClassicVoice. Sources are noted a second time, so that they can be stopped early or
 * asked whether they have finished. A recipe must also set the voice's end to its latest stop,
 * because DrumSynth reads that time when it decides to remove the nodes.
 */
#include "mix/drums/drum_classic_voice.h"

#include <algorithm>
#include <array>
#include <utility>

#include "json/ecma_math.h"
#include "wa/sources/buffer_source_node.h"

namespace lr8::mix {

using wa::BiquadFilterNode;
using wa::GainNode;
using wa::OscillatorNode;

ClassicVoiceBuilder::ClassicVoiceBuilder(wa::AudioGraph& graph, NoiseBuffer noise, wa::OscillatorBankTableCache& banks,
                                         ClassicVoice& voice)
    : graph_(graph), noise_(std::move(noise)), banks_(banks), voice_(voice) {}

BiquadFilterNode* ClassicVoiceBuilder::filter(wa::BiquadFilterType type, double frequency) {
    BiquadFilterNode* f = keep(graph_.createBiquad());
    f->setType(type);
    f->frequency.setValue(static_cast<float>(frequency));
    return f;
}

BiquadFilterNode* ClassicVoiceBuilder::filter(wa::BiquadFilterType type, double frequency, double q) {
    BiquadFilterNode* f = filter(type, frequency);
    f->Q.setValue(static_cast<float>(q));
    return f;
}

// Listing the node in sources matters beyond keep: a hat choke stops just the nodes listed there,
// and cleanup waits for them to finish.
OscillatorNode* ClassicVoiceBuilder::oscillator(wa::OscillatorType type) {
    OscillatorNode* o = keep(graph_.createNode<OscillatorNode>(type));
    voice_.sources.push_back(o);
    return o;
}

OscillatorNode* ClassicVoiceBuilder::oscillator(wa::OscillatorType type, double frequency) {
    OscillatorNode* o = oscillator(type);
    o->frequency.setValue(static_cast<float>(frequency));
    return o;
}

// One source node stands for all the partials, so a single start and stop covers them. The cache
// is asked with the scaled frequencies, so a changed pitch factor asks for different tables.
wa::OscillatorBankNode* ClassicVoiceBuilder::bank(wa::OscillatorType type, const double* partials, int count,
                                                  double factor) {
    std::vector<float> frequencies(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) frequencies[i] = static_cast<float>(partials[i] * factor);
    const float sampleRate = static_cast<float>(graph_.sampleRate());
    wa::OscillatorBankNode* b =
        keep(graph_.createNode<wa::OscillatorBankNode>(banks_.tablesFor(sampleRate, type, frequencies)));
    voice_.sources.push_back(b);
    return b;
}

wa::ScheduledSourceNode* ClassicVoiceBuilder::noise() {
    wa::BufferSourceNode* n = keep(graph_.createNode<wa::BufferSourceNode>());
    n->setBuffer(noise_, graph_.sampleRate());
    // Long hits outlast the two seconds of noise that DrumSynth provides: a snare with D = 27
    // (decay 2) plays 0.15 x 27 = 4.05 s.
    n->loop.store(true);
    voice_.sources.push_back(n);
    return n;
}

GainNode* ClassicVoiceBuilder::gain() { return keep(graph_.createGain()); }

void ClassicVoiceBuilder::envelope(GainNode* g, double v, double t, double x) {
    g->gain.setValueAtTime(static_cast<float>(v), t);
    // An exponential ramp can approach zero but not reach it, so it aims at 0.001, and the recipes
    // rely on the source's stop to end the sound.
    g->gain.exponentialRampToValueAtTime(0.001f, t + x);
}

void ClassicVoiceBuilder::play(wa::ScheduledSourceNode* source, double start, double stop) {
    source->start(start);
    source->stop(stop);
}

namespace {

constexpr std::array<double, 7> kMetalPartials = {205.3, 304.4, 522.7, 540.5, 800.0, 890.4, 1200.0};
constexpr std::array<double, 4> kRidePartials = {205.3, 304.4, 522.7, 800.0};
constexpr std::array<double, 2> kSnareTonePartials = {185.0, 330.0};

// Square oscillators at the partials, each x P, as one bank into dest; all
// play [t, stop).
void metalBank(ClassicVoiceBuilder& b, const double* partials, int count, const ClassicHit& h, wa::Node* dest,
               double stop) {
    wa::OscillatorBankNode* bank = b.bank(wa::OscillatorType::Square, partials, count, h.P);
    b.connect(bank, dest);
    b.play(bank, h.t, stop);
}

// Noise through one filter into a gain with its envelope (level, falling to
// 0.001 at t + fall); the noise plays from t to stop.
void filteredNoise(ClassicVoiceBuilder& b, const ClassicHit& h, wa::BiquadFilterType filterType, double frequency,
                   double level, double fall, double stop, wa::Node* out) {
    wa::ScheduledSourceNode* n = b.noise();
    BiquadFilterNode* f = b.filter(filterType, frequency);
    GainNode* g = b.gain();
    b.envelope(g, level, h.t, fall);
    b.connect(n, f);
    b.connect(f, g);
    b.connect(g, out);
    b.play(n, h.t, stop);
}

void bassDrum(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    OscillatorNode* body = b.oscillator(wa::OscillatorType::Sine);
    body->frequency.setValueAtTime(static_cast<float>(200.0 * h.P), h.t);
    // At P = 1 the body falls from 200 to 50 Hz in 0.25 s whatever the decay; with D below 0.625
    // it stops on the way down.
    body->frequency.exponentialRampToValueAtTime(static_cast<float>(50.0 * h.P), h.t + 0.25);
    GainNode* bodyGain = b.gain();
    b.envelope(bodyGain, h.A, h.t, 0.35 * h.D);
    b.connect(body, bodyGain);
    b.connect(bodyGain, out);
    b.play(body, h.t, h.t + 0.4 * h.D);

    filteredNoise(b, h, wa::BiquadFilterType::Highpass, 2000.0 * h.T3, 0.6 * h.A, 0.02, h.t + 0.03, out);  // click
    // A very short body ends before the click: D = 1/27 (decay -1) gives 0.4 x D = 15 ms against
    // 30 ms.
    b.setEnd(h.t + std::max(0.03, 0.4 * h.D));
}

void snareDrum(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    GainNode* toneGain = b.gain();
    b.envelope(toneGain, 0.7 * h.A, h.t, 0.2 * h.D);
    b.connect(toneGain, out);
    wa::OscillatorBankNode* tone = b.bank(wa::OscillatorType::Triangle, kSnareTonePartials.data(),
                                          static_cast<int>(kSnareTonePartials.size()), h.P);
    b.connect(tone, toneGain);
    b.play(tone, h.t, h.t + 0.2 * h.D);
    filteredNoise(b, h, wa::BiquadFilterType::Highpass, 1000.0 * h.T3, 0.5 * h.A, 0.15 * h.D, h.t + 0.15 * h.D, out);
    // The tone outlasts the noise, 0.2 against 0.15 times D, so its stop is the voice's end.
    b.setEnd(h.t + 0.2 * h.D);
}

void tom(ClassicVoiceBuilder& b, const ClassicHit& h, double base, wa::Node* out) {
    const double F = base * h.P;
    OscillatorNode* o = b.oscillator(wa::OscillatorType::Triangle);
    // Tone 0.5 starts the tom at 1.5 x F, tone 1 at 2.7 x F and tone 0 at about 0.83 x F, from
    // where the pitch rises to F instead of falling.
    const double sweep = 1.5 * json::mathPow(1.8, 2.0 * (h.tone - 0.5));
    o->frequency.setValueAtTime(static_cast<float>(sweep * F), h.t);
    o->frequency.exponentialRampToValueAtTime(static_cast<float>(F), h.t + 0.15);
    GainNode* g = b.gain();
    b.envelope(g, 0.8 * h.A, h.t, 0.3 * h.D);
    b.connect(o, g);
    b.connect(g, out);
    b.play(o, h.t, h.t + 0.35 * h.D);
    b.setEnd(h.t + 0.35 * h.D);
}

void rimShot(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    OscillatorNode* o = b.oscillator(wa::OscillatorType::Square, 1800.0 * h.P);
    GainNode* toneGain = b.gain();
    b.envelope(toneGain, 0.5 * h.A, h.t, 0.04 * h.D);
    b.connect(o, toneGain);
    b.connect(toneGain, out);
    b.play(o, h.t, h.t + 0.05 * h.D);

    filteredNoise(b, h, wa::BiquadFilterType::Bandpass, 2000.0 * h.T3, 0.3 * h.A, 0.03 * h.D, h.t + 0.04 * h.D, out);
    b.setEnd(h.t + 0.05 * h.D);
}

// Four noise bursts 10 ms apart through one band-pass; the last one rings.
void handClap(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    // The bursts share this filter, and it feeds all four gains, so a gain passes whatever noise
    // is sounding, not just the source made beside it.
    BiquadFilterNode* bp = b.filter(wa::BiquadFilterType::Bandpass, 1200.0 * h.P * h.T3, 1.0);
    double end = h.t;
    for (int k = 0; k < 4; ++k) {
        const double o = 0.01 * k;
        const bool last = k == 3;
        GainNode* g = b.gain();
        b.envelope(g, 0.5 * h.A, h.t + o, last ? 0.25 * h.D : 0.02);
        b.connect(bp, g);
        b.connect(g, out);
        wa::ScheduledSourceNode* n = b.noise();
        b.connect(n, bp);
        // With D = 1 the bursts start at 0, 10, 20 and 30 ms and stop at 30, 40, 50 and 290 ms.
        const double stop = h.t + o + (last ? 0.26 * h.D : 0.03);
        b.play(n, h.t + o, stop);
        // The last burst need not stop last: D = 1/27 ends it at about 40 ms, while the third runs
        // to 50 ms.
        end = std::max(end, stop);
    }
    b.setEnd(end);
}

GainNode* hiHat(ClassicVoiceBuilder& b, const ClassicHit& h, double length, wa::Node* out) {
    const double L = length * h.D;
    BiquadFilterNode* hp = b.filter(wa::BiquadFilterType::Highpass, 6000.0 * h.T2);
    BiquadFilterNode* bp = b.filter(wa::BiquadFilterType::Bandpass, 9000.0, 1.2);
    GainNode* g = b.gain();
    // The bank runs 20 ms past the envelope; with D = 1 a closed hat falls for 60 ms and stops at
    // 80 ms.
    metalBank(b, kMetalPartials.data(), 6, h, hp, h.t + L + 0.02);
    b.connect(hp, bp);
    b.connect(bp, g);
    b.envelope(g, 0.35 * h.A, h.t, L);
    b.connect(g, out);
    b.setEnd(h.t + L + 0.02);
    return g;
}

void cymbal(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    BiquadFilterNode* hp = b.filter(wa::BiquadFilterType::Highpass, 5000.0 * h.T2);
    GainNode* g = b.gain();
    metalBank(b, kMetalPartials.data(), 7, h, hp, h.t + 1.3 * h.D);
    b.connect(hp, g);
    b.envelope(g, 0.3 * h.A, h.t, 1.2 * h.D);
    b.connect(g, out);
    b.setEnd(h.t + 1.3 * h.D);
}

void ride(ClassicVoiceBuilder& b, const ClassicHit& h, wa::Node* out) {
    BiquadFilterNode* bp = b.filter(wa::BiquadFilterType::Bandpass, 4000.0 * h.T2, 2.0);
    GainNode* g = b.gain();
    metalBank(b, kRidePartials.data(), 4, h, bp, h.t + 0.65 * h.D);
    b.connect(bp, g);
    b.envelope(g, 0.25 * h.A, h.t, 0.6 * h.D);
    b.connect(g, out);
    b.setEnd(h.t + 0.65 * h.D);
}

}  // namespace

GainNode* buildClassicVoice(ClassicVoiceBuilder& b, int lane, const ClassicHit& hit, wa::Node* out) {
    switch (lane) {
        case 0: bassDrum(b, hit, out); break;
        case 1: snareDrum(b, hit, out); break;
        case 2: tom(b, hit, 100.0, out); break;
        case 3: tom(b, hit, 150.0, out); break;
        case 4: tom(b, hit, 200.0, out); break;
        case 5: rimShot(b, hit, out); break;
        case 6: handClap(b, hit, out); break;
        case 7: return hiHat(b, hit, 0.06, out);
        case 8: return hiHat(b, hit, 0.35, out);
        case 9: cymbal(b, hit, out); break;
        // Lane 10 plays the ride, and so does any number outside 0 to 10, so a wrong lane is not
        // caught here.
        default: ride(b, hit, out); break;
    }
    return nullptr;
}

}  // namespace lr8::mix
