/*
 * Varies the rendered passes of a FORM range in place. For each pass the notes are copied out,
 * twisted with a seed derived from the pass's place in the range, then bent by the groove and
 * energy curves and written back as new notes. The helpers work on onsets, meaning groups of notes
 * with nearly equal starts, so that a chord is split, thinned or moved as a whole. Random choices
 * come from hashes of the seed and the onset's start, so the same input gives the same result.
 */
#include "chaos/form/pass_variation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chaos/seeded_generator.h"
#include "chaos/twist/twist_pass.h"
#include "json/ecma_math.h"
#include "json/lr8_assert.h"
#include "model/hash4.h"
#include "model/note_room.h"

namespace lr8::chaos {
namespace {

constexpr double kSameStart = 0.001;
constexpr double kOnStep = 0.01;

// -1..1, a NaN acting as 1.
double limitPassCurve(double x) { return json::mathMax(std::isnan(x) ? 1 : std::min(x, 1.0), -1); }

double atThousandths(double x) { return std::round(x * 1000) / 1000; }
// Whole thousandths as the key keep tiny rounding differences in a start from changing its random
// draw.
double hashKey(double start) { return std::round(start * 1000); }

bool sameStart(double a, double b) { return std::fabs(a - b) <= kSameStart; }

// The first start met stands for its group; the result is ascending, which the callers rely on for
// the first and the next onset.
std::vector<double> onsetsOf(const std::vector<model::Note>& notes) {
    std::vector<double> onsets;
    for (const model::Note& n : notes) {
        if (std::none_of(onsets.begin(), onsets.end(), [&](double o) { return sameStart(o, n.s); })) onsets.push_back(n.s);
    }
    std::sort(onsets.begin(), onsets.end());
    return onsets;
}

// Distance from e forward to o around a loop of len steps.
double aheadOf(double o, double e, double len) {
    // With e = 14, o = 2 and len = 16, fmod gives -12, which becomes 4 steps ahead.
    double d = std::fmod(o - e, len);
    if (d < 0) d += len;
    return d;
}

// Leaves out e itself but includes j. The distance wraps, so for e = 14, j = 16 and len = 16 an
// onset at 0 counts.
bool somethingUntil(const std::vector<double>& onsets, double e, double j, double len) {
    return std::any_of(onsets.begin(), onsets.end(), [&](double o) {
        const double d = aheadOf(o, e, len);
        return d > kOnStep && d < j - e + kOnStep;
    });
}

// The notes starting at `from` move to `to`, their length becoming
// max(0.25, l + plus - minus). Added left to right, not as l + (plus - minus):
// the two differ in the last bits, and so would the pattern's number text.
void moveNotes(std::vector<model::Note>& notes, double from, double to, double plus, double minus) {
    for (model::Note& n : notes) {
        if (!sameStart(n.s, from)) continue;
        n.l = json::mathMax(0.25, n.l + plus - minus);
        n.s = to;
    }
}

void sortByStartAndPitch(std::vector<model::Note>& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const model::Note& a, const model::Note& b) {
        return a.s != b.s ? a.s < b.s : a.p < b.p;
    });
}

bool onBeat(double start) {
    const double whole = std::round(start);
    return std::fabs(start - whole) <= kOnStep && std::fmod(whole, 4) == 0;
}

struct Register {
    double lowest;
    double highest;
};

Register registerOf(const std::string& role) {
    if (role == "BASS") return {24, 60};
    if (role == "CHORDS") return {40, 88};
    if (role == "PAD") return {36, 88};
    return {48, 96};
}

// True when an onset it chose stayed whole for want of room.
bool fillOnsets(std::vector<model::Note>& notes, double d, double seed) {
    // The chance of a split grows from 0 at d = 0.3 to 0.6 at d = 1; d = 0.65 gives 0.3.
    const double q = (d - 0.3) / 0.7 * 0.6;
    std::vector<model::Note> rebuilt;
    std::size_t added = 0;
    bool cut = false;
    for (double v : onsetsOf(notes)) {
        bool qualifies = true;
        for (const model::Note& n : notes) {
            // One short or already repeated note keeps its whole onset from being split. Written
            // as !(n.r > 1), the test lets a NaN count pass as undivided.
            if (sameStart(n.s, v) && !(n.l >= 2 && !(n.r > 1))) qualifies = false;
        }
        const std::size_t here = static_cast<std::size_t>(
            std::count_if(notes.begin(), notes.end(), [&](const model::Note& n) { return sameStart(n.s, v); }));
        const bool chosen = qualifies && model::hash4(seed, hashKey(v), 1, 3678) < q;
        // A split adds one note for each note of the onset. With 62 notes a chosen triad would
        // make 65 and stays whole, while a later single note may still be split.
        const bool split = chosen && notes.size() + added + here <= model::kTransformNoteLimit;
        cut = cut || (chosen && !split);
        if (split) added += here;
        for (const model::Note& n : notes) {
            if (!sameStart(n.s, v)) continue;
            if (!split) {
                rebuilt.push_back(n);
                continue;
            }
            model::Note first = n;
            // A note of length 4 becomes one of 1.7 and, two steps later, one of 2, leaving a
            // small gap before the repeat.
            first.l = n.l / 2 * 0.85;
            model::Note second = n;
            second.s = n.s + n.l / 2;
            second.l = n.l / 2;
            rebuilt.push_back(first);
            rebuilt.push_back(second);
        }
    }
    notes = std::move(rebuilt);
    return cut;
}

void thinOnsets(std::vector<model::Note>& notes, double d, double seed) {
    const double q = (-d - 0.3) / 0.7 * 0.5;
    const std::vector<double> onsets = onsetsOf(notes);
    const double n = static_cast<double>(onsets.size());
    // How many onsets may go: 10 onsets allow 5, 4 allow 1, and 3 allow none.
    double allowance = n - std::max(3.0, std::ceil(n * 0.5));
    struct Candidate {
        double onset;
        double h;
    };
    std::vector<Candidate> candidates;
    // Starting at 1 keeps the line's first onset, and onsets on a beat are kept too.
    for (std::size_t k = 1; k < onsets.size(); ++k) {
        if (!onBeat(onsets[k])) candidates.push_back({onsets[k], model::hash4(seed, hashKey(onsets[k]), 2, 3678)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.h != b.h ? a.h < b.h : a.onset < b.onset;
    });
    for (const Candidate& c : candidates) {
        // The candidates are sorted by draw, so the first one at or above q ends the search.
        if (!(c.h < q) || allowance <= 0) break;
        notes.erase(std::remove_if(notes.begin(), notes.end(), [&](const model::Note& x) { return sameStart(x.s, c.onset); }),
                    notes.end());
        allowance -= 1;
    }
}

void moveRegister(std::vector<model::Note>& notes, double d, bool bass, const Register& range, double seed) {
    if (!bass) {
        if (std::fabs(d) < 0.75) return;
        const double shift = d > 0 ? 12 : -12;
        double lowest = INFINITY;
        double highest = -INFINITY;
        for (const model::Note& n : notes) {
            lowest = std::min(lowest, n.p);
            highest = std::max(highest, n.p);
        }
        // The line moves as a whole or not at all, which keeps its intervals: under a ceiling of
        // 96, a highest note of 85 would reach 97 and blocks the shift.
        if (!(lowest + shift >= range.lowest && highest + shift <= range.highest)) return;
        for (model::Note& n : notes) n.p += shift;
        return;
    }
    if (!(d > 0.45)) return;
    // Bass is only ever raised, with a chance from 0 at d = 0.45 to 1 at d = 1.
    const double t = (d - 0.45) / 0.55;
    const std::vector<double> onsets = onsetsOf(notes);
    // Only every second onset is a candidate, so the first keeps its pitch and the jumps alternate
    // with unmoved onsets.
    for (std::size_t k = 1; k < onsets.size(); k += 2) {
        const double o = onsets[k];
        if (!(model::hash4(seed, hashKey(o), 3, 3678) < t)) continue;
        const bool fits = std::all_of(notes.begin(), notes.end(),
                                      [&](const model::Note& n) { return !sameStart(n.s, o) || n.p + 12 <= 60; });
        if (!fits) continue;
        for (model::Note& n : notes) {
            if (sameStart(n.s, o)) n.p += 12;
        }
    }
}

void reshapeLengths(std::vector<model::Note>& notes, double d, bool pad, double len) {
    const std::vector<double> onsets = onsetsOf(notes);
    for (model::Note& n : notes) {
        if (d > 0) {
            // Notes of 0.25 or less are passed over, since the floor would lengthen them.
            if (n.l > 0.25) n.l = json::mathMax(0.25, (1 - (pad ? 0.2 : 0.45) * d) * n.l);
            continue;
        }
        const auto later = std::find_if(onsets.begin(), onsets.end(), [&](double o) { return o > n.s + kSameStart; });
        // The last onset's gap runs around the loop to the first. A note at 12 with the first
        // onset at 0 and len 16 has a gap of 4 and a target of 3.8; at d = -1 a length of 1 grows
        // to 3.24.
        const double gap = later != onsets.end() ? *later - n.s : onsets.front() + len - n.s;
        const double target = 0.95 * gap;
        n.l = n.l + (json::mathMax(target, n.l) - n.l) * (-d) * 0.8;
    }
}

void reshapeVelocities(std::vector<model::Note>& notes, double d, bool pad) {
    double sum = 0;
    for (const model::Note& n : notes) sum += n.v;
    // The list must not be empty here; energyVariation returns early for an empty one, and
    // thinning leaves at least the first onset.
    const double m = sum / static_cast<double>(notes.size());
    const double p = pad ? 1 + d * 0.3 : 1 + d * 0.6;
    const double q = pad ? 0 : std::max(d, 0.0) * 0.12;
    const double a = 1 + d * 0.35;
    for (model::Note& n : notes) {
        // Positive d spreads velocities around their mean and accents the beats; negative d draws
        // them together and lowers them. At d = -1 with mean 0.5, a 0.9 becomes (0.16 + 0.5) *
        // 0.65 = 0.429.
        const double l = onBeat(n.s) ? 1 : -0.5;
        n.v = json::mathMax(0.08, json::mathMin(1, (l * q + (n.v - m) * p + m) * a));
    }
}

}  // namespace

int metricLevel(int step) {
    // The second modulo brings negative steps into 0..15: -1 counts as 15.
    const int m = ((step % 16) + 16) % 16;
    if (m == 0) return 0;
    if (m == 8) return 1;
    if (m == 4 || m == 12) return 2;
    if (m % 2 == 0) return 3;
    return 4;
}

int nextStrongerStep(int step) {
    const int level = metricLevel(step);
    for (int j = step + 1; j <= step + 16; ++j) {
        if (metricLevel(j) < level) return j;
    }
    return step + 16;
}

std::vector<model::Note> noteListCopy(const model::SharedNotes& notes) {
    std::vector<model::Note> copies;
    copies.reserve(notes.size());
    for (const model::NotePtr& note : notes) {
        model::Note copy = *note;
        copy.rec = false;
        copy._fresh = false;
        copies.push_back(copy);
    }
    return copies;
}

std::vector<GrooveMove> grooveMoves(std::vector<model::Note>& working, bool push, double len, double seed) {
    struct Candidate {
        double onset;
        double key;
        double h;
    };
    std::vector<Candidate> candidates;
    for (double c : onsetsOf(working)) {
        const double whole = std::round(c);
        if (std::fabs(c - whole) > kOnStep) continue;
        const int k = static_cast<int>(whole);
        const int level = metricLevel(k);
        double key = 0;
        if (push) {
            if (level < 1 || level > 3 || k < 1) continue;
            // Lower keys go first, so a push starts with the weakest of the allowed levels, the
            // eighths.
            key = -level;
        } else {
            if (level == 0) continue;
            // A pull starts with the greatest gain in strength: step 7 to 8 has key 1 - 4 = -3,
            // step 5 to 6 only 3 - 4 = -1.
            key = metricLevel(nextStrongerStep(k)) - level;
        }
        candidates.push_back({c, key, model::hash4(seed, hashKey(c), 7, 25600)});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.key != b.key ? a.key < b.key : a.h < b.h;
    });
    std::vector<GrooveMove> moves;
    for (const Candidate& candidate : candidates) {
        // Read again for each candidate, because earlier moves have freed some places and taken
        // others.
        const std::vector<double> onsets = onsetsOf(working);
        const double e = std::round(candidate.onset);
        const double j = nextStrongerStep(static_cast<int>(e));
        if (push) {
            // A push needs the step before to be free and another onset to follow by the next
            // stronger step.
            const bool blocked = std::any_of(onsets.begin(), onsets.end(),
                                             [&](double o) { return o > e - 1 - kOnStep && o < e - kOnStep; });
            if (blocked || !somethingUntil(onsets, e, j, len)) continue;
            moveNotes(working, candidate.onset, e - 1, 1, 0);
            moves.push_back({candidate.onset, e - 1});
        } else {
            // A pull must stay inside the loop and find nothing up to and including its target, so
            // it does not merge two onsets.
            if (j >= len || somethingUntil(onsets, e, j, len)) continue;
            moveNotes(working, candidate.onset, j, e, j);
            moves.push_back({candidate.onset, j});
        }
    }
    return moves;
}

std::vector<model::Note> grooveVariation(std::vector<model::Note> notes, double amount, const std::string& role,
                                         double len, double seed) {
    if (notes.empty() || std::fabs(amount) < 1e-9 || role == "PAD") return notes;
    const double x = limitPassCurve(amount);
    if (len <= 0) len = 16;
    std::vector<model::Note> working = notes;
    const std::vector<GrooveMove> moves = grooveMoves(working, x > 0, len, seed);
    const std::size_t count = static_cast<std::size_t>(std::round(std::fabs(x) * static_cast<double>(moves.size())));
    // Each move was found possible after the ones before it, so a partial amount takes them from
    // the front: 0.5 of 5 moves rounds to 3. They are replayed on the untouched notes, each
    // keeping its end unless the 0.25 floor applies.
    for (std::size_t k = 0; k < count && k < moves.size(); ++k) {
        moveNotes(notes, moves[k].from, moves[k].to, moves[k].from, moves[k].to);
    }
    sortByStartAndPitch(notes);
    return notes;
}

std::vector<model::Note> energyVariation(std::vector<model::Note> notes, double amount, const std::string& role,
                                         double len, double seed, bool* fillCut) {
    if (fillCut != nullptr) *fillCut = false;
    if (notes.empty() || std::fabs(amount) < 1e-9) return notes;
    const double d = limitPassCurve(amount);
    if (len <= 0) len = 16;
    const bool pad = role == "PAD";
    const bool bass = role == "BASS";
    const double n = static_cast<double>(onsetsOf(notes).size());
    if (!pad) {
        // Filling is for lines with fewer than one onset per two steps, at most 7 in 16 steps.
        // Density changes come first so that the later stages see the final onsets.
        if (d > 0.3 && n / len < 0.5) {
            const bool cut = fillOnsets(notes, d, seed);
            if (fillCut != nullptr) *fillCut = cut;
        } else if (d < -0.3 && n >= 4) {
            thinOnsets(notes, d, seed);
        }
    }
    moveRegister(notes, d, bass, registerOf(role), seed);
    reshapeLengths(notes, d, pad, len);
    reshapeVelocities(notes, d, pad);
    for (model::Note& note : notes) {
        note.s = atThousandths(note.s);
        note.l = atThousandths(note.l);
        note.v = atThousandths(note.v);
    }
    sortByStartAndPitch(notes);
    return notes;
}

void applyPassVariation(model::PatternSet& rendered, int first, int end, const model::FormVary& vary,
                        const IntervalCorpus& corpus, const ContextFunction& context, std::span<PassFit> fits) {
    LR8_ASSERT(fits.empty() || fits.size() >= static_cast<std::size_t>(end));
    std::optional<std::vector<model::Note>> previous;
    PassFit unasked;
    for (int a = first; a < end; ++a) {
        model::Pattern& p = *rendered[static_cast<std::size_t>(a)];
        PassFit& fit = fits.empty() ? unasked : fits[static_cast<std::size_t>(a)];
        const double k = a - first + 1;
        // In a walk each pass after the first starts from the previous pass's notes instead of its
        // own.
        std::vector<model::Note> input = vary.walk && previous ? *previous : noteListCopy(p.part.notes);
        const Context ctx = context(a, p);
        const TwistRequest request = makeTwistRequest(vary.set, deriveSeed(vary.seed, k, 31325), corpus, ctx);
        const LoopTwist twist = twistInLoop(input, p, request);
        std::vector<model::Note> notes = input;
        // A twist that would grow the pass beyond 64 notes is skipped; one
        // that leaves a fuller pass no fuller is not.
        fit.twistSkipped = twist.result.changed && !model::transformFits(input.size(), twist.notes.size());
        if (twist.result.changed && !fit.twistSkipped) {
            notes = twist.notes;
            carryDivisions(notes, input);
        }
        // Stored before groove and energy, so a walk accumulates twists but not the curves'
        // changes.
        previous = notes;
        const double len = loopLengthOf(p);
        const std::size_t index = static_cast<std::size_t>(k - 1);
        // A curve shorter than the range leaves the remaining passes without that change.
        if (index < vary.groove.size() && vary.groove[index] != 0) {
            notes = grooveVariation(notes, vary.groove[index], ctx.role, len, deriveSeed(vary.seed, k, 28160));
        }
        if (index < vary.energy.size() && vary.energy[index] != 0) {
            notes = energyVariation(notes, vary.energy[index], ctx.role, len, deriveSeed(vary.seed, k, 59366),
                                    &fit.fillCut);
        }
        p.part.notes.clear();
        for (const model::Note& note : notes) p.part.notes.push_back(std::make_shared<model::Note>(note));
        p.part.usesNotes = true;
        // A cached division view would still hold the replaced notes.
        p.divViewCache.reset();
    }
}

}  // namespace lr8::chaos
