#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_engine.h"
#include "support/render_rate.h"

// The audio device stalls while a key sounds and the sender goes on: the
// slot's ring fills, and what finds no room is owed until the device is back.
// A stop (DropPending, then the stop's own note off) or PANIC sent meanwhile
// must act on what was sent before it, whichever queue held that: a release
// booked ahead before the stop must not end the same key's next note.

namespace lr8::synths {
namespace {

using enum SlotEventType;
using test::kSampleRate;

constexpr int kStalledKey = 60;
// Engine time stands still while the device stalls: the sender books from
// the time the stall began.
constexpr int kStaleOffFrames = 24000;  // 0.5 s
constexpr int kReplayFrames = 4800;     // the next note 0.1 s in, held 0.9 s
constexpr int kReplayOffFrames = 48000;
constexpr int kBendFrames = 2400;  // a bend booked 0.05 s ahead, after the stop

// One slot playing a logging engine, rendered as the audio thread renders it.
struct StalledSlot {
    StalledSlot() : host(kSampleRate, engines()) {}

    static std::vector<std::unique_ptr<SynthEngine>> engines() {
        std::vector<std::unique_ptr<SynthEngine>> list;
        list.push_back(std::make_unique<test::LoggingEngine>());
        return list;
    }
    test::LoggingEngine& engine() { return static_cast<test::LoggingEngine&>(*host.engines()[0]); }

    void render() {
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        host.render(outputs, 2, now);
        now += wa::kQuantumFrames / kSampleRate;
    }
    void send(const SlotEvent& event) { EXPECT_TRUE(host.queueEvent(event)) << static_cast<int>(event.type); }
    void stall() {
        stallStart = now;
        stallFrames = engine().framesRendered;
    }
    // Engine time `frames` after the stall began (half a frame in, so the
    // event lands on that frame).
    double at(int frames) const { return stallStart + (frames + 0.5) / kSampleRate; }
    // The log entry of `call` at `frames` after the stall began.
    std::string logged(const std::string& call, int frames) {
        return call + " @" + std::to_string(stallFrames + frames);
    }

    SlotSynth host;
    double now = 1.0;
    double stallStart = 0.0;
    long long stallFrames = 0;
};

TEST(BarrierAfterAStall, ABarrierActsOnWhatWasOwedBeforeItAndHandsOverWhatCameAfter) {
    const std::vector<SlotEvent> stop{{DropPending, 0, 0.0, 0.0}, {NoteOff, kStalledKey, 0.0, 0.0}};
    // As PANIC sends them.
    const std::vector<SlotEvent> panic{
        {DropPending, 0, 0.0, 0.0}, {Sustain, 0, 0.0, 0.0}, {AllNotesOff, 0, 0.0, 0.0}, {AllNotesOffNow, 0, 0.0, 0.0}};
    struct Case {
        const char* what;
        bool stalled;
        SlotEventType booked;  // booked 0.5 s ahead before the barrier
        const std::vector<SlotEvent>& barrier;
    };
    const Case cases[] = {
        {"no stall: a note off booked ahead, then a stop", false, NoteOff, stop},
        {"a note off booked ahead, then a stop", true, NoteOff, stop},
        {"a note off booked ahead, then PANIC", true, NoteOff, panic},
        {"an all-notes-off booked ahead, then a stop", true, AllNotesOff, stop},
        {"an all-notes-off booked ahead, then PANIC", true, AllNotesOff, panic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StalledSlot s;
        s.send({NoteOn, kStalledKey, 0.8, 0.0});
        s.render();
        s.stall();

        if (c.stalled) {
            // Wheel moves fill the ring: they change no sound.
            for (int i = 0; i < SlotEventRing::kCapacity - 1; ++i) s.send({ModWheel, 0, 0.5, 0.0});
        }
        s.send({c.booked, c.booked == NoteOff ? kStalledKey : 0, 0.0, s.at(kStaleOffFrames)});
        for (const SlotEvent& event : c.barrier) s.send(event);
        s.send({PitchBend, 0, 0.5, s.at(kBendFrames)});
        s.render();  // the device is back

        // Played again: the key held 0.9 s.
        s.send({NoteOn, kStalledKey, 0.8, s.at(kReplayFrames)});
        s.send({NoteOff, kStalledKey, 0.0, s.at(kReplayOffFrames)});
        while (s.now < s.at(kReplayOffFrames + wa::kQuantumFrames)) s.render();

        std::vector<std::string> endings;
        bool replayed = false;
        bool endedFirst = false;
        for (const std::string& call : s.engine().log) {
            if (call == s.logged("noteOn 60 102", kReplayFrames)) replayed = true;
            const bool ending = call.rfind("noteOff", 0) == 0 || call.rfind("allNotesOff", 0) == 0;
            if (ending && replayed) endings.push_back(call);
            endedFirst = endedFirst || (ending && !replayed);
        }
        EXPECT_TRUE(endedFirst) << "the stop or PANIC ended the first note";
        ASSERT_TRUE(replayed) << "the next note was not played";
        EXPECT_EQ(endings, std::vector<std::string>{s.logged("noteOff 60", kReplayOffFrames)})
            << "the next note ends at its own note off only";
        EXPECT_EQ(s.engine().calls("pitchBend"), std::vector<std::string>{s.logged("pitchBend 12288", kBendFrames)})
            << "what was sent after the barrier is kept";
    }
}

}  // namespace
}  // namespace lr8::synths
