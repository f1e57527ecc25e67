#pragma once

#include <string>
#include <vector>

namespace lr8::chaos {

// A note another slot plays at the twisted position, in the twisted pattern's
// stored-pitch frame (before its NOTE OFFSET).
struct OtherNote {
    double start = 0;
    double length = 0;
    double pitch = 0;
    double weight = 1;  // 1.5 for PAD and CHORDS, 1.2 for BASS, else 1
    bool isBass = false;
};

// What a twist hears of the other slots at one position: built fresh for one
// twist and handed over by value.
struct Context {
    std::vector<OtherNote> others;
    std::vector<double> scale;  // pitch classes relative to the NOTE OFFSET; may be empty
    std::vector<double> kickSteps;
    std::string role;
    bool scaleEstimated = false;  // the scale is an estimate that heard the other slots
    std::vector<double> ownScale;  // the estimate from the slot's own line alone
};

}  // namespace lr8::chaos
