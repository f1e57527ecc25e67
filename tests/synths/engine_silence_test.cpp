#include "synths/synth_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The one file of this test program that counts allocations.
#include "support/allocation_counter.h"
#include "support/render_rate.h"
#include "synths/bobby/bobby.h"
#include "synths/brown/brown.h"
#include "synths/millie/millie.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;
constexpr int kBlock = 128;

// Settings under which an engine rings on long after its notes end: a long
// release, an echo with feedback and, for bobby, the chorus.
const std::vector<std::pair<std::string, double>>& ringingSettings(const std::string& engineId) {
    static const std::vector<std::pair<std::string, double>> bobby = {
        {"env_r", 0.8}, {"chorus_on", 1.0}, {"dly_on", 1.0}, {"dly_fb", 0.6}, {"dly_mix", 0.5}, {"dly_time", 0.3}};
    static const std::vector<std::pair<std::string, double>> millie = {
        {"env1_d", 0.8}, {"env2_d", 0.8}, {"dly_on", 1.0}, {"dly_fb", 0.6}, {"dly_mix", 0.5}, {"dly_time", 0.3}};
    static const std::vector<std::pair<std::string, double>> brown = {
        {"env_s", 1.0}, {"env_r", 0.8}, {"dly_on", 1.0}, {"dly_fb", 0.6}, {"dly_mix", 0.5}, {"dly_time", 0.3}};
    return engineId == "bobby" ? bobby : engineId == "millie" ? millie : brown;
}

std::unique_ptr<SynthEngine> preparedEngine(const std::string& engineId) {
    std::unique_ptr<SynthEngine> engine = createEngine(engineId);
    for (const auto& [id, value] : ringingSettings(engineId)) {
        EXPECT_GE(engine->findParam(id), 0) << engineId << " has no " << id;
        engine->queueParam(id, value);
    }
    engine->prepare(kSampleRate, kBlock);
    return engine;
}

// `seconds` of the engine's left channel, block by block as the slot host renders.
std::vector<float> rendered(SynthEngine& engine, double seconds) {
    std::vector<float> out;
    std::vector<float> left(kBlock), right(kBlock);
    for (int frames = 0; frames < seconds * kSampleRate; frames += kBlock) {
        engine.process(left.data(), right.data(), kBlock);
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

// The first sample where the two differ, -1 where they are equal throughout.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin());
    return at == a.end() ? -1 : at - a.begin();
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// A note that starts and ends, as the slot host plays it.
std::vector<float> playedNote(SynthEngine& engine) {
    engine.noteOn(60, 100);
    std::vector<float> out = rendered(engine, 0.2);
    engine.noteOff(60);
    const std::vector<float> release = rendered(engine, 0.3);
    out.insert(out.end(), release.begin(), release.end());
    return out;
}

// What an engine played before silence() ends at once, its echo and chorus
// too, with nothing allocated, and its settings stay: from then on it sounds
// exactly as an engine newly prepared with the same settings, bent as far
// and run as long, that never played a note.
TEST(EngineSilence, WhatTheEnginePlayedEndsAtOnceAndItThenSoundsAsANewlyPreparedOne) {
    for (const std::string& engineId : engineIds()) {
        SCOPED_TRACE(engineId);
        std::unique_ptr<SynthEngine> used = preparedEngine(engineId);
        used->noteOn(48, 110);
        used->noteOn(55, 90);
        used->pitchBend(12000);
        ASSERT_GT(peakOf(rendered(*used, 0.3)), 0.01f) << "the chord sounds";
        used->allNotesOff();
        ASSERT_GT(peakOf(rendered(*used, 0.05)), 0.001f) << "its release and echo ring on";

        {
            const test::CountAllocations counted;
            used->silence();
            EXPECT_EQ(counted.count(), 0) << "it runs on the audio thread";
        }
        std::unique_ptr<SynthEngine> fresh = preparedEngine(engineId);
        fresh->pitchBend(12000);
        rendered(*fresh, 0.3);
        rendered(*fresh, 0.05);
        EXPECT_EQ(firstDifference(rendered(*used, 0.5), rendered(*fresh, 0.5)), -1)
            << "nothing of the chord sounds again";
        for (const auto& [id, value] : ringingSettings(engineId)) EXPECT_EQ(used->paramValue(id), value) << id;
        const std::vector<float> note = playedNote(*used);
        EXPECT_GT(peakOf(note), 0.01f);
        EXPECT_EQ(firstDifference(note, playedNote(*fresh)), -1) << "a new note sounds as on a newly prepared engine";
    }
}

// The slot host ends only what sounds of the engine it switches away from:
// what the engine holds beside its sound is there as it was when the engine
// is selected again. A history moves each of these off where a newly prepared
// engine has it: a bend, a note played with glide on, the LFO running.
TEST(EngineSilence, ThePitchBendTheLfoAndTheGlideOriginStay) {
    using Read = std::function<double(const SynthEngine&)>;
    const auto bobby = [](const SynthEngine& e) -> const BobbyCore& { return *static_cast<const Bobby&>(e).core(); };
    const auto brown = [](const SynthEngine& e) -> const BrownCore& { return *static_cast<const Brown&>(e).core(); };
    const auto millie = [](const SynthEngine& e) -> const MillieVoice& {
        return *static_cast<const Millie&>(e).voice(0);
    };
    struct Case {
        std::string engineId;
        std::vector<std::pair<std::string, double>> settings;
        std::vector<std::pair<const char*, Read>> readings;
    };
    const Case cases[] = {
        {"bobby",
         {},
         {{"bend", [&](const SynthEngine& e) { return bobby(e).bendPosition(); }},
          {"LFO phase", [&](const SynthEngine& e) { return bobby(e).lfoPhase(); }}}},
        {"brown",
         {{"porta_mode", 1.0}, {"porta_amount", 0.5}},
         {{"bend", [&](const SynthEngine& e) { return brown(e).bendTarget(); }},
          {"LFO phase", [&](const SynthEngine& e) { return brown(e).lfo().phase(); }},
          {"glide origin", [&](const SynthEngine& e) { return static_cast<double>(brown(e).lastKey()); }}}},
        {"millie",
         {{"porta", 0.5}},
         {{"bend", [&](const SynthEngine& e) { return millie(e).bendSemitones(); }},
          {"LFO phase", [&](const SynthEngine& e) { return millie(e).lfoPhaseNow(); }},
          {"glide origin", [&](const SynthEngine& e) { return millie(e).pitchCents(); }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engineId);
        std::unique_ptr<SynthEngine> fresh = createEngine(c.engineId);
        fresh->prepare(kSampleRate, kBlock);
        std::unique_ptr<SynthEngine> engine = createEngine(c.engineId);
        for (const auto& [id, value] : c.settings) engine->queueParam(id, value);
        engine->prepare(kSampleRate, kBlock);
        engine->pitchBend(12000);
        engine->noteOn(48, 100);
        rendered(*engine, 0.4);
        engine->allNotesOff();
        rendered(*engine, 0.05);
        std::vector<double> before;
        for (const auto& [what, read] : c.readings) {
            before.push_back(read(*engine));
            EXPECT_NE(before.back(), read(*fresh)) << what << " never moved";
        }
        engine->silence();
        for (std::size_t k = 0; k < c.readings.size(); ++k) {
            EXPECT_EQ(c.readings[k].second(*engine), before[k]) << c.readings[k].first;
        }
    }
}

}  // namespace
}  // namespace lr8::synths
