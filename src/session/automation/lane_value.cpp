/*
 * Works out what a lane plays at one step by searching the sixteen-step circle for set entries
 * around it. A set step answers for itself; otherwise the search backwards supplies the held
 * value, and smooth mode also searches forwards and interpolates.
 */
#include "model/kinds.h"
#include "session/automation/lane_value.h"

namespace lr8::app {

namespace {

constexpr int kSteps = 16;

// The remainder of a negative number is negative in C++, so 16 is added: -1 gives 15.
int wrapIndex(int i) { return ((i % kSteps) + kSteps) % kSteps; }

// The first set entry met walking from `index` by `direction` (+1 or -1),
// the entry at `index` itself coming last.
std::optional<int> nearestSet(const model::AutomationPoints& points, int index, int direction) {
    for (int d = 1; d <= kSteps; ++d) {
        const int at = wrapIndex(index + direction * d);
        if (points[static_cast<std::size_t>(at)].set) return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> laneValueAt(const model::AutomationPoints& points, const std::string& mode, int index) {
    if (index < 0 || index >= kSteps) return std::nullopt;
    if (points[static_cast<std::size_t>(index)].set) return points[static_cast<std::size_t>(index)].value;
    const std::optional<int> p = nearestSet(points, index, -1);
    if (!p) return std::nullopt;
    const double a = points[static_cast<std::size_t>(*p)].value;
    if (mode != model::kLaneSmooth) return a;
    const int q = *nearestSet(points, index, +1);
    if (q == *p) return a;
    const double b = points[static_cast<std::size_t>(q)].value;
    // Distances wrap too: from 0.2 at step 14 to 0.6 at step 2, step 0 gives 0.2 + 0.4 * 2 / 4 =
    // 0.4.
    return a + (b - a) * wrapIndex(index - *p) / static_cast<double>(wrapIndex(q - *p));
}

}  // namespace lr8::app
