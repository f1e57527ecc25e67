/*
 * Plays notes on eight voices, as a poly pool or with every voice fed the same notes and one to
 * four of them heard, then runs the mix through a delay. Note calls only change the voices and the
 * allocation table; sound is made in render, which picks the mode from the stored parameters for
 * each block. noteOn, noteOff and render go through modeCheck first, so keys held under an old
 * mode or pool size are released before the table is used. prepare has to come before playing
 * because it creates the voices; until then render writes silence and note calls do nothing.
 */
#include "synths/millie/millie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/millie/millie_params.h"

namespace lr8::synths {

Millie::Millie() {
    installParams(millieParamTable());
    // These fill ParamIndex by position, so the order must match its member declarations; swapping
    // two would still compile but read the wrong parameter.
    index_ = {findParam("tune"),       findParam("poly_mode"),  findParam("poly_voices"), findParam("uni_voices"),
              findParam("uni_detune"), findParam("uni_spread"), findParam("dly_on"),      findParam("dly_time"),
              findParam("dly_fb"),     findParam("dly_stereo"), findParam("dly_mix")};
}

bool Millie::polyOn() const { return value(index_.polyMode) >= 0.5; }

// Maps 0..1 to 2..8 voices: a stored 1/3 rounds to 2 and gives 4. The clamp keeps the result
// within voices_.
int Millie::poolSize() const {
    return 2 + static_cast<int>(std::clamp(std::lround(6.0 * value(index_.polyVoices)), 0L, 6L));
}

int Millie::unisonCount() const {
    return static_cast<int>(std::clamp(std::lround(3.0 * value(index_.uniVoices)) + 1, 1L, 4L));
}

// startVoices runs last because it hands the tempo and the parameters to the voices just made.
void Millie::prepare(double sr, int maxBlock) {
    sampleRate_ = sr;
    for (auto& v : voices_) v = std::make_unique<MillieVoice>(sr);
    for (auto& out : voiceOutputs_) out.assign(static_cast<std::size_t>(std::max(1, maxBlock)), 0.0f);
    delay_.prepare(sr);
    startVoices();
}

// The voices and their control values survive, unlike in prepare. noteCounter_ runs on, and the
// cleared entries, with stamp 0, count as older than later ones.
void Millie::silence() {
    if (!voices_[0]) return;
    for (auto& v : voices_) v->silence();
    delay_.silence();
    keyDown_.fill(false);
    allocations_.fill(MillieVoiceSlot{});
}

void Millie::startVoices() {
    keyDown_.fill(false);
    allocations_.fill(MillieVoiceSlot{});
    noteCounter_ = 0;
    lastPoly_ = false;
    lastPoolSize_ = 0;
    for (auto& v : voices_) v->setTempo(tempo_);
    applyAllParams();
}

// A pool size change matters only in poly mode; in mono it is picked up when poly is next switched
// on.
void Millie::modeCheck() {
    const bool poly = polyOn();
    const int pool = poolSize();
    if (poly != lastPoly_ || (poly && pool != lastPoolSize_)) {
        allNotesOff();
        lastPoly_ = poly;
        lastPoolSize_ = pool;
    }
}

int Millie::chooseEntry(int note, int pool) const {
    // The last entry that still holds the key ...
    int chosen = -1;
    for (int j = 0; j < pool; ++j) {
        if (allocations_[j].key == note) chosen = j;
    }
    if (chosen >= 0) return chosen;
    // ... else the free entry released longest ago (the earliest on a tie) ...
    for (int j = 0; j < pool; ++j) {
        // Entries not used yet have stamp 0, so they go first, lowest index first. Released voices
        // thus get the longest time to fade before reuse.
        if (allocations_[j].key != -1) continue;
        if (chosen < 0 || allocations_[j].releaseStamp < allocations_[chosen].releaseStamp) chosen = j;
    }
    if (chosen >= 0) return chosen;
    // ... else the one started longest ago.
    chosen = 0;
    for (int j = 1; j < pool; ++j) {
        if (allocations_[j].startStamp < allocations_[chosen].startStamp) chosen = j;
    }
    return chosen;
}

void Millie::noteOn(int note, int velocity) {
    if (!voices_[0]) return;
    modeCheck();
    if (polyOn()) {
        const int chosen = chooseEntry(note, poolSize());
        MillieVoiceSlot& entry = allocations_[chosen];
        MillieVoice& voice = *voices_[chosen];
        // Without this the old key would stay in the voice's held stack, where key priority could
        // pick it over the new one, and the open gate would make the new note a legato or
        // retrigger case.
        if (entry.key != -1) voice.noteOff(entry.key);
        voice.noteOn(note, velocity);
        entry.key = note;
        entry.startStamp = ++noteCounter_;
        entry.active = true;
        entry.silentFrames = 0;
    } else {
        // Voices that are not heard get the note too, so raising the unison count during a held
        // note finds them already gated.
        for (auto& v : voices_) v->noteOn(note, velocity);
    }
    keyDown_[keyIndex(note)] = true;
}

void Millie::noteOff(int note) {
    if (!voices_[0]) return;
    modeCheck();
    if (polyOn()) {
        const int pool = poolSize();
        for (int j = 0; j < pool; ++j) {
            MillieVoiceSlot& entry = allocations_[j];
            if (entry.key != note) continue;
            voices_[j]->noteOff(note);
            // Only the key is freed. The entry stays active so that mixPoly keeps rendering the
            // release tail.
            entry.key = -1;
            entry.releaseStamp = ++noteCounter_;
        }
    } else {
        for (auto& v : voices_) v->noteOff(note);
    }
    keyDown_[keyIndex(note)] = false;
}

void Millie::allNotesOff() {
    if (!voices_[0]) return;
    for (int key = 0; key < 128; ++key) {
        if (!keyDown_[key]) continue;
        for (auto& v : voices_) v->noteOff(key);
    }
    // Goes through all eight entries, not just the pool, because the pool may already have shrunk
    // when modeCheck calls this. Entries hold the note as it arrived, while keyDown_ holds it
    // modulo 128.
    for (int j = 0; j < kVoiceCount; ++j) {
        MillieVoiceSlot& entry = allocations_[j];
        if (entry.key == -1) continue;
        voices_[j]->noteOff(entry.key);
        entry.key = -1;
        entry.releaseStamp = ++noteCounter_;
    }
    keyDown_.fill(false);
}

void Millie::pitchBend(int value) {
    if (!voices_[0]) return;
    for (auto& v : voices_) v->pitchBend(value);
}

void Millie::setTempo(double bpm) {
    tempo_ = bpm;
    if (!voices_[0]) return;
    for (auto& v : voices_) v->setTempo(bpm);
}

void Millie::setParam(int i, double v) {
    const int control = paramTable()[i].controlId;
    // Negative ids belong to values the engine reads from its store for each block, so there is
    // nothing to pass on.
    if (control < 0 || !voices_[0]) return;
    for (auto& voice : voices_) voice->setControl(control, v);
}

// Covers all eight voices, since a stack that shrank earlier, say from 4 to 2, leaves its dropped
// voices detuned.
void Millie::restoreTuning() {
    const double tune = value(index_.tune);
    for (auto& v : voices_) v->setControl(kMillieTuneSlot, tune);
}

void Millie::setUnisonStack(int count) {
    const double reference = 430.0 + 20.0 * value(index_.tune);
    const double detune = 50.0 * static_cast<float>(value(index_.uniDetune));  // cents
    const double spread = value(index_.uniSpread);
    const double gain = std::sqrt(2.0 / count);
    for (int j = 0; j < count; ++j) {
        const double u = static_cast<double>(j) / (count - 1) - 0.5;
        const double hz = reference * std::exp2(u * detune / 1200.0);
        voices_[j]->setControl(kMillieTuneSlot, std::clamp((hz - 430.0) / 20.0, 0.0, 1.0));
        // Equal-power panning: spread 1 puts the first voice left and the last right, spread 0
        // centres them all. With sqrt(2 / count) the squared gains add up to 2, as for one voice
        // sent to both sides at full level.
        const double angle = (2.0 * u * spread + 1.0) * std::numbers::pi / 4.0;
        unisonLeft_[j] = std::cos(angle) * gain;
        unisonRight_[j] = std::sin(angle) * gain;
    }
}

void Millie::render(float* left, float* right, int frames) {
    if (!voices_[0]) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    if (voiceOutputs_[0].size() < static_cast<std::size_t>(frames)) {
        // Only a block longer than the prepared size gets here; the host never sends one.
        for (auto& out : voiceOutputs_) out.resize(static_cast<std::size_t>(frames));
    }
    modeCheck();

    if (polyOn()) {
        if (lastUnison_ > 1) restoreTuning();
        lastUnison_ = 1;
        mixPoly(left, right, frames);
    } else {
        const int count = unisonCount();
        if (count > 1) {
            setUnisonStack(count);
            lastUnison_ = count;
            mixUnison(left, right, frames, count);
        } else {
            if (lastUnison_ > 1) restoreTuning();
            lastUnison_ = 1;
            renderHeld(*voices_[0], left, right, frames);
        }
    }
    delay_.process(left, right, frames, delaySettings());
}

void Millie::renderHeld(MillieVoice& voice, float* left, float* right, int frames) {
    if (voice.resting()) {
        voice.rest(left, right, frames);
    } else {
        voice.render(left, right, frames);
    }
}

// Packs the chosen voices together so that each lines up with its own buffer. Buffers of skipped
// voices keep old samples, so callers must skip or fill them.
void Millie::renderVoices(const std::array<bool, kVoiceCount>& play, int count, int frames) {
    std::array<MillieVoice*, kVoiceCount> voices{};
    std::array<float*, kVoiceCount> outputs{};
    std::size_t playing = 0;
    for (int j = 0; j < count; ++j) {
        if (!play[j]) continue;
        voices[playing] = voices_[j].get();
        outputs[playing] = voiceOutputs_[j].data();
        ++playing;
    }
    lanes_.render({voices.data(), playing}, {outputs.data(), playing}, frames);
}

void Millie::mixPoly(float* left, float* right, int frames) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    const int pool = poolSize();
    std::array<bool, kVoiceCount> active{};
    for (int j = 0; j < pool; ++j) active[j] = allocations_[j].active;
    renderVoices(active, pool, frames);

    // A quarter of a second, 12000 frames at 48 kHz. With blocks of 512 a silent released voice is
    // dropped after 24 blocks, at 12288 frames.
    const int quietLimit = static_cast<int>(std::trunc(0.25 * sampleRate_));
    for (int j = 0; j < pool; ++j) {
        if (!active[j]) continue;
        MillieVoiceSlot& entry = allocations_[j];
        const float* out = voiceOutputs_[j].data();
        double peak = 0.0;
        for (int i = 0; i < frames; ++i) {
            left[i] += out[i];
            right[i] += out[i];
            peak = std::max(peak, static_cast<double>(std::fabs(out[i])));
        }
        // A held key keeps its voice active even when silent, for instance with sustain at zero.
        if (entry.key != -1) continue;
        entry.silentFrames = peak < 1e-6 ? entry.silentFrames + frames : 0;
        if (entry.silentFrames > quietLimit) entry.active = false;
    }
}

void Millie::mixUnison(float* left, float* right, int frames, int count) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    std::array<bool, kVoiceCount> sounding{};
    for (int j = 0; j < count; ++j) {
        sounding[j] = !voices_[j]->resting();
        float* out = voiceOutputs_[j].data();
        // renderVoices leaves this buffer alone, yet the loop below mixes every voice of the
        // stack, so it has to be written here.
        if (!sounding[j]) voices_[j]->rest(out, out, frames);
    }
    renderVoices(sounding, count, frames);

    for (int j = 0; j < count; ++j) {
        const float* out = voiceOutputs_[j].data();
        const double gainLeft = unisonLeft_[j];
        const double gainRight = unisonRight_[j];
        for (int i = 0; i < frames; ++i) {
            left[i] += static_cast<float>(gainLeft * out[i]);
            right[i] += static_cast<float>(gainRight * out[i]);
        }
    }
}

DelaySettings Millie::delaySettings() const {
    DelaySettings s;
    s.on = value(index_.dlyOn) >= 0.5;
    s.time = delayTimeSeconds(static_cast<float>(value(index_.dlyTime)));
    s.feedback = value(index_.dlyFb);
    s.stereo = value(index_.dlyStereo);
    s.mix = value(index_.dlyMix);
    return s;
}

}  // namespace lr8::synths
