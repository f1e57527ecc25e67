/*
 * Decides whether a live note's release applies now or waits, with held_ counting the waiting keys
 * so that releaseDue() can skip its scan.
 */
#include "synths/slot/live_note_gate.h"

namespace lr8::synths {

bool LiveNoteGate::mayRelease(int key, double now) {
    if (!isKey(key)) return true;
    const auto k = static_cast<std::size_t>(key);
    const double start = started_[k];
    started_[k] = kNone;
    if (start < 0.0 || now - start >= kShortestSeconds) return true;
    // A key already waiting only gets a new due time and is not counted twice.
    if (due_[k] < 0.0) ++held_;
    due_[k] = start + kShortestSeconds;
    return false;
}

bool LiveNoteGate::takeHeld(int key) {
    const auto k = static_cast<std::size_t>(key);
    if (due_[k] < 0.0) return false;
    due_[k] = kNone;
    --held_;
    return true;
}

void LiveNoteGate::clear() {
    started_ = filled();
    due_ = filled();
    held_ = 0;
}

}  // namespace lr8::synths
