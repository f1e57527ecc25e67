#include "model/div_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "json/ecma_math.h"
#include "model/hash4.h"

namespace lr8::model {

using json::mathMax;
using json::mathMin;
using json::mathRound;

namespace {

// Sub-positions of one note position: cur + round(k * span / div), k < div,
// each kept once.
std::vector<double> subPositions(double cur, double span, double div) {
    std::vector<double> positions;
    for (double k = 0; k < div; ++k) {
        const double t = cur + mathRound(k * span / div);
        if (std::find(positions.begin(), positions.end(), t) == positions.end()) positions.push_back(t);
    }
    return positions;
}

void emit(SharedNotes& out, std::vector<Note*>* sources, NotePtr note, Note* source) {
    out.push_back(std::move(note));
    if (sources) sources->push_back(source);
}

// Key numbers compare exactly, except that NaN matches NaN: a key that never
// matched would rebuild the view on every call and free the list that an
// earlier call returned while its caller still walks it.
bool sameKeyNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameKeyValues(const Note& a, const Note& b) {
    return sameKeyNumber(a.s, b.s) && sameKeyNumber(a.l, b.l) && sameKeyNumber(a.p, b.p) && sameKeyNumber(a.v, b.v) &&
           sameKeyNumber(a.r, b.r) && a.rec == b.rec;
}

bool sameDivVelocities(const DivVelocities& a, const DivVelocities& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && sameKeyNumber(x.second, y.second);
    });
}

bool viewMatches(const DivView& view, const Pattern& pattern, const XfState& xf) {
    const SharedNotes& notes = pattern.part.notes;
    if (!(sameKeyNumber(view.div, xf.div) && sameKeyNumber(view.start, pattern.start) &&
          sameKeyNumber(view.length, pattern.length))) {
        return false;
    }
    if (!sameDivVelocities(view.divVel, xf.divVel) || view.keyNotes.size() != notes.size()) return false;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (view.keyNotes[i] != notes[i].get() || !sameKeyValues(view.keyValues[i], *notes[i])) return false;
    }
    return true;
}

// The division velocity for a derived note, looked up by its step. A start
// that is not a number in int range has no step and so no entry.
const double* divVelocityFor(const DivVelocities& divVel, double s) {
    const double step = std::floor(s);
    if (!(step >= INT_MIN && step <= INT_MAX)) return nullptr;
    auto it = divVel.find(static_cast<int>(step));
    return it == divVel.end() ? nullptr : &it->second;
}

std::shared_ptr<DivView> buildView(const Pattern& pattern, const XfState& xf) {
    auto view = std::make_shared<DivView>();
    view->div = xf.div;
    view->start = pattern.start;
    view->length = pattern.length;
    view->divVel = xf.divVel;
    SharedNotes recorded;
    SharedNotes others;
    for (const NotePtr& note : pattern.part.notes) {
        view->keyNotes.push_back(note.get());
        view->keyValues.push_back(*note);
        (note->rec ? recorded : others).push_back(note);
    }
    view->derived = applyDiv(others, pattern.start, pattern.length, xf.div, &view->sources);
    if (!xf.divVel.empty()) {
        for (NotePtr& note : view->derived) {
            const double* velocity = divVelocityFor(xf.divVel, note->s);
            if (!velocity || note->v == *velocity) continue;
            auto replaced = std::make_shared<Note>(*note);
            replaced->v = *velocity;
            note = std::move(replaced);
        }
    }
    for (const NotePtr& note : recorded) emit(view->derived, &view->sources, note, note.get());
    return view;
}

}  // namespace

SharedNotes applyDiv(const SharedNotes& notes, double start, double length, double div, std::vector<Note*>* sources) {
    const double start0 = start - 1;
    auto positionOf = [&](const Note& note) { return std::fmod(std::fmod(note.s - start0, 16) + 16, 16); };

    SharedNotes out;
    std::vector<double> positions;  // per note
    std::vector<double> windowPositions;
    for (const NotePtr& note : notes) {
        positions.push_back(positionOf(*note));
        if (positions.back() < length) windowPositions.push_back(positions.back());
    }
    // A window longer than the sixteen steps (or not a number) is not one the
    // player can walk; dividing over it could make an unbounded number of notes.
    if (windowPositions.empty() || !(length <= 16)) {
        for (const NotePtr& note : notes) emit(out, sources, note, note.get());
        return out;
    }
    std::sort(windowPositions.begin(), windowPositions.end());
    windowPositions.erase(std::unique(windowPositions.begin(), windowPositions.end()), windowPositions.end());

    // Notes outside the window first. A note whose position is not a number
    // counts as outside, so it is kept rather than lost.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!(positions[i] < length)) emit(out, sources, notes[i], notes[i].get());
    }
    for (std::size_t h = 0; h < windowPositions.size(); ++h) {
        const double cur = windowPositions[h];
        const double next = h + 1 < windowPositions.size() ? windowPositions[h + 1] : length + windowPositions[0];
        const double span = next - cur;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (positions[i] != cur) continue;
            const NotePtr& note = notes[i];
            if (!(div <= span)) {  // also a division that is not a number
                emit(out, sources, note, note.get());
                continue;
            }
            const std::vector<double> subs = subPositions(cur, span, div);
            for (std::size_t j = 0; j < subs.size(); ++j) {
                const double gap = (j + 1 < subs.size() ? subs[j + 1] : next) - subs[j];
                auto part = std::make_shared<Note>();
                part->s = std::fmod(std::fmod(subs[j], length) + start0, 16);
                part->l = mathMax(1, mathMin(gap, std::ceil(note->l / div)));
                part->p = note->p;
                part->v = note->v;
                part->r = divisionCount(note->r);
                emit(out, sources, std::move(part), note.get());
            }
        }
    }
    return out;
}

const SharedNotes& Pattern::divView() const {
    const XfState& settings = xfOrDefault();
    if (!xfBlock || !(settings.div > 1)) return part.notes;
    if (!divViewCache || !viewMatches(*divViewCache, *this, settings)) {
        divViewCache = buildView(*this, settings);
    }
    return divViewCache->derived;
}

std::optional<std::set<const Note*>> densityKeepSet(const Pattern& pattern) {
    const XfState& xf = pattern.xfOrDefault();
    if (xf.density >= 100) return std::nullopt;
    const SharedNotes& notes = pattern.divView();
    const double keep = mathRound(static_cast<double>(notes.size()) * xf.density / 100);

    struct Scored {
        const Note* note;
        double score;
    };
    std::vector<Scored> scored;
    for (const NotePtr& note : notes) {
        double score = hash4(xf.seed, note->s, note->p, 7);
        if (std::fmod(note->s, 4) == 0) score += 1;
        if (std::fmod(note->s, 8) == 0) score += 0.5;
        scored.push_back({note.get(), score});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    // A density that is not a number keeps none.
    const std::size_t count =
        keep > 0 ? static_cast<std::size_t>(std::min(keep, static_cast<double>(notes.size()))) : 0;
    std::set<const Note*> kept;
    for (std::size_t i = 0; i < count; ++i) kept.insert(scored[i].note);
    return kept;
}

bool notePassesProb(PlayCounts& counts, const Pattern& pattern, const NotePtr& note) {
    const XfState& xf = pattern.xfOrDefault();
    if (xf.prob >= 100) return true;
    if (!counts) counts.emplace();
    double& asked = (*counts)[note];
    const double previous = asked;
    asked = previous + 1;
    return xf.prob > 100 * hash4(xf.seed, note->s, note->p, 1000 + previous);
}

}  // namespace lr8::model
