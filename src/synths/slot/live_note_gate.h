#pragma once

#include <array>

namespace lr8::synths {

// Keeps a live note (one sent "at once", as the keyboards send theirs)
// sounding for a shortest time. A short key press can reach the audio side
// together with its release, in the same quantum: applied as it comes, the
// release lands on a note that has not sounded a single frame, and an engine
// that releases from the level its attack reached says nothing at all. Such a
// release is held back until the note has sounded kShortestSeconds.
//
// The engines know a note by its key alone, so a release ends whatever note
// the key sounds when it is applied. A release the gate holds back is the
// live note's own: a timed note (the sequencer's) that starts on the key
// while it waits takes it first, so that it never cuts the timed note. A
// live release the gate did not hold back is applied at its time, as any
// note off is, whatever note the key sounds by then.
// Audio thread only, like the slot host that owns it.
class LiveNoteGate {
public:
    static constexpr double kShortestSeconds = 0.020;

    // A note on of `key` applied in the quantum starting at `now`: `live`
    // when it was sent at once, timed otherwise. A release of the key still
    // held back belongs to the note before, so it is handed to `release`
    // first. A timed note leaves the key no live note to keep sounding.
    template <class Release>
    void started(int key, double now, bool live, Release&& release) {
        if (!isKey(key)) return;
        if (takeHeld(key)) release(key);
        started_[static_cast<std::size_t>(key)] = live ? now : kNone;
    }

    // A live note off of `key` in the quantum starting at `now`: true when it
    // may be applied now, false when it is held back until the key's live
    // note has sounded long enough.
    bool mayRelease(int key, double now);

    // At the start of the quantum at `now`: hands every held-back release
    // that is due to `release`.
    template <class Release>
    void releaseDue(double now, Release&& release) {
        if (held_ == 0) return;
        for (int key = 0; key < kKeys; ++key) {
            const double due = due_[static_cast<std::size_t>(key)];
            if (due >= 0.0 && due <= now && takeHeld(key)) release(key);
        }
    }

    // Every note was released or dropped by other means.
    void clear();

private:
    static constexpr int kKeys = 128;
    static constexpr double kNone = -1.0;

    static bool isKey(int key) { return key >= 0 && key < kKeys; }
    bool takeHeld(int key);

    // When each key's live note started (kNone: the key has none).
    std::array<double, kKeys> started_ = filled();
    std::array<double, kKeys> due_ = filled();
    int held_ = 0;

    static constexpr std::array<double, kKeys> filled() {
        std::array<double, kKeys> none{};
        none.fill(kNone);
        return none;
    }
};

}  // namespace lr8::synths
