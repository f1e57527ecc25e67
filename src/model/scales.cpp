#include "model/scales.h"

#include <cmath>

namespace lr8::model {

const std::map<std::int32_t, std::vector<int>>& scaleIntervals() {
    static const std::map<std::int32_t, std::vector<int>> table = [] {
        std::map<std::int32_t, std::vector<int>> built;
        for (const ScaleRow& row : kScales) {
            built[row.scale] = std::vector<int>(row.intervals.begin(), row.intervals.begin() + row.count);
        }
        return built;
    }();
    return table;
}

namespace {

// The scale's intervals when the number is a whole number in the table.
const std::vector<int>* intervalsOf(double scale) {
    if (!(std::trunc(scale) == scale && std::fabs(scale) <= INT32_MAX)) return nullptr;
    const auto& table = scaleIntervals();
    auto it = table.find(static_cast<std::int32_t>(scale));
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

double degreeToPitch(double degree, const PatternPart& part) {
    const double span = part.octaveSpan * 12 + 1;
    double g = std::fmod(std::fmod(degree, span) + span, span);
    if (const std::vector<int>* intervals = intervalsOf(part.scale)) {
        const double n = static_cast<double>(intervals->size());
        const double m = std::fmod(std::fmod(g, n) + n, n);
        // Checked before m becomes an index: NaN and fractions give no degree.
        if (!(std::trunc(m) == m && m >= 0 && m < n)) return std::nan("");
        g = std::floor(g / n) * 12 + (*intervals)[static_cast<std::size_t>(m)];
    }
    return g + 12 + part.noteOffset;
}

}  // namespace lr8::model
