#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "synths/synth_engine.h"

namespace lr8::test {

// A synth engine for host tests: renders level + slope x frame (the right
// channel scaled by rightScale) and logs every call with the number of frames
// rendered before it, as "noteOn 60 127 @64".
// Header-only so that only tests that use it need the synths library.
class LoggingEngine final : public synths::SynthEngine {
public:
    explicit LoggingEngine(std::string engineId = "test", float outputLevel = 0.0f)
        : engineId(std::move(engineId)), level(outputLevel) {
        installParams({
            synths::ParamInfo::continuous("cut", "VCF", "Cut", 1, 0.25),
            synths::ParamInfo::choice("mode", "OSC", "Mode", 2, 0.0, {"A", "B", "C"}, {0.0, 0.5, 1.0}),
            synths::ParamInfo::toggle("on", "OSC", "On", 3, 0.0),
        });
    }

    std::string id() const override { return engineId; }
    std::string displayName() const override { return "TEST"; }
    void prepare(double, int maxBlock) override {
        record("prepare " + std::to_string(maxBlock));
        applyAllParams();
    }
    void noteOn(int note, int velocity) override {
        record("noteOn " + std::to_string(note) + " " + std::to_string(velocity));
    }
    void noteOff(int note) override { record("noteOff " + std::to_string(note)); }
    void pitchBend(int value) override { record("pitchBend " + std::to_string(value)); }
    void allNotesOff() override { record("allNotesOff"); }
    void setTempo(double bpm) override { record("setTempo " + number(bpm)); }
    void silence() override { record("silence"); }
    void setParam(int index, double value) override {
        record("setParam " + std::to_string(index) + " " + number(value));
    }
    void render(float* left, float* right, int frames) override {
        for (int n = 0; n < frames; ++n) {
            left[n] = level + slope * static_cast<float>(framesRendered + n);
            right[n] = left[n] * rightScale;
        }
        framesRendered += frames;
        renderCalls.push_back(frames);
    }

    // Log entries whose text starts with `prefix`, in order.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : log) {
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }

    std::string engineId;
    float level;
    float slope = 0.0f;
    float rightScale = 1.0f;
    long long framesRendered = 0;
    std::vector<std::string> log;
    std::vector<int> renderCalls;

private:
    static std::string number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void record(const std::string& what) { log.push_back(what + " @" + std::to_string(framesRendered)); }
};

}  // namespace lr8::test
