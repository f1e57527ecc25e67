/*
 * Brings FORM's segments into a canonical shape, so that equal forms end up as equal lists. A
 * single segment is first checked and clamped on its own; the list is then sorted and stripped of
 * entries that change nothing. Comparison reads a source as the position it resolves to, not as
 * the stored number.
 */
#include "chaos/form/form_segments.h"

#include <algorithm>
#include <cmath>

#include "chaos/recipes/recipe_tables.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

// Such a segment only ends the range before it, so at the start or after another one it has no
// effect.
bool isPlainBreak(const model::FormSegment& s) { return s.kind == "plain" && !s.vary; }

bool sameOverride(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

double clampRounded(double x, double lo, double hi) {
    return json::mathMax(lo, json::mathMin(hi, json::mathRound(x)));
}

bool menuLists(const std::string& family, const std::string& id) {
    const RecipeMenu& menu = recipeMenu(family);
    return std::any_of(menu.begin(), menu.end(), [&](const auto& entry) { return entry.first == id; });
}

}  // namespace

std::optional<model::FormSegment> checkedFormSegment(model::FormSegment segment) {
    if (segment.kind != "plain" && segment.kind != "playback") return std::nullopt;
    segment.at = std::min(std::max(segment.at, 1), 16);
    segment.seed.reset();
    segment.prob.reset();
    segment.dir.reset();
    if (segment.kind == "plain") segment.src = 0;
    // The upper clamp comes before the comparison with the own position: at P16 a source of 20
    // becomes 16, which is the segment itself, and so 0.
    segment.src = std::min(segment.src, 16);
    if (segment.src < 1 || segment.src == segment.at) segment.src = 0;
    if (segment.vary) {
        model::FormVary& vary = *segment.vary;
        vary.set.amount = clampRounded(vary.set.amount, 0, 100);
        vary.seed = clampRounded(vary.seed, 1, 9999);
        for (std::size_t f = 0; f < model::kTwistFamilyNames.size(); ++f) {
            std::string& id = vary.set.algo[f];
            if (id != "auto" && !menuLists(model::kTwistFamilyNames[f], id)) id = "auto";
        }
    }
    return segment;
}

std::vector<model::FormSegment> normalizeForm(std::vector<model::FormSegment> segments) {
    // The sort must be stable: segments at one position keep their given order, which lets the
    // later one replace the earlier below.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const model::FormSegment& a, const model::FormSegment& b) { return a.at < b.at; });
    std::vector<model::FormSegment> result;
    for (model::FormSegment& segment : segments) {
        // Replacing comes before the break test, so a break that takes over a position is judged
        // against the segment before that position.
        if (!result.empty() && result.back().at == segment.at) result.pop_back();
        if (isPlainBreak(segment) && (result.empty() || isPlainBreak(result.back()))) continue;
        result.push_back(std::move(segment));
    }
    return result;
}

bool formSegmentEquals(const model::FormSegment& a, const model::FormSegment& b) {
    // A source of 0 at P3 equals a source of 3 at P3.
    const auto source = [](const model::FormSegment& s) { return s.src < 1 ? s.at : s.src; };
    if (a.at != b.at || a.kind != b.kind || source(a) != source(b)) return false;
    if (!sameOverride(a.seed, b.seed) || !sameOverride(a.prob, b.prob) || !sameOverride(a.dir, b.dir)) return false;
    if (a.vary.has_value() != b.vary.has_value()) return false;
    return !a.vary || model::formVaryEquals(*a.vary, *b.vary);
}

}  // namespace lr8::chaos
