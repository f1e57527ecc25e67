#pragma once

#include <array>
#include <string>
#include <vector>

#include "json/number_text.h"
#include "mix/engine_io.h"
#include "session/runtime/timer_queue.h"

namespace lr8::test {

// An EngineIo for session tests: logs every call with its arguments as one
// line of text ("sendEvent 0 0 60 0.5 0": slot, type, key, value, time) and
// keeps time either by hand (`time`) or from a TimerQueue (its ms / 1000), so
// a test can drive the sequencer offline. Like the real engine, an event for a
// slot put to sleep with setSlotActive(false) calls onSlotWake first.
// Header-only so that only the tests that use it need the session library.
class RecordingEngineIo : public app::EngineIo {
public:
    RecordingEngineIo() = default;
    explicit RecordingEngineIo(const app::TimerQueue* clock) : clock(clock) {}

    double currentTime() override { return clock ? clock->now / 1000 : time; }
    double sampleRate() override { return 48000.0; }
    void sendEvent(int slot, const app::SlotEvent& e) override {
        if (slot >= 0 && slot < 4 && asleep[static_cast<std::size_t>(slot)] && onSlotWake) onSlotWake(slot);
        record("sendEvent", {double(slot), double(static_cast<int>(e.type)), double(e.key), e.value, e.time});
        if (slot >= 0 && slot < 4) lastEvent[static_cast<std::size_t>(slot)] = currentTime();
    }
    synths::SlotSynth* slotSynth(int) override { return nullptr; }
    void automate(app::AutomationTarget target, int index, app::AutomationKind kind, double value, double t,
                  double timeConstant) override {
        record("automate", {double(static_cast<int>(target)), double(index), double(static_cast<int>(kind)), value, t,
                            timeConstant});
    }
    void setEcho(app::EchoSetting setting, double value) override {
        record("setEcho", {double(static_cast<int>(setting)), value});
    }
    void triggerDrum(int lane, double t, double velocity) override {
        record("triggerDrum", {double(lane), t, velocity});
    }
    void setDrumLane(int lane, const app::DrumLaneMix& mix) override {
        record("setDrumLane", {double(lane), mix.level, mix.tune, mix.tone, mix.decay, mix.send});
    }
    void setDrumVoice(int lane, const app::DrumVoice& voice) override {
        record("setDrumVoice", {double(lane), double(voice.engine), double(voice.algo)});
    }
    void setDrumChip(const app::DrumChip& chip) override {
        record("setDrumChip", {chip.on ? 1.0 : 0.0, chip.era, chip.bits, chip.rate});
    }
    void setSlotActive(int slot, bool on) override {
        if (slot >= 0 && slot < 4) asleep[static_cast<std::size_t>(slot)] = !on;
        record("setSlotActive", {double(slot), on ? 1.0 : 0.0});
    }
    void update(double now) override { record("update", {now}); }
    bool isLive() override { return live; }
    double lastEventTime(int slot) override {
        return slot >= 0 && slot < 4 ? lastEvent[static_cast<std::size_t>(slot)] : -1e9;
    }
    double outputLatency() override { return latency; }

    // Log lines that start with `prefix`, in order.
    std::vector<std::string> calls(const std::string& prefix = "") const {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

    const app::TimerQueue* clock = nullptr;
    double time = 0;     // seconds, used when there is no clock
    double latency = 0;  // the output latency reported, seconds
    bool live = true;
    std::array<bool, 4> asleep{};
    std::array<double, 4> lastEvent{-1e9, -1e9, -1e9, -1e9};
    std::vector<std::string> log;

private:
    void record(const char* name, std::initializer_list<double> args) {
        std::string line = name;
        for (double arg : args) line += " " + json::numberToString(arg);
        log.push_back(line);
    }
};

}  // namespace lr8::test
