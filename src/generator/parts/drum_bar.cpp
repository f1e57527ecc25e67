/*
 * Writes hits into a sixteen-step drum grid and tells whether listed lanes hold any. Lanes are
 * found by name through the model's lane order; an unknown name or a step off the grid is passed
 * over, so a caller may write past the bar's end without checking.
 */
#include "generator/parts/drum_bar.h"

#include "chaos/note_list_functions.h"
#include "chaos/pitch_class.h"
#include "generator/note_shaping.h"

namespace lr8::app {

int laneIndexByName(const std::string& id) { return model::drumLaneIndex(id); }

double setDrumHit(DrumBar& bar, const std::string& lane, double s, double v) {
    const int index = laneIndexByName(lane);
    // A fractional step is no step of the grid, like a position outside it.
    if (index < 0 || !(s >= 0 && s < 16) || !chaos::isWholeNumber(s)) return 0;
    // Velocities stay audible and in range: 0.05 is raised to 0.2 and 1.3 is lowered to 1.
    const double velocity = clampRange(chaos::roundThousandths(v), 0.2, 1);
    const int step = static_cast<int>(s);
    bar.lanes[index].on[step] = 1;
    bar.lanes[index].velocity[step] = velocity;
    return velocity;
}

bool laneHasHits(const DrumBars& bars, int bar, const LaneIds& lanes) {
    if (bar < 0 || bar >= static_cast<int>(bars.size())) return false;
    for (const char* id : lanes) {
        const int index = laneIndexByName(id);
        if (index < 0) continue;
        for (std::uint8_t on : bars[bar].lanes[index].on) {
            if (on) return true;
        }
    }
    return false;
}

}  // namespace lr8::app
