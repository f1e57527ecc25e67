#pragma once

#include <array>
#include <memory>
#include <vector>

#include "support/headless_lyrane.h"
#include "support/logging_engine.h"
#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

namespace lr8::test {

inline constexpr double kHostedRate = 48000.0;

// The recording engine of the session tests, whose slot 1 events also go
// into an instrument host playing a logging engine. The host renders only
// when asked: the clock may go on booking while nobody renders, as it does
// while the audio device stalls.
struct HostedIo : RecordingEngineIo {
    explicit HostedIo(const app::TimerQueue* clock) : RecordingEngineIo(clock), host(kHostedRate, engines()) {}
    static std::vector<std::unique_ptr<synths::SynthEngine>> engines() {
        std::vector<std::unique_ptr<synths::SynthEngine>> list;
        list.push_back(std::make_unique<LoggingEngine>());
        return list;
    }
    LoggingEngine& engine() { return static_cast<LoggingEngine&>(*host.engines()[0]); }

    void sendEvent(int slot, const app::SlotEvent& e) override {
        RecordingEngineIo::sendEvent(slot, e);
        if (slot != 0) return;
        const bool release =
            e.type == synths::SlotEventType::NoteOff || (e.type == synths::SlotEventType::Sustain && e.value == 0);
        if (e.type == synths::SlotEventType::NoteOff) offTimes.push_back(e.time);
        if (!host.queueEvent(e)) {
            ++refused;
            if (release) ++refusedReleases;
        }
    }
    // The audio thread's quanta up to the engine time.
    void renderToNow() {
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        while (hostTime + wa::kQuantumFrames / kHostedRate <= currentTime()) {
            host.render(outputs, 2, hostTime);
            hostTime += wa::kQuantumFrames / kHostedRate;
        }
    }

    synths::SlotSynth host;
    double hostTime = 0;
    int refused = 0;
    int refusedReleases = 0;
    std::vector<double> offTimes;  // of every note off sent, 0 for "at once"
};

// The application object playing slot 1 through the hosted instrument.
struct HostedSession : HeadlessLyrane {
    HostedSession() : hosted(&queue) {
        queue.advance(10000);
        hosted.hostTime = hosted.currentTime();
        app->io = &hosted;
        app->ensureEngine();
    }
    model::Pattern& first() { return *app->slots[0].original[0]; }
    // Plays `ticks` clock ticks, the host rendering along.
    void play(double ticks) {
        const double target = app->tickCount + ticks;
        while (app->tickCount < target) {
            queue.advance(1);
            hosted.renderToNow();
        }
    }
    // The clock runs on for `ms` while nothing renders.
    void stall(int ms) {
        for (int i = 0; i < ms; ++i) queue.advance(1);
    }

    HostedIo hosted;
};

}  // namespace lr8::test
