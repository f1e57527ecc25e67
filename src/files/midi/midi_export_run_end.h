#pragma once

#include <optional>

namespace lr8::files {

// Finds where an offline export run ends from the steps the sequencer reports:
// without loop mode where the start pattern begins its second pass or where
// the player comes back to it from another pattern; in loop mode only where it
// comes back after having left it.
class ExportRunEnd {
public:
    ExportRunEnd(double startPattern, bool loopMode) : startPattern_(startPattern), loopMode_(loopMode) {}

    // One step of the main player: its pattern number and the passes of that
    // pattern completed so far (which grows at a pass's last step).
    void step(double pattern, double completedPasses, double time);

    bool anyStep() const { return first_.has_value(); }
    double startTime() const { return first_.value_or(0); }
    std::optional<double> endTime() const { return end_; }

private:
    double startPattern_;
    bool loopMode_;
    std::optional<double> first_;
    std::optional<double> end_;
    double lastPattern_ = 0;
    double lastPasses_ = 0;
    bool wrapped_ = false;
    bool leftStart_ = false;
};

}  // namespace lr8::files
