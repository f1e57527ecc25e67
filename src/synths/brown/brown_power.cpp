/*
 * Precomputes, for 128 equal slices of [1, 2), the centre, its reciprocal and five scaled powers
 * that the header's inverse-root functions look up.
 */
#include "synths/brown/brown_power.h"

namespace lr8::synths::brown_power {

namespace {

std::array<Segment, kSegments> makeSegmentTable() {
    std::array<Segment, kSegments> table{};
    for (int i = 0; i < kSegments; ++i) {
        Segment& s = table[static_cast<std::size_t>(i)];
        // Slice 0 centres on 1 + 0.5/128 = 257/256, so its edges lie 1/256 away.
        const long double centre = 1.0L + (i + 0.5L) / kSegments;
        s.centre = static_cast<double>(centre);  // exact: a multiple of 1/256
        s.inverseCentre = static_cast<double>(1.0L / centre);
        for (int r = 0; r < 5; ++r) {
            s.scaled[static_cast<std::size_t>(r)] = static_cast<double>(std::pow(centre, -0.4L) * std::exp2(-0.4L * r));
        }
    }
    return table;
}

}  // namespace

const std::array<Segment, kSegments> kSegmentTable = makeSegmentTable();

}  // namespace lr8::synths::brown_power
