/*
 * Rebuilds a list of form segments around one range, taking the parts before, inside and after it
 * in order of position. The old list is normalised before it is read, and the new one before it is
 * returned.
 */
#include "chaos/form/evolve_segments.h"

#include <algorithm>

#include "chaos/form/form_segments.h"

namespace lr8::chaos {

namespace {

model::FormSegment playback(int at, int source) {
    model::FormSegment segment;
    segment.at = at;
    segment.kind = "playback";
    segment.src = source;
    return segment;
}

// What the segments up to `at` leave in force there, as a segment at `at`; a
// playback keeps unrolling the source it had.
model::FormSegment closingSegment(const std::vector<model::FormSegment>& current, int at) {
    model::FormSegment closing;
    // The last segment not after at wins, so the list has to be in ascending order.
    for (const model::FormSegment& q : current) {
        if (q.at > at) continue;
        closing.kind = q.kind;
        closing.seed = q.seed;
        closing.prob = q.prob;
        closing.dir = q.dir;
        closing.vary = q.vary;
        // A playback without a src above 0 plays its own position, which would change with the
        // move: one at 5 closed at 9 gets src 5.
        closing.src = q.kind == "playback" ? (q.src > 0 ? q.src : q.at) : q.src;
    }
    closing.at = at;
    return closing;
}

}  // namespace

std::vector<model::FormSegment> evolveSegments(const std::vector<model::FormSegment>& form, int first, int last,
                                               const model::FormVary& developing) {
    const std::vector<model::FormSegment> current = normalizeForm(form);
    std::vector<model::FormSegment> out;
    for (const model::FormSegment& segment : current) {
        if (segment.at < first) out.push_back(segment);
    }
    out.push_back(playback(first, first));
    if (first < last) {
        model::FormSegment developingSegment = playback(first + 1, first);
        developingSegment.vary = developing;
        out.push_back(std::move(developingSegment));
    }
    const bool startsAfter = std::any_of(current.begin(), current.end(),
                                         [&](const model::FormSegment& s) { return s.at == last + 1; });
    // The closing segment is read from the old form and not from out, so the new playbacks do not
    // run on past the range.
    if (last < 16 && !startsAfter) out.push_back(closingSegment(current, last + 1));
    for (const model::FormSegment& segment : current) {
        if (segment.at > last) out.push_back(segment);
    }
    return normalizeForm(std::move(out));
}

}  // namespace lr8::chaos
