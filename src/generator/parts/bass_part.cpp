/*
 * Builds the bass bar by bar. A bar without own notes is written from the chords as (start, pitch)
 * pairs that then become notes; a bar with own notes is either kept and fitted to the chords, or
 * reshaped by the style word and then fitted and re-lengthened. The paths draw from one random
 * source in sequence, so adding, removing or moving a draw changes the draws that later steps and
 * bars receive.
 */
#include "generator/parts/bass_part.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chaos/recipes/recipe_helpers.h"
#include "generator/parts/chord_lookup.h"
#include "generator/note_shaping.h"
#include "generator/parts/pitch_moves.h"
#include "json/ecma_math.h"

namespace lr8::app {
namespace {

// Pitch bounds handed to the chord fitting of own notes; bars written anew do not pass through it.
constexpr double kLow = 26;
constexpr double kHigh = 55;

// One bar's working context. It refers to the request rather than copying it, so it must not
// outlive it, and k must be a valid bar of the idea.
struct BassBar {
    const PartRequest& req;
    int k;
    double length;
    double legato;

    double rootAt(double x) const { return bassRoot(chordAt(req.analysis, k, x)); }
    double velocity(double base, double step) const { return genVelocity(req.mood, base, step); }
    double nextBarRoot() const {
        // The last bar looks ahead to bar 0, as in a loop: with four bars, k = 3 gives 0.
        const int next = (k + 1) % req.idea.barCount;
        return bassRoot(firstChord(req.analysis, next));
    }
    std::vector<double> kicks() const {
        std::vector<double> below;
        for (double s : req.analysis.kicks[k]) {
            if (s < length) below.push_back(s);
        }
        return below;
    }
    IdeaNotes finish(const IdeaNotes& notes) const {
        return legatoLengths(fitNotesToChords(req.analysis, k, notes, kLow, kHigh), length, legato);
    }

    IdeaNotes reshapeOwn(IdeaNotes notes) const;
    IdeaNotes writeNew() const;
    std::vector<std::pair<double, double>> collectNew() const;  // (start, pitch)
    std::vector<std::pair<double, double>> syncopated() const;
    std::vector<std::pair<double, double>> walking() const;
};

IdeaNotes BassBar::reshapeOwn(IdeaNotes notes) const {
    const std::string& style = req.style;
    if (style == "kick") {
        for (double s : kicks()) {
            // Notes added by this loop count too. With a note at 4.3 a kick at 4 adds nothing,
            // while a note at 4.5 is far enough away for one to be added.
            const bool near = std::any_of(notes.begin(), notes.end(),
                                          [s](const IdeaNote& n) { return std::abs(n.start - s) < 0.5; });
            if (!near) notes.push_back({s, 1, rootAt(s), velocity(0.8, s)});
        }
    } else if (style == "octave") {
        if (req.mood.energy > -0.4) {
            // Every second note in list order is raised, whatever its position in time.
            for (std::size_t i = 1; i < notes.size(); i += 2) notes[i].pitch += 12;
        }
    } else if (style == "approach") {
        // Clears the last step for the approach note: in a bar of 16, notes from 15 on go and one
        // is put at 15, a semitone below or above the next bar's root.
        std::erase_if(notes, [this](const IdeaNote& n) { return n.start >= length - 1; });
        const double r2 = req.random();
        notes.push_back({length - 1, 1, nextBarRoot() + (r2 < 0.5 ? -1 : 1), velocity(0.7, length - 1)});
    } else if (style == "pulse") {
        for (double step = 0; step < length; step += 2) {
            const bool covered = std::any_of(notes.begin(), notes.end(), [step](const IdeaNote& n) {
                return n.start <= step && step < n.start + n.length;
            });
            // Only gaps are filled: an even step gets a root when no note is sounding there.
            if (!covered) notes.push_back({step, 1, rootAt(step), velocity(0.65, step)});
        }
    } else if (style == "thin") {
        std::erase_if(notes, [](const IdeaNote& n) { return !(chaos::isOnBeat(n.start) || n.start == 0); });
    }
    // Reached when "thin" finds no note on a beat; the bar then holds its first root instead of
    // falling silent.
    if (notes.empty()) notes.push_back({0, length, rootAt(0), 0.85});
    return finish(notes);
}

std::vector<std::pair<double, double>> BassBar::syncopated() const {
    struct Weighted {
        double step;
        double weight;
    };
    std::vector<Weighted> steps;
    for (double s = 1; s < length; ++s) {
        // The draw adds a little jitter to the analysed weight, so close steps can swap rank
        // between variations. Weights repeat every 16 steps in longer bars.
        steps.push_back({s, 0.25 * req.random() + req.analysis.stepWeights[static_cast<int>(s) % 16]});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Weighted& a, const Weighted& b) { return a.weight > b.weight; });
    // The count includes the note at 0, so the loop below takes n - 1 steps. Energy -1 gives 3,
    // energy 0 gives 5.5 rounded to 6, and energy 1 gives 8.
    const double n = clampRange(json::mathRound((req.mood.energy + 1) * 2.5 + 3), 2, 8);
    std::vector<std::pair<double, double>> notes = {{0, 0}};
    for (std::size_t i = 0; i + 1 < n && i < steps.size(); ++i) notes.push_back({steps[i].step, 0});
    // Pitches are set once the steps are chosen, one draw per note. The list is in weight order
    // here; legatoLengths later sorts it by time.
    for (auto& [start, pitch] : notes) pitch = rootAt(start) + (req.random() < 0.2 ? 12 : 0);
    return notes;
}

std::vector<std::pair<double, double>> BassBar::walking() const {
    const std::vector<double> scale = scalePitchClasses(req.analysis);
    const BarChords& chords = req.analysis.chords[k];
    const double spacing = length >= 8 ? 4 : 2;
    std::vector<std::pair<double, double>> notes;
    double current = 0;
    for (double step = 0; step < length; step += spacing) {
        const bool chordStart =
            std::any_of(chords.begin(), chords.end(), [step](const ChordSpan& c) { return c.start == step; });
        // The walk restarts on the root only where a chord begins exactly on the grid; with
        // spacing 4, a chord starting at 6 does not reset it.
        if (step == 0 || chordStart) current = rootAt(step);
        notes.push_back({step, current});
        // Moves one scale step towards the next bar's root; on the root itself it moves up.
        current = stepInScale(current, current <= nextBarRoot() ? 1 : -1, scale);
    }
    return notes;
}

std::vector<std::pair<double, double>> BassBar::collectNew() const {
    const std::string& style = req.style;
    const double spacing = length >= 8 ? 4 : 2;
    std::vector<std::pair<double, double>> notes;
    if (style == "kick") {
        for (double s : kicks()) notes.push_back({s, rootAt(s)});
    } else if (style == "rootFifth") {
        for (double step = 0; step < length; step += spacing) {
            // With spacing 4, steps 0 and 8 take the root, 4 and 12 the fifth above it.
            notes.push_back({step, rootAt(step) + (std::fmod(step / spacing, 2) != 0 ? 7 : 0)});
        }
    } else if (style == "octave") {
        for (double step = 0; step < length; step += 2) {
            notes.push_back({step, rootAt(step) + (std::fmod(step / 2, 2) != 0 ? 12 : 0)});
        }
    } else if (style == "sync") {
        notes = syncopated();
    } else if (style == "walk") {
        notes = walking();
    } else if (style == "sustain") {
        for (const ChordSpan& chord : req.analysis.chords[k]) notes.push_back({chord.start, bassRoot(chord)});
    }
    return notes;
}

IdeaNotes BassBar::writeNew() const {
    std::vector<std::pair<double, double>> collected = collectNew();
    // Guarantees a note on the downbeat, also when the style word matches no branch or the bar has
    // no kicks.
    if (collected.empty() || collected.front().first > 0) collected.insert(collected.begin(), {0, rootAt(0)});
    IdeaNotes notes;
    for (const auto& [start, pitch] : collected) {
        const bool taken =
            std::any_of(notes.begin(), notes.end(), [start](const IdeaNote& n) { return n.start == start; });
        if (taken || !(start < length)) continue;
        // The length of 99 is a placeholder that legatoLengths cuts to the gap before the next
        // note or the bar's end.
        notes.push_back({start, 99, pitch, velocity(0.78, start)});
    }
    return legatoLengths(notes, length, legato);
}

}  // namespace

PartBars makeBassPart(const PartRequest& req) {
    const double energy = req.mood.energy;
    // Energy shortens the notes: the factor is 0.62 at energy 1, 0.92 at 0 and 0.97 at -1.
    const double legato = 0.92 - 0.3 * json::mathMax(0, energy) + 0.05 * json::mathMax(0, -energy);
    PartBars bars;
    for (int k = 0; k < req.idea.barCount; ++k) {
        const BassBar bar{req, k, req.barLength(k), legato};
        const IdeaNotes& own = req.own(k);
        if (own.empty()) {
            bars.push_back(bar.writeNew());
            continue;
        }
        // A higher closeness keeps more bars. The draw is made only for bars that have own notes.
        if (req.closeness > req.random()) {
            bars.push_back(fitNotesToChords(req.analysis, k, own, kLow, kHigh));
            continue;
        }
        bars.push_back(bar.reshapeOwn(own));
    }
    return bars;
}

}  // namespace lr8::app
