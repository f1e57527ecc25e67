#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/pattern.h"

namespace lr8::app {

// One variation of the idea, ready to audition or convert: sixteen patterns
// for each slot and sixteen that carry the drum lanes.
struct GenVariation {
    std::array<model::PatternSet, 4> slotPatterns;
    model::PatternSet drumPatterns;
    int barCount = 0;                // positions 1..barCount that the variation covers
    std::vector<std::string> lines;  // "Bass: walking", one per generated part
    double valence = 0;              // the jittered mood it was made with
    double energy = 0;
    bool keySwapped = false;  // major and minor were switched
    bool minor = false;       // the mode it was made in
    double closeness = 0;     // the closeness target of its level
};

using GenVariationPtr = std::shared_ptr<GenVariation>;

// What is compared of one part, for the idea and for a variation alike:
// per bar, (time, value) events.
struct PartShape {
    using Event = std::pair<double, double>;
    std::string name;     // role word
    int partIndex = -1;   // the idea's slot; -1 for "drums" and "perc"
    bool hasMaterial = false;  // idea side only
    std::vector<std::vector<Event>> events;
};

// One rung of the variation ladder.
struct GenEntry {
    double score = 0;
    GenVariationPtr variation;
    std::vector<PartShape> shapes;
    double similarity = 0;  // to the idea; meaningful only when measured
    bool measured = false;
    double nearest = 0;  // highest similarity to a variation of a lower level
};

}  // namespace lr8::app
