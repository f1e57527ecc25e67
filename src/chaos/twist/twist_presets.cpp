/*
 * Holds the fixed preset table and the arithmetic for cutting notes into pieces. askedPieces turns
 * a preset's cut and repeat into one number, fittingPieces lowers it until the pattern stays
 * within the note limit, and cutNotes does the cutting. A result below 2 from fittingPieces means
 * there is nothing to cut, so it belongs before cutNotes.
 */
#include "chaos/twist/twist_presets.h"

#include <cmath>

#include "chaos/note_list_functions.h"
#include "chaos/twist/twist_pass.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

// The four switches stand in the order PITCH, CONTOUR, RANGE, ENDS, as in the preset's keep field.
constexpr std::array<bool, 4> kNone{};
constexpr std::array<bool, 4> kPitch{true, false, false, false};
constexpr std::array<bool, 4> kEnds{false, false, false, true};
constexpr std::array<bool, 4> kPitchEnds{true, false, false, true};
constexpr std::array<bool, 4> kRangeEnds{false, false, true, true};
// An empty optional that marks a family as switched off in the table.
const std::optional<std::string> off;

std::vector<TwistPreset> buildPresets() {
    using S = std::optional<std::string>;
    // The rows are filled by position, so their columns must follow the field order of
    // TwistPreset: the two numbers at the end are cut and repeat. Adding or removing a row also
    // means changing kTwistPresetCount.
    return {
        {"Breathe", "Notes come in early and change length. The pitches stay.", S("push"), off, S("stretch"), 60, kPitchEnds, 0, 0},
        {"Neighbours", "Notes step to their neighbours, lengths change. The ends stay.", off, S("neighbour"), S("stretch"), 70, kEnds, 0, 0},
        {"Friends Don't Lie", "Rhythm, notes and lengths all move a bit -- you still know it.", S("push"), S("neighbour"), S("stretch"), 60, kRangeEnds, 0, 0},
        {"Halfway Happy", "A new colour on a note or two, the rhythm slides. The ends stay.", S("displace"), S("colour"), off, 85, kEnds, 0, 0},
        {"Off the Grid", "The rhythm slides against the beat, lengths change. The pitches stay.", S("displace"), off, S("stretch"), 80, kPitch, 0, 0},
        {"Lazy Sunday", "An even rhythm, the distances between the notes re-spaced, long and short.", S("even"), S("respace"), S("stretch"), 75, kNone, 0, 0},
        {"Sequence", "The motif comes back as a sequence, pushed ahead of the beat.", S("push"), off, S("sequence"), 90, kNone, 0, 0},
        {"Off-beat Motif", "The motif jumps off the beat, the rhythm slides with it.", S("displace"), off, S("shift"), 90, kPitch, 0, 0},
        {"Riff It", "The motif turns into a riff over an even rhythm.", S("even"), off, S("fragment"), 90, kNone, 0, 0},
        {"Stutter", "A riff of the motif, a few notes early, every note cut in two.", S("push"), off, S("fragment"), 80, kNone, 2, 0},
        {"New Colour", "A new colour on a note or two, your rhythm values trade places.", S("swap"), S("colour"), off, 100, kNone, 0, 0},
        {"Wide Leaps", "Big intervals, long and short notes.", off, S("widen"), S("stretch"), 100, kNone, 0, 0},
        {"Upside Down", "The whole melody turned upside down.", off, S("mirror"), off, 100, kNone, 0, 0},
        {"Backwards", "The line and its rhythm played backwards.", S("retro"), off, S("reverse"), 100, kNone, 0, 0},
        {"Markov Walk", "A new melody from your patterns' intervals, the rhythm rotated.", S("rotate"), S("markov"), off, 90, kNone, 0, 0},
        {"Swap Shop", "Your rhythm values trade places, lengths change. The pitches stay.", S("swap"), off, S("stretch"), 100, kPitch, 0, 0},
        {"Spin", "The rhythm rotated round the bar, notes nudged, cut in two.", S("rotate"), S("neighbour"), off, 100, kNone, 2, 0},
        {"Machine Gun", "An even rhythm, a few notes step to a neighbour, every note fired twice.", S("even"), S("neighbour"), off, 90, kNone, 0, 2},
        {"Stretch & Swap", "Rhythm values swapped around, notes held long or cut short, a new melody.", S("swap"), S("markov"), S("stretch"), 100, kNone, 0, 0},
        {"Drunk Robot", "Off the beat, a new melody, odd lengths, cut in three.", S("displace"), S("markov"), S("stretch"), 100, kNone, 3, 0},
        {"Total Chaos", "Everything at full strength, every note cut in three and fired twice.", S("auto"), S("auto"), S("auto"), 100, kNone, 3, 2},
    };
}

}  // namespace

// An index other than 0 or 1 gives the motif.
const std::optional<std::string>& TwistPreset::family(int f) const {
    return f == 0 ? rhythm : f == 1 ? melody : motif;
}

// An empty optional never equals a text, so a switched-off family makes this false.
bool TwistPreset::isAllAuto() const { return rhythm == "auto" && melody == "auto" && motif == "auto"; }

const std::vector<TwistPreset>& twistPresets() {
    static const std::vector<TwistPreset> presets = buildPresets();
    return presets;
}

// A 0 counts as 1, so that it does not wipe out the other factor: cut 3 with repeat 2 gives 6, cut
// 2 with repeat 0 gives 2.
double askedPieces(const TwistPreset& preset) {
    return json::mathMax(preset.cut, 1) * json::mathMax(preset.repeat, 1);
}

// Tries one piece fewer at a time. With 20 notes, 6 asked and a limit of 64, the totals 120, 100
// and 80 are too many and 60 fits, so the result is 3.
double fittingPieces(double asked, double noteCount) {
    double n = asked;
    while (n >= 2 && noteCount * n > kTransformNotes) n -= 1;
    return n;
}

std::vector<model::Note> cutNotes(const std::vector<model::Note>& notes, double patternStart, double n, bool ends) {
    const double loopStart = stepBefore(patternStart);
    std::vector<double> starts;
    for (const model::Note& note : notes) starts.push_back(note.s);
    // Measured from the window's start like the positions below, so the two can be compared even
    // when the window wraps.
    const double lastStart = maxCyclicDistance(starts, loopStart);
    std::vector<model::Note> pieces;
    for (const model::Note& note : notes) {
        const double r = note.l / n;
        const double at = relativeStep(note.s, loopStart);
        // The second test looks at where the last piece would start. With the last note at 12, a
        // note at 10 of length 4 cut in three would put it at about 12.67, so the note stays
        // whole. The small margin absorbs rounding in the steps.
        if (ends && (at >= lastStart - 0.000001 || at + r * (n - 1) >= lastStart - 0.000001)) {
            pieces.push_back(note);
            continue;
        }
        // A note at 4 of length 2 cut in two gives a piece at 4 lasting 0.85 and one at 5 lasting
        // 1: the shortening leaves a gap before the next piece, and the last one keeps the note's
        // end. Starts are computed from the note itself, so rounding does not add up.
        for (double k = 0; k < n; ++k) {
            pieces.push_back(model::Note{roundThousandths(note.s + k * r), roundThousandths(k < n - 1 ? 0.85 * r : r), note.p, note.v});
        }
    }
    return pieces;
}

}  // namespace lr8::chaos
