#include "synths/millie/millie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/millie/millie_params.h"

namespace lr8::synths {

Millie::Millie() {
    installParams(millieParamTable());
    index = {findParam("tune"),       findParam("poly_mode"),  findParam("poly_voices"),
             findParam("uni_voices"), findParam("uni_detune"), findParam("uni_spread"),
             findParam("dly_on"),     findParam("dly_time"),   findParam("dly_fb"),
             findParam("dly_stereo"), findParam("dly_mix")};
}

bool Millie::polyOn() const { return value(index.polyMode) >= 0.5; }

int Millie::poolSize() const {
    return 2 + static_cast<int>(std::clamp(std::lround(6.0 * value(index.polyVoices)), 0L, 6L));
}

int Millie::unisonCount() const {
    return static_cast<int>(std::clamp(std::lround(3.0 * value(index.uniVoices)) + 1, 1L, 4L));
}

void Millie::prepare(double sr, int maxBlock) {
    sampleRate = sr;
    for (auto& v : voices) v = std::make_unique<MillieVoice>(sr);
    scratchLeft.assign(static_cast<std::size_t>(std::max(1, maxBlock)), 0.0f);
    scratchRight.assign(scratchLeft.size(), 0.0f);
    keyDown.fill(false);
    allocations.fill(MillieVoiceSlot{});
    noteCounter = 0;
    lastPoly = false;
    lastPoolSize = 0;
    delay.prepare(sr);
    for (auto& v : voices) v->setTempo(tempo);
    applyAllParams();
}

void Millie::modeCheck() {
    const bool poly = polyOn();
    const int pool = poolSize();
    if (poly != lastPoly || (poly && pool != lastPoolSize)) {
        allNotesOff();
        lastPoly = poly;
        lastPoolSize = pool;
    }
}

int Millie::chooseEntry(int note, int pool) const {
    // The last entry that still holds the key ...
    int chosen = -1;
    for (int j = 0; j < pool; ++j) {
        if (allocations[j].key == note) chosen = j;
    }
    if (chosen >= 0) return chosen;
    // ... else the free entry released longest ago (the earliest on a tie) ...
    for (int j = 0; j < pool; ++j) {
        if (allocations[j].key != -1) continue;
        if (chosen < 0 || allocations[j].releaseStamp < allocations[chosen].releaseStamp)
            chosen = j;
    }
    if (chosen >= 0) return chosen;
    // ... else the one started longest ago.
    chosen = 0;
    for (int j = 1; j < pool; ++j) {
        if (allocations[j].startStamp < allocations[chosen].startStamp) chosen = j;
    }
    return chosen;
}

void Millie::noteOn(int note, int velocity) {
    if (!voices[0]) return;
    modeCheck();
    if (polyOn()) {
        const int chosen = chooseEntry(note, poolSize());
        MillieVoiceSlot& entry = allocations[chosen];
        MillieVoice& voice = *voices[chosen];
        if (entry.key != -1) voice.noteOff(entry.key);
        voice.noteOn(note, velocity);
        entry.key = note;
        entry.startStamp = ++noteCounter;
        entry.active = true;
        entry.silentFrames = 0;
    } else {
        for (auto& v : voices) v->noteOn(note, velocity);
    }
    keyDown[keyIndex(note)] = true;
}

void Millie::noteOff(int note) {
    if (!voices[0]) return;
    modeCheck();
    if (polyOn()) {
        const int pool = poolSize();
        for (int j = 0; j < pool; ++j) {
            MillieVoiceSlot& entry = allocations[j];
            if (entry.key != note) continue;
            voices[j]->noteOff(note);
            entry.key = -1;
            entry.releaseStamp = ++noteCounter;
        }
    } else {
        for (auto& v : voices) v->noteOff(note);
    }
    keyDown[keyIndex(note)] = false;
}

void Millie::allNotesOff() {
    if (!voices[0]) return;
    for (int key = 0; key < 128; ++key) {
        if (!keyDown[key]) continue;
        for (auto& v : voices) v->noteOff(key);
    }
    for (int j = 0; j < kVoiceCount; ++j) {
        MillieVoiceSlot& entry = allocations[j];
        if (entry.key == -1) continue;
        voices[j]->noteOff(entry.key);
        entry.key = -1;
        entry.releaseStamp = ++noteCounter;
    }
    keyDown.fill(false);
}

void Millie::pitchBend(int value) {
    if (!voices[0]) return;
    for (auto& v : voices) v->pitchBend(value);
}

void Millie::setTempo(double bpm) {
    tempo = bpm;
    if (!voices[0]) return;
    for (auto& v : voices) v->setTempo(bpm);
}

void Millie::setParam(int i, double v) {
    const int control = paramTable()[i].controlId;
    if (control < 0 || !voices[0]) return;
    for (auto& voice : voices) voice->setControl(control, v);
}

void Millie::restoreTuning() {
    const double tune = value(index.tune);
    for (auto& v : voices) v->setControl(kMillieTuneSlot, tune);
}

void Millie::setUnisonStack(int count) {
    const double reference = 430.0 + 20.0 * value(index.tune);
    const double detune = 50.0 * static_cast<float>(value(index.uniDetune));  // cents
    const double spread = value(index.uniSpread);
    const double gain = std::sqrt(2.0 / count);
    for (int j = 0; j < count; ++j) {
        const double u = static_cast<double>(j) / (count - 1) - 0.5;
        const double hz = reference * std::exp2(u * detune / 1200.0);
        voices[j]->setControl(kMillieTuneSlot, std::clamp((hz - 430.0) / 20.0, 0.0, 1.0));
        const double angle = (2.0 * u * spread + 1.0) * std::numbers::pi / 4.0;
        unisonLeft[j] = std::cos(angle) * gain;
        unisonRight[j] = std::sin(angle) * gain;
    }
}

void Millie::render(float* left, float* right, int frames) {
    if (!voices[0]) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    if (scratchLeft.size() < static_cast<std::size_t>(frames)) {
        // Only a block longer than the prepared size gets here; the host never sends one.
        scratchLeft.resize(static_cast<std::size_t>(frames));
        scratchRight.resize(static_cast<std::size_t>(frames));
    }
    modeCheck();

    if (polyOn()) {
        if (lastUnison > 1) restoreTuning();
        lastUnison = 1;
        mixPoly(left, right, frames);
    } else {
        const int count = unisonCount();
        if (count > 1) {
            setUnisonStack(count);
            lastUnison = count;
            mixUnison(left, right, frames, count);
        } else {
            if (lastUnison > 1) restoreTuning();
            lastUnison = 1;
            voices[0]->render(left, right, frames);
        }
    }
    delay.process(left, right, frames, delaySettings());
}

void Millie::mixPoly(float* left, float* right, int frames) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    const int pool = poolSize();
    const int quietLimit = static_cast<int>(std::trunc(0.25 * sampleRate));
    for (int j = 0; j < pool; ++j) {
        MillieVoiceSlot& entry = allocations[j];
        if (!entry.active) continue;
        voices[j]->render(scratchLeft.data(), scratchRight.data(), frames);
        double peak = 0.0;
        for (int i = 0; i < frames; ++i) {
            left[i] += scratchLeft[i];
            right[i] += scratchRight[i];
            peak = std::max(peak, static_cast<double>(std::fabs(scratchLeft[i])));
        }
        if (entry.key != -1) continue;
        entry.silentFrames = peak < 1e-6 ? entry.silentFrames + frames : 0;
        if (entry.silentFrames > quietLimit) entry.active = false;
    }
}

void Millie::mixUnison(float* left, float* right, int frames, int count) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    for (int j = 0; j < count; ++j) {
        voices[j]->render(scratchLeft.data(), scratchRight.data(), frames);
        const double gainLeft = unisonLeft[j];
        const double gainRight = unisonRight[j];
        for (int i = 0; i < frames; ++i) {
            left[i] += static_cast<float>(gainLeft * scratchLeft[i]);
            right[i] += static_cast<float>(gainRight * scratchRight[i]);
        }
    }
}

DelaySettings Millie::delaySettings() const {
    DelaySettings s;
    s.on = value(index.dlyOn) >= 0.5;
    s.time = delayTimeSeconds(static_cast<float>(value(index.dlyTime)));
    s.feedback = value(index.dlyFb);
    s.stereo = value(index.dlyStereo);
    s.mix = value(index.dlyMix);
    return s;
}

}  // namespace lr8::synths
