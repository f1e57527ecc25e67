/*
 * Fits a line of notes to what the other slots play, first in time, then in pitch. In fitToSlots,
 * TimeMoves puts bass notes onto kicks or lead notes off shared onsets, clashing colour pitches
 * are taken back, and PitchFitter then tests candidates around each changed note against chord,
 * scale and, if asked, the contour of a reference line. Time comes first because the starts decide
 * which notes sound together. If the finished line breaks the contour, the pitches from before the
 * search are returned.
 */
#include "chaos/twist/fit_to_slots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "chaos/pitch_class.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

constexpr double kSameStart = 1e-6;

bool sameStart(double a, double b) { return std::abs(a - b) < kSameStart; }

bool onBeat(double start) {
    const double r = json::mathRound(start);
    // A beat is four steps: 8 counts, 6 does not, and 7.9999999 is taken as 8.
    return std::abs(start - r) < kSameStart && std::fmod(r, 4) == 0;
}

bool startsAt(const std::vector<LineNote>& notes, double start) {
    return std::any_of(notes.begin(), notes.end(), [start](const LineNote& n) { return sameStart(n.start, start); });
}

// Moving notes in time: steps 1 and 2 of the fitting.
class TimeMoves {
public:
    // Holds a reference to the caller's notes, so move() edits them in place. The earliest and
    // latest starts are read once, before any move, and movable() keeps comparing with these.
    TimeMoves(std::vector<LineNote>& notes, double loopLength, bool endsKept)
        : notes_(notes), loopLength_(loopLength), endsKept_(endsKept) {
        for (const LineNote& n : notes) {
            earliest_ = json::mathMin(earliest_, n.start);
            latest_ = json::mathMax(latest_, n.start);
        }
    }

    // Another new note already starts at x.
    bool occupied(std::size_t i, double x) const {
        for (std::size_t j = 0; j < notes_.size(); ++j) {
            if (j != i && sameStart(notes_[j].start, x)) return true;
        }
        return false;
    }

    // Note i may go to x: the kept ends stay, and it passes no other onset.
    bool movable(std::size_t i, double x) const {
        // The start x must stay strictly between the neighbouring onsets, so the order cannot
        // change: with notes at 4 and 6, the one at 6 may go to 5 but not to 4 or 3. Notes sharing
        // the start are skipped because they move along.
        const double s = notes_[i].start;
        if (endsKept_ && (sameStart(s, earliest_) || sameStart(s, latest_))) return false;
        for (const LineNote& other : notes_) {
            if (sameStart(other.start, s)) continue;
            if (s > other.start && !(x > other.start + kSameStart)) return false;
            if (s < other.start && !(x < other.start - kSameStart)) return false;
        }
        return true;
    }

    // Note i and every note starting with it go to x, cut at the loop end.
    void move(std::size_t i, double x) {
        // The old start is copied first, as notes_[i].start itself changes in the loop. In a loop
        // of 16, a note of length 2 moved to 15 is cut to 1; the cut leaves at least 0.1.
        const double s = notes_[i].start;
        for (LineNote& n : notes_) {
            if (!sameStart(n.start, s)) continue;
            n.start = x;
            if (x + n.length > loopLength_) n.length = json::mathMax(0.1, loopLength_ - x);
        }
    }

private:
    std::vector<LineNote>& notes_;
    double loopLength_;
    bool endsKept_;
    double earliest_ = std::numeric_limits<double>::infinity();
    double latest_ = -std::numeric_limits<double>::infinity();
};

void bassOntoKicks(std::vector<LineNote>& notes, const std::vector<LineNote>& before, double loopLength,
                   const Context& context, TimeMoves& moves) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double s = notes[i].start;
        if (startsAt(before, s)) continue;
        if (std::any_of(context.kickSteps.begin(), context.kickSteps.end(), [s](double k) { return sameStart(k, s); })) {
            continue;
        }
        std::optional<double> kick;
        double distance = 0;
        for (double k : context.kickSteps) {
            const double d = std::abs(k - s);
            // The nearest kick up to one step away wins, and a tie goes to the one listed first: a
            // note at 5 between kicks at 4 and 6 goes to 4 if 4 comes first. If that kick is
            // refused below, no other is tried.
            if (d <= 1.000001 && k < loopLength && (!kick || d < distance)) {
                kick = k;
                distance = d;
            }
        }
        if (kick && !moves.occupied(i, *kick) && moves.movable(i, *kick)) moves.move(i, *kick);
    }
}

void leadOutOfTheWay(std::vector<LineNote>& notes, const std::vector<LineNote>& before, double loopLength,
                     const Context& context, TimeMoves& moves) {
    auto otherStartsAt = [&context](double x) {
        return std::any_of(context.others.begin(), context.others.end(),
                           [x](const OtherNote& o) { return sameStart(o.start, x); });
    };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double s = notes[i].start;
        // A note on the beat keeps its place even when it shares the onset. Others try one step
        // later, then one earlier, and stay if neither is free: 6 tries 7, then 5.
        if (onBeat(s) || startsAt(before, s) || !otherStartsAt(s)) continue;
        for (double x : {s + 1, s - 1}) {
            if (x >= 0 && x < loopLength && !otherStartsAt(x) && !moves.occupied(i, x) && moves.movable(i, x)) {
                moves.move(i, x);
                break;
            }
        }
    }
}

struct FitNote {
    LineNote note;
    bool changed = false;
    bool colourMoved = false;
    double prePitch = NAN;
    int event = 0;
    bool head = false;
};

// The pitch search of step 3.
class PitchFitter {
public:
    PitchFitter(const Context& context, const KeyFit& key, double low, double high)
        : context_(context), key_(key), low_(low), high_(high), bass_(context.role == "BASS") {}

    std::vector<const OtherNote*> sounding(double start) const {
        std::vector<const OtherNote*> out;
        // A note sounds from its start up to but not including its end: one at 0 of length 4 is
        // heard at 3, not at 4. The pointers refer into context.others and must not outlive it.
        for (const OtherNote& o : context_.others) {
            if (o.start <= start + kSameStart && o.start + o.length > start + kSameStart) out.push_back(&o);
        }
        return out;
    }

    // A held semitone clash, or (for any slot but the bass) the bass's own pitch.
    bool collides(double start, double pitch) const {
        for (const OtherNote* o : sounding(start)) {
            // Pitch classes make the semitone count in both directions and across octaves. Against
            // a held 60, both 61 and 71 collide if the 60 lasts 2 steps or more from here; a
            // shorter overlap is allowed.
            const double d = pitchClass(pitch - o->pitch);
            if ((d == 1 || d == 11) && o->start + o->length - start >= 2) return true;
            if (!bass_ && o->isBass && o->pitch == pitch) return true;
        }
        return false;
    }

    bool bass() const { return bass_; }
    bool inBounds(double p) const { return p >= low_ && p <= high_ && p >= 0 && p <= 127; }

    // Lower kinds are tried first: 0 is the root or its fifth, 1 a sounding pitch class, 2 the
    // key's scale (anything if that is empty), 3 no condition.
    bool suitsKind(int kind, double pc, double root, const std::vector<double>& soundingPcs) const {
        switch (kind) {
            case 0: return pc == root || pc == pitchClass(root + 7);
            case 1: return contains(soundingPcs, pc);
            case 2: return key_.scale.empty() || contains(key_.scale, pc);
            default: return true;
        }
    }

private:
    const Context& context_;
    const KeyFit& key_;
    double low_, high_;
    bool bass_;
};

// The reference for contour mode: each distinct start of the reference line
// in its order, with the lowest pitch starting there.
std::vector<double> referenceContour(const std::vector<LineNote>& reference) {
    std::vector<double> starts, lowest;
    for (const LineNote& n : reference) {
        // Only the last start is compared, so notes sharing a start must stand next to each other
        // in the reference to count as one event.
        if (!starts.empty() && sameStart(starts.back(), n.start)) continue;
        starts.push_back(n.start);
        double low = std::numeric_limits<double>::infinity();
        for (const LineNote& m : reference) {
            if (sameStart(m.start, n.start)) low = json::mathMin(low, m.pitch);
        }
        lowest.push_back(low);
    }
    return lowest;
}

// Signs of the steps between the reference pitches (a NaN step counts 0);
// entry e is the step into event e.
std::vector<double> referenceSteps(const std::vector<double>& pitches) {
    std::vector<double> steps(pitches.size(), 0.0);
    for (std::size_t e = 1; e < pitches.size(); ++e) {
        const double sign = signOf(pitches[e] - pitches[e - 1]);
        steps[e] = std::isnan(sign) ? 0 : sign;
    }
    return steps;
}

struct Target {
    double pitch, direction, distance;
};

// The first unchanged head after event e that the reference moves towards
// in one direction.
std::optional<Target> contourTarget(const std::vector<FitNote>& fit, std::size_t index,
                                    const std::vector<double>& steps) {
    // The distance counts events, because each step of a rising or falling run needs at least a
    // semitone. With an unchanged 67 three events ahead on a rising run, a candidate may be 64 at
    // most. A flat step or a turn before that head means no target.
    const int e = fit[index].event;
    std::optional<double> common;
    for (std::size_t j = index + 1; j < fit.size(); ++j) {
        if (!fit[j].head) continue;
        const int h = fit[j].event;  // heads come event by event: only the step into h is new
        common = !common || *common == steps[h] ? steps[h] : 0.0;
        const double direction = *common;
        if (!fit[j].changed) {
            if (direction == 0) return std::nullopt;
            return Target{fit[j].note.pitch, direction, static_cast<double>(h - e)};
        }
        if (direction == 0) return std::nullopt;
    }
    return std::nullopt;
}

double bestRootOfSounding(const std::vector<double>& pcs) { return pcs.empty() ? -1 : bestRoot(pcs); }

}  // namespace

// A third scores 6 against 4 without, a missing fifth costs 4 and a seventh adds 1. For {0, 4, 7,
// 9}, 0 gets 6, but 9 has third, fifth and seventh for 7 and wins. Ties go to the lower pitch
// class, whatever the input order; an empty list gives -1.
double bestRoot(const std::vector<double>& pcs) {
    double best = -1, bestScore = -std::numeric_limits<double>::infinity();
    for (double c : pcs) {
        auto has = [&pcs, c](double above) { return contains(pcs, pitchClass(c + above)); };
        double score = has(4) || has(3) ? 6 : 4;
        if (!has(7)) score -= 4;
        if (has(10) || has(11)) score += 1;
        if (score > bestScore || (score == bestScore && c < best)) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

// changedFlags and prePitches match notes index by index and are ignored when their size differs.
// stats may be null; otherwise its counts are added to, not reset.
std::vector<LineNote> fitToSlots(std::vector<LineNote> notes, const std::vector<LineNote>& before, double loopLength,
                                 const Context& context, const KeyFit& key, const Keep& keep,
                                 const std::vector<bool>& changedFlags, const std::vector<double>& prePitches,
                                 FitStats* stats, const std::vector<LineNote>* invertedLine) {
    FitStats local;
    FitStats& counts = stats ? *stats : local;
    auto sortedByStart = [](std::vector<LineNote> out) {
        std::stable_sort(out.begin(), out.end(), [](const LineNote& a, const LineNote& b) { return a.start < b.start; });
        return out;
    };

    TimeMoves moves(notes, loopLength, keep.ends);
    if (context.role == "BASS" && !context.kickSteps.empty()) bassOntoKicks(notes, before, loopLength, context, moves);
    if (context.role == "LEAD" && !context.others.empty()) leadOutOfTheWay(notes, before, loopLength, context, moves);
    if (keep.pitch || (context.others.empty() && context.scale.empty())) return sortedByStart(std::move(notes));

    double low = 0, high = 127;
    if (keep.range) {
        low = std::numeric_limits<double>::infinity();
        high = -low;
        for (const LineNote& n : before) {
            low = json::mathMin(low, n.pitch);
            high = json::mathMax(high, n.pitch);
        }
    }
    const PitchFitter fitter(context, key, low, high);

    std::vector<FitNote> fit;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        FitNote f;
        f.note = notes[i];
        if (changedFlags.size() == notes.size()) {
            f.changed = changedFlags[i];
        } else {
            // Without usable flags, a note is changed if no earlier note has its start and pitch.
            // The time moves have already run, so the moved start is what is compared.
            f.changed = std::none_of(before.begin(), before.end(), [&f](const LineNote& b) {
                return sameStart(b.start, f.note.start) && b.pitch == f.note.pitch;
            });
        }
        if (prePitches.size() == notes.size()) f.prePitch = prePitches[i];
        f.colourMoved = !std::isnan(f.prePitch) && f.prePitch != f.note.pitch;
        fit.push_back(f);
    }

    // Colour: a pitch class that clashes anywhere is taken back everywhere.
    std::vector<double> clashes;
    // Two passes are needed, as a clash found late also undoes earlier notes: if pitch class 6
    // clashes at one start, every colour-moved note now on 6 goes back to its prePitch. Kept and
    // reverted notes alike then lose their changed flag, so the search leaves them alone.
    for (const FitNote& f : fit) {
        if (!f.changed || !f.colourMoved) continue;
        const double pc = pitchClass(f.note.pitch);
        const bool collides = fitter.collides(f.note.start, f.note.pitch);
        const bool clash = context.scale.empty() ? collides : !contains(context.scale, pc) || collides;
        if (clash) clashes.push_back(pc);
    }
    for (FitNote& f : fit) {
        if (!f.changed || !f.colourMoved) continue;
        if (contains(clashes, pitchClass(f.note.pitch))) {
            f.note.pitch = f.prePitch;
            ++counts.colourReverted;
        } else {
            ++counts.colourKept;
        }
        f.changed = false;
    }

    // Lowest pitch first within a start makes the head of an event its lowest note, matching how
    // the reference is built.
    std::stable_sort(fit.begin(), fit.end(), [](const FitNote& a, const FitNote& b) {
        if (a.note.start != b.note.start) return a.note.start < b.note.start;
        return a.note.pitch < b.note.pitch;
    });
    // Copied after the colour step and before the search. This is the line returned if the closing
    // contour check fails, and the fitted count goes back with it.
    std::vector<LineNote> fallback;
    for (const FitNote& f : fit) fallback.push_back(f.note);
    const int fittedBefore = counts.fitted;

    const std::vector<double> reference = referenceContour(invertedLine ? *invertedLine : before);
    const std::vector<double> steps = referenceSteps(reference);
    int events = 0;
    for (std::size_t i = 0; i < fit.size(); ++i) {
        fit[i].head = i == 0 || !sameStart(fit[i].note.start, fit[i - 1].note.start);
        if (fit[i].head && i > 0) ++events;
        fit[i].event = events;
    }
    const int eventCount = fit.empty() ? 0 : events + 1;
    // steps is indexed by event number, so the contour rules apply just when both lines have the
    // same number of distinct starts.
    const bool contourMode = (keep.contour || invertedLine) && eventCount == static_cast<int>(reference.size());

    std::vector<LineNote> placed;
    double lastHead = NAN;
    for (std::size_t i = 0; i < fit.size(); ++i) {
        FitNote& f = fit[i];
        if (f.changed) {
            const double start = f.note.start;
            std::vector<double> soundingPcs;
            for (const OtherNote* o : fitter.sounding(start)) {
                const double pc = pitchClass(o->pitch);
                if (!contains(soundingPcs, pc)) soundingPcs.push_back(pc);
            }
            const double root = bestRootOfSounding(soundingPcs);
            const bool shaped = contourMode && f.head;
            const std::optional<Target> target = shaped ? contourTarget(fit, i, steps) : std::nullopt;
            // The order is the order of preference. Chord tones are asked for on the beat with
            // something sounding, root or fifth first for the bass. A head bound to the contour
            // may in the end take any pitch class, putting shape before scale.
            std::vector<int> kinds;
            if (onBeat(start) && !soundingPcs.empty()) {
                if (fitter.bass()) kinds.push_back(0);
                kinds.push_back(1);
            }
            kinds.push_back(2);
            if (shaped) kinds.push_back(3);

            auto passes = [&](double candidate, int kind, bool strict) {
                if (!fitter.inBounds(candidate)) return false;
                for (const LineNote& p : placed) {
                    if (sameStart(p.start, start) && p.pitch == candidate) return false;
                }
                if (shaped && f.event > 0) {
                    if (!(signOf(candidate - lastHead) == steps[f.event])) return false;
                    if (target && !(target->direction * (target->pitch - candidate) >= target->distance)) return false;
                }
                if (!fitter.suitsKind(kind, pitchClass(candidate), root, soundingPcs)) return false;
                return !strict || !fitter.collides(start, candidate);
            };
            const double current = f.note.pitch;
            std::optional<double> found;
            // Avoiding collisions outranks harmony: the strict round goes through every kind
            // before collisions are allowed. Within a kind the nearest pitch up to an octave away
            // wins, the bass looking down first, the others up. Off the beat in scale {0, 2, 4, 5,
            // 7, 9, 11}, 61 goes to 62, or to 60 for the bass, if no other test fails.
            for (bool strict : {true, false}) {
                for (int kind : kinds) {
                    for (double d = 0; d <= 12 && !found; ++d) {
                        const double first = fitter.bass() ? current - d : current + d;
                        const double second = fitter.bass() ? current + d : current - d;
                        if (passes(first, kind, strict)) {
                            found = first;
                        } else if (d > 0 && passes(second, kind, strict)) {
                            found = second;
                        }
                    }
                    if (found) break;
                }
                if (found) break;
            }
            if (found && *found != current) {
                f.note.pitch = *found;
                ++counts.fitted;
            }
        }
        placed.push_back(f.note);
        if (f.head) lastHead = f.note.pitch;
    }

    // The search tests the contour on changed heads only, so an unchanged head, or an upper note
    // placed below its head, can still bend the lowest line. One wrong step discards every
    // searched pitch, not just that one.
    if (contourMode) {
        std::vector<LineNote> byStart = sortedByStart(placed);
        std::vector<double> lowest;
        for (std::size_t i = 0; i < byStart.size(); ++i) {
            if (i == 0 || !sameStart(byStart[i].start, byStart[i - 1].start)) {
                lowest.push_back(byStart[i].pitch);
            } else {
                lowest.back() = json::mathMin(lowest.back(), byStart[i].pitch);
            }
        }
        if (lowest.size() == reference.size() && lowest.size() >= 2) {
            for (std::size_t e = 1; e < lowest.size(); ++e) {
                const double sign = signOf(lowest[e] - lowest[e - 1]);
                if (!((std::isnan(sign) ? 0 : sign) == steps[e])) {
                    counts.fitted = fittedBefore;
                    return sortedByStart(std::move(fallback));
                }
            }
        }
    }
    return sortedByStart(std::move(placed));
}

}  // namespace lr8::chaos
