#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mix/audio_engine.h"
#include "mix/engine_bridge.h"
#include "wa/gain_node.h"
#include "session/lyrane.h"
#include "support/engine_render.h"
#include "support/wav_writer.h"

namespace lr8::app {
namespace {

constexpr double kRate = 48000;
constexpr int kQuantum = wa::kQuantumFrames;

// The real engine and bridge under a headless application object whose timers
// follow the rendered time, as the timer thread would.
struct RenderedLyrane {
    RenderedLyrane() {
        app.ensureEngine();
        app.updateSlotActivity();
    }

    void render(double seconds) {
        const int quanta = test::quantaFor(seconds, kRate);
        test::renderEngine(*engine, quanta, nullptr, out, [this](std::size_t) {
            tapSlotBus();
            queue.runUntil(engine->graph.currentTime() * 1000);
        });
    }

    // What slot 1's bus gave this quantum: the slot's own output, before the
    // master limiter's look-ahead delays it.
    void tapSlotBus() {
        const wa::AudioBus& bus = engine->slots[0].bus->output(0).bus();
        for (int c = 0; c < 2; ++c) {
            const int channel = std::min(c, bus.numberOfChannels() - 1);
            std::vector<float>& to = c == 0 ? slotOut.left : slotOut.right;
            const float* data = bus.channel(channel);
            for (int n = 0; n < kQuantum; ++n) to.push_back(bus.isSilent(channel) ? 0.0f : data[n]);
        }
    }

    void midi(unsigned char status, unsigned char data1, unsigned char data2) {
        const unsigned char bytes[] = {status, data1, data2};
        app.handleMidiMessage(bytes, 3);
    }

    std::size_t frame() const { return out.left.size(); }

    // Peak of |left| + |right| over frames from..to of a render.
    static double peak(const test::StereoRender& render, std::size_t from, std::size_t to) {
        double peak = 0;
        for (std::size_t n = from; n < to && n < render.left.size(); ++n) {
            peak = std::fmax(peak, std::fabs(render.left[n]) + std::fabs(render.right[n]));
        }
        return peak;
    }
    double peak(std::size_t from, std::size_t to) const { return peak(out, from, to); }

    std::shared_ptr<mix::AudioEngine> engine = std::make_shared<mix::AudioEngine>(kRate, 120.0);
    EngineBridge bridge{engine};
    TimerQueue queue;
    model::KeyValueStorage storage{""};
    Lyrane app{&bridge, &queue, &storage};
    test::StereoRender out;
    test::StereoRender slotOut;
};

TEST(LiveNoteRender, MidiNoteSoundsWithinAQuantumAndOffRampsItAway) {
    RenderedLyrane r;
    r.render(0.1);
    const std::size_t quiet = r.frame();
    EXPECT_EQ(r.peak(0, quiet), 0);

    r.midi(0x90, 57, 110);  // at once: the next quantum
    r.midi(0xB0, 1, 64);    // mod wheel and bend reach the slot with it
    r.midi(0xE0, 0x00, 0x48);
    r.render(0.4);
    const std::size_t noteStart = quiet;
    EXPECT_GT(RenderedLyrane::peak(r.slotOut, noteStart, noteStart + kQuantum), 1e-4)
        << "no sound in the note's first quantum";
    EXPECT_EQ(RenderedLyrane::peak(r.slotOut, 0, noteStart), 0);
    const double playing = r.peak(noteStart + 4800, r.frame());
    EXPECT_GT(playing, 0.01);

    // The off lamp ramps the slot's bus to 0 with a 15 ms time constant.
    r.app.setSlotOff(0, true);
    const std::size_t offAt = r.frame();
    r.render(0.3);
    EXPECT_GT(r.peak(offAt, offAt + kQuantum), 0.01 * playing) << "the ramp is not a cut";
    EXPECT_LT(r.peak(offAt + 9600, r.frame()), 1e-3 * playing);  // after 200 ms: > 13 time constants

    // Switched on again, a muted slot stays silent and its notes are stopped.
    r.app.setSlotOff(0, false);
    r.midi(0x90, 60, 110);
    r.render(0.2);
    r.app.setSlotMuted(0, true);
    r.midi(0x90, 64, 110);
    const std::size_t mutedAt = r.frame();
    r.render(2.0);
    EXPECT_LT(r.peak(r.frame() - 4800, r.frame()), 1e-4);
    EXPECT_GT(r.peak(mutedAt - 4800, mutedAt), 0.01);

    EXPECT_FALSE(test::writeWav("session_live_note", r.out.left, r.out.right, static_cast<int>(kRate)).empty());
}

}  // namespace
}  // namespace lr8::app
