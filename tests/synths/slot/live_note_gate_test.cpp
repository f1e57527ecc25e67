#include "synths/slot/slot_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_engine.h"
#include "support/render_rate.h"
#include "wa/render_quantum.h"

namespace lr8::synths {
namespace {

using enum SlotEventType;
using test::kSampleRate;

constexpr int kKey = 60;
// The held-back release of a press shorter than a quantum falls due 20 ms
// after its note started: at the start of the quantum at frame 1024.
constexpr int kGateFrames = 1024;
// A sequencer note on the same key, 6.25 ms after the press, written 205 ms long.
constexpr int kSequencerStart = 300;
constexpr int kSequencerLength = 9840;
// The sequencer's next note on the key, at frames 10240 to 12240.
constexpr int kNextStart = 80 * 128;
constexpr int kNextEnd = kNextStart + 2000;

// One event and the quantum (from the press's) it is written in; a timed
// event's frame counts from the start of the press's quantum.
struct Sent {
    int quantum;
    SlotEventType type;
    bool live;  // sent "at once", as the keyboards send; otherwise at `frame`
    int frame;
};

// A host with one logging engine that plays `sent` over enough quanta for
// every note to end, and gives the engine's note calls with their frames.
std::vector<std::string> playedNotes(const std::vector<Sent>& sent) {
    auto owned = std::make_unique<test::LoggingEngine>();
    test::LoggingEngine& engine = *owned;
    std::vector<std::unique_ptr<SynthEngine>> list;
    list.push_back(std::move(owned));
    SlotSynth host(kSampleRate, std::move(list));
    std::array<float, wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    const double start = 1.0;
    int quanta = 0;
    for (const Sent& s : sent) quanta = std::max({quanta, s.quantum + 10, s.frame / wa::kQuantumFrames + 10});
    for (int quantum = 0; quantum < quanta; ++quantum) {
        for (const Sent& s : sent) {
            if (s.quantum != quantum) continue;
            // Half a frame on: the frame it falls in, whatever the rounding.
            const double time = s.live ? 0.0 : start + (s.frame + 0.5) / kSampleRate;
            EXPECT_TRUE(host.queueEvent({s.type, kKey, s.type == NoteOn ? 1.0 : 0.0, time}));
        }
        host.render(outputs, 2, start + quantum * wa::kQuantumFrames / kSampleRate);
    }
    return engine.calls("note");
}

std::string on(int frame) { return "noteOn 60 127 @" + std::to_string(frame); }
std::string off(int frame) { return "noteOff 60 @" + std::to_string(frame); }

// A release the gate holds back ends the live note only: a sequencer note
// that starts on the same key meanwhile keeps its written length. A live
// release the gate did not hold back is a note off at its time, whatever
// note the key sounds by then.
TEST(LiveNoteGate, AHeldBackReleaseEndsTheLiveNoteAndALateOneEndsTheKeyAtItsTime) {
    const int sequencerEnd = kSequencerStart + kSequencerLength;
    const Sent press{0, NoteOn, true, 0};
    const Sent sequencerOn{0, NoteOn, false, kSequencerStart};
    const Sent sequencerOff{0, NoteOff, false, sequencerEnd};
    constexpr int kLateQuantum = 3;
    constexpr int kNextQuantum = 82;
    struct Case {
        const char* what;
        std::vector<Sent> sent;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {"released in its own quantum: ended right before the sequencer's note starts",
         {press, {0, NoteOff, true, 0}, sequencerOn, sequencerOff},
         {on(0), off(kSequencerStart), on(kSequencerStart), off(sequencerEnd)}},
        {"released after the sequencer's note started on the key: the key ends at the release",
         {press, sequencerOn, sequencerOff, {kLateQuantum, NoteOff, true, 0}},
         {on(0), on(kSequencerStart), off(kLateQuantum * wa::kQuantumFrames), off(sequencerEnd)}},
        {"no sequencer note: held back for the shortest gate", {press, {0, NoteOff, true, 0}},
         {on(0), off(kGateFrames)}},
        {"released late, during the sequencer's next note on the key: the key ends at the release",
         {press, sequencerOn, sequencerOff, {0, NoteOn, false, kNextStart}, {0, NoteOff, false, kNextEnd},
          {kNextQuantum, NoteOff, true, 0}},
         {on(0), on(kSequencerStart), off(sequencerEnd), on(kNextStart), off(kNextQuantum * wa::kQuantumFrames),
          off(kNextEnd)}},
        {"a live press during the sequencer's note takes the key: its release is its own",
         {{0, NoteOn, false, kSequencerStart}, {4, NoteOn, true, 0}, {12, NoteOff, true, 0}},
         {on(kSequencerStart), on(4 * wa::kQuantumFrames), off(12 * wa::kQuantumFrames)}},
    };
    for (const Case& c : cases) EXPECT_EQ(playedNotes(c.sent), c.notes) << c.what;
}

}  // namespace
}  // namespace lr8::synths
