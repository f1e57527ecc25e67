#include "chaos/form/pattern_pass.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "chaos/note_list_functions.h"
#include "json/ecma_math.h"
#include "model/div_view.h"
#include "model/hash4.h"
#include "model/note_room.h"
#include "model/player/play_direction.h"

namespace lr8::chaos {
namespace {

constexpr double kMaxPassSteps = 64;

std::vector<double> passSteps(const model::Pattern& p, double direction, double seed, PassCursor& cursor) {
    const model::Draw draw = [&cursor, seed](double n) {
        const double d = cursor.draws;
        cursor.draws += 1;
        return std::floor(model::hash4(seed, 24301, d, 0) * n);
    };
    std::vector<double> steps;
    double f = cursor.count;
    const double limit = f + kMaxPassSteps;
    while (true) {
        if (f == 0) cursor.draws = 0;
        const double step = model::computePlayStep(direction, p.start, p.length, f, draw, cursor.lastStep);
        steps.push_back(step);
        cursor.count = f + 1;
        cursor.lastStep = step;
        if (model::isPassEnd(direction, p.length, f)) break;
        f += 1;
        if (!(f < limit)) break;
    }
    return steps;
}

// A note that passed the gates, with the pass step it lands on.
struct PassNote {
    const model::Note* note;
    double step;
    double pieces;  // its DIV pieces, at least 1
};

// The DIV pieces cut down evenly (the most pieces any note gets drops) until
// the pass fits in the transformations' bound or no note is divided any more.
PassFit fitPieces(std::vector<PassNote>& notes) {
    constexpr auto kMost = static_cast<double>(model::kTransformNoteLimit);
    const auto total = [&notes](double most) {
        double sum = 0;
        for (const PassNote& n : notes) sum += std::min(n.pieces, most);
        return sum;
    };
    PassFit fit;
    for (const PassNote& n : notes) fit.asked = std::max(fit.asked, n.pieces);
    // More pieces than the bound never fit: starting there keeps a count read
    // from a file (a billion repeats) from taking a billion rounds.
    fit.given = std::min(fit.asked, kMost);
    while (fit.given > 1 && total(fit.given) > kMost) fit.given -= 1;
    for (PassNote& n : notes) n.pieces = std::min(n.pieces, fit.given);
    return fit;
}

// The note split into its DIV pieces, placed at its pass step; pieces past
// the safety bound are counted, not made.
void emitPieces(const PassNote& n, model::SharedNotes& out, PassFit& fit) {
    const double g = n.note->l / n.pieces;
    for (double h = 0; h < n.pieces; ++h) {
        if (out.size() >= model::kPatternNoteLimit) {
            fit.leftOut += n.pieces - h;
            return;
        }
        auto note = std::make_shared<model::Note>();
        note->s = roundThousandths(h * g + (n.note->s - std::floor(n.note->s)) + n.step);
        note->l = roundThousandths(h < n.pieces - 1 ? g * 0.85 : g);
        note->p = n.note->p;
        note->v = n.note->v;
        out.push_back(std::move(note));
    }
}

std::vector<model::AutomationLane> passLanes(const model::Pattern& p, const std::vector<double>& steps) {
    std::vector<model::AutomationLane> lanes;
    if (!p.hasAutomation) return lanes;
    const std::size_t count = std::min<std::size_t>(steps.size(), model::kStepCount);
    for (const model::AutomationLane& source : p.automation) {
        model::AutomationLane lane{source.param, {}, source.extra};
        for (std::size_t i = 0; i < count; ++i) {
            const double s = steps[i] - 1;
            if (s >= 0 && s < model::kStepCount) lane.points[i] = source.points[static_cast<std::size_t>(s)];
        }
        lanes.push_back(std::move(lane));
    }
    return lanes;
}

}  // namespace

model::PatternPtr renderPatternPass(const model::Pattern& p, int index, PassCursor* cursor,
                                    const PassOverrides* overrides, PassFit* fit) {
    const model::XfState& xf = p.xfOrDefault();
    const double direction = overrides && overrides->dir ? *overrides->dir : p.direction;
    const double seed = overrides && overrides->seed ? *overrides->seed : xf.seed;
    const double prob = overrides && overrides->prob ? *overrides->prob : xf.prob;

    PassCursor local;
    PassCursor& state = cursor ? *cursor : local;
    const std::vector<double> steps = passSteps(p, direction, seed, state);
    const std::optional<std::set<const model::Note*>> keep = model::densityKeepSet(p);

    std::vector<PassNote> passed;
    const model::SharedNotes& played = p.divView();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double s = steps[i] - 1;
        for (const model::NotePtr& n : played) {
            if (std::floor(n->s) != s || n->rec) continue;
            if (keep && !keep->count(n.get())) continue;
            if (prob < 100) {
                const double c = state.plays[n.get()];
                state.plays[n.get()] = c + 1;
                if (!(prob > 100 * model::hash4(seed, n->s, n->p, c + 1000))) continue;
            }
            passed.push_back({n.get(), static_cast<double>(i), std::isnan(n->r) ? 1 : json::mathMax(n->r, 1)});
        }
    }
    // FORM keeps its repeats to the transformations' bound; the idea
    // generator's snapshot renders every piece. Either stops at the safety bound.
    PassFit fitted;
    if (fit) fitted = fitPieces(passed);
    model::SharedNotes emitted;
    for (const PassNote& n : passed) emitPieces(n, emitted, fitted);
    if (fit) *fit = fitted;

    model::PatternPtr q = model::makePattern(index);
    q->assignKeepingDrums(*model::clonePatternAsNotes(p));
    q->xfBlock.reset();
    q->part.notes = std::move(emitted);
    q->part.usesNotes = true;
    q->direction = model::kForward;
    q->start = 1;
    q->length = static_cast<double>(steps.size());
    q->automation = passLanes(p, steps);
    q->hasAutomation = true;
    q->lr8Filled = true;
    return q;
}

}  // namespace lr8::chaos
