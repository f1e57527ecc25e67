/*
 * Turns key events into voice states that the per-sample envelope code then acts on. A press
 * restarts the voices still sounding that key; failing that, it takes an idle voice, or the oldest
 * one when all are busy.
 */
#include <algorithm>

#include "synths/bobby/bobby_controls.h"
#include "synths/bobby/bobby_core.h"

namespace lr8::synths {

void BobbyCore::startVoice(BobbyVoice& v, int key) {
    // Level, oscillator and filter states carry on from where the voice was.
    v.key = key;
    v.gate = true;
    v.note = std::clamp(key, 0, 127);
    // Stamps rise with every start, so the smallest marks the voice started longest ago.
    v.stamp = ++startCounter_;
    v.age = 0.0;
    v.stage = BobbyStage::Attack;
}

BobbyVoice& BobbyCore::chooseVoice() {
    BobbyVoice* oldestIdle = nullptr;
    BobbyVoice* oldest = &voices_[0];
    for (BobbyVoice& v : voices_) {
        if (v.stage == BobbyStage::Idle && (!oldestIdle || v.stamp < oldestIdle->stamp)) {
            oldestIdle = &v;
        }
        if (v.stamp < oldest->stamp) oldest = &v;
    }
    return oldestIdle ? *oldestIdle : *oldest;
}

void BobbyCore::releaseVoice(BobbyVoice& v) {
    v.releaseFrom = v.level;
    v.gate = false;
    v.stage = BobbyStage::Release;
}

void BobbyCore::noteOn(int key, int velocity) {
    if (velocity <= 0) {
        noteOff(key);
        return;
    }
    bool retriggered = false;
    // No early exit: both voices of a unison pair restart, each keeping its detuneSign.
    for (BobbyVoice& v : voices_) {
        if (v.key == key && v.stage != BobbyStage::Idle) {
            startVoice(v, key);
            retriggered = true;
        }
    }
    if (retriggered) return;

    const bool unison = controls_[bobby_slot::Unison] >= 0.5;
    const int count = unison ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        // The first voice has left Idle with the newest stamp, so the second pass picks another
        // one.
        BobbyVoice& v = chooseVoice();
        startVoice(v, key);
        v.detuneSign = unison ? (i == 0 ? -1 : 1) : 0;
    }
}

void BobbyCore::noteOff(int key) {
    for (BobbyVoice& v : voices_) {
        // The gate test keeps a repeated note-off from restarting a release already under way.
        if (v.key == key && v.gate) releaseVoice(v);
    }
}

void BobbyCore::allNotesOff() {
    for (BobbyVoice& v : voices_) {
        if (v.gate) releaseVoice(v);
    }
}

}  // namespace lr8::synths
