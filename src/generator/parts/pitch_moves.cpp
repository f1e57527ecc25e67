/*
 * Moves pitches within scales and chords for the part writers. Snapping to a set of pitch classes
 * is the base: steps start from it, fitting adds octave folding, and mirroring uses it to close on
 * a chord root. The phrase functions return new lists and leave their input alone.
 */
#include "generator/parts/pitch_moves.h"

#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_helpers.h"
#include "generator/parts/chord_lookup.h"

namespace lr8::app {
namespace {

bool inSet(double pitch, const std::vector<double>& pcs) { return chaos::contains(pcs, chaos::pitchClass(pitch)); }

// x folded by whole octaves: raised until it is not below low, then lowered
// until it is not above high. Counted instead of stepped, so a pitch far out
// of range costs no more than a near one; a non-finite pitch stays.
double foldIntoRange(double x, double low, double high) {
    if (!std::isfinite(x)) return x;
    // With low 60, a pitch of 50 needs ceil(10 / 12) = 1 octave and becomes 62. In a range
    // narrower than an octave, the lowering can end below low.
    if (x < low) x += 12 * std::ceil((low - x) / 12);
    if (x > high) x -= 12 * std::ceil((x - high) / 12);
    return x;
}


}  // namespace

double snapToPitchClasses(double x, const std::vector<double>& pcs) {
    for (int i = 0; i <= 6; ++i) {
        if (inSet(x - i, pcs)) return x - i;
        if (inSet(x + i, pcs)) return x + i;
    }
    return x;
}

double stepInScale(double x, double n, const std::vector<double>& pcs) {
    double p = snapToPitchClasses(x, pcs);
    if (n == 0) return p;
    const double direction = n > 0 ? 1 : -1;
    for (double step = 0; step < std::abs(n); ++step) {
        // The limit ends the step even for an empty set; a set of one pitch class moves a full
        // octave.
        for (int semitone = 0; semitone < 12; ++semitone) {
            p += direction;
            if (inSet(p, pcs)) break;
        }
    }
    return p;
}

IdeaNotes fitNotesToChords(const IdeaAnalysis& analysis, int bar, const IdeaNotes& notes, double low,
                           double high) {
    const std::vector<double> scale = scalePitchClasses(analysis);
    IdeaNotes fitted;
    for (IdeaNote note : notes) {
        const std::vector<double> pcs =
            chaos::isOnBeat(note.start) ? chordTones(chordAt(analysis, bar, note.start)) : scale;
        // Snapping comes first because whole octaves keep the pitch class, while snapping after
        // folding could leave the range.
        note.pitch = foldIntoRange(snapToPitchClasses(note.pitch, pcs), low, high);
        fitted.push_back(note);
    }
    return fitted;
}

IdeaNotes transposeToBar(const IdeaAnalysis& analysis, const IdeaNotes& notes, int a, int b) {
    // Roots 11 to 2 give 3, a move up; 2 to 11 give 9, which becomes -3.
    double d = std::fmod(firstChord(analysis, b).root - firstChord(analysis, a).root + 12, 12);
    if (d > 6) d -= 12;
    IdeaNotes moved = notes;
    for (IdeaNote& note : moved) note.pitch += d;
    return moved;
}

IdeaNotes mirrorMotif(const IdeaAnalysis& analysis, const IdeaNotes& notes, int bar, double x) {
    if (notes.empty()) return {};
    IdeaNotes mirrored = notes;
    const double pivot = notes.front().pitch;
    // Around a pivot of 60, a 64 becomes 56.
    for (IdeaNote& note : mirrored) note.pitch = 2 * pivot - note.pitch;
    const double root = chordAt(analysis, bar, x - 1).root;
    mirrored.back().pitch = snapToPitchClasses(mirrored.back().pitch, {root});
    return mirrored;
}

}  // namespace lr8::app
