/*
 * Compares each step with the one before it to spot where a pass of the start pattern begins; once
 * found, the end stays fixed.
 */
#include "files/midi/midi_export_run_end.h"

namespace lr8::files {

void ExportRunEnd::step(double pattern, double completedPasses, double time) {
    if (end_) return;
    if (first_) {
        const bool beginsPass = pattern != lastPattern_ || wrapped_;
        if (pattern != startPattern_) leftStart_ = true;
        if (beginsPass && pattern == startPattern_ && (!loopMode_ || leftStart_)) {
            end_ = time;
            return;
        }
        // Passes grow on a pass's last step, so the flag makes the following step count as a
        // beginning.
        wrapped_ = pattern == lastPattern_ && completedPasses > lastPasses_;
    } else {
        first_ = time;
    }
    lastPattern_ = pattern;
    lastPasses_ = completedPasses;
}

}  // namespace lr8::files
