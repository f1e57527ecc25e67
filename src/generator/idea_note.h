#pragma once

#include <cmath>
#include <vector>

namespace lr8::app {

// One note of the idea and of every generated part. Positions are sixteenth
// steps from the start of the note's bar; pitches are MIDI note numbers held
// as doubles. A NaN length or velocity means "not set yet".
struct IdeaNote {
    double start = 0;
    double length = NAN;
    double pitch = 0;
    double velocity = NAN;
};

using IdeaNotes = std::vector<IdeaNote>;

}  // namespace lr8::app
