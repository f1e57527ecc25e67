/*
 * Develops the loop range out of its first position. Notes become segments with a walking
 * variation, which the form render turns into captured patterns, while drums are varied directly
 * in the first slot's original patterns. Both parts use the same seed, amount and two curves. One
 * snapshot, pushed before either part writes, covers the whole run. A signature of the drums last
 * written tells them from hits changed since, which call for a second press.
 */
#include <climits>
#include <cmath>
#include <mutex>

#include "chaos/form/drum_grid_variation.h"
#include "chaos/form/evolve_segments.h"
#include "chaos/form/form_render.h"
#include "chaos/form/pass_variation.h"
#include "json/ecma_math.h"
#include "model/kinds.h"
#include "session/lyrane.h"

// EVOLVE: the LOOP range of the active slot developed position by position
// into its FORM and CAPTURED, behind a confirmation when it would overwrite
// work, as one UNDO step; its settings and the curve presets.
namespace lr8::app {

using json::mathMax;
using json::mathMin;

namespace {

constexpr double kEvolveConfirmMs = 2500;

// Whole part of x; NaN and values outside the int range give the most
// negative int, written out rather than left to an undefined conversion.
int saturatingInt(double x) {
    // Written as a negation because NaN fails both comparisons and so takes the early return.
    if (!(x >= static_cast<double>(INT_MIN) && x <= static_cast<double>(INT_MAX))) return INT_MIN;
    return static_cast<int>(std::trunc(x));
}

// x / 5 rounded half up, times 5.
double roundToFive(double x) {
    // 12 / 5 = 2.4 lies below 2.5, so 12 gives 10; 12.5 / 5 is exactly 2.5 and gives 15.
    double r = std::ceil(x / 5);
    if (x / 5 < r - 0.5) r -= 1;
    return r * 5;
}

// Maps 0..100 onto -1..1, so 75 becomes 0.5. The first position is the source and gets no value: a
// range of 3..6 yields three. A curve flat at 50 yields an empty list.
std::vector<double> curveValues(const std::array<double, Lyrane::kPositions>& points, int first, int last) {
    std::vector<double> values;
    bool any = false;
    for (int p = first + 1; p <= last; ++p) {
        values.push_back((points[static_cast<std::size_t>(p - 1)] - 50) / 50);
        any = any || values.back() != 0;
    }
    if (!any) values.clear();
    return values;
}

}  // namespace

std::vector<model::FormSegment> Lyrane::evolveSegments(Slot& slot, int first, int last) {
    const model::Pattern& source = *slot.original[static_cast<std::size_t>(first - 1)];
    model::FormVary vary;
    vary.set = model::ChaosSettings{};
    // Only the keep flags come from the source pattern; its other twist settings aren't taken
    // over.
    if (source.chaos) vary.set.keep = source.chaos->set.keep;
    vary.set.listen = true;
    vary.seed = devSeed >= 1 ? devSeed : 1;
    chooseTwistFamilies(vary.set, chaos::noteListCopy(source.part.notes), source, vary.seed);
    // Set after the families are chosen, so the EVOLVE amount stands whatever that call did to the
    // settings.
    vary.set.amount = devAmount;
    vary.walk = true;
    vary.energy = curveValues(devEnergy, first, last);
    vary.groove = curveValues(devGroove, first, last);
    const std::vector<model::FormSegment> none;
    return chaos::evolveSegments(slot.sets ? slot.sets->segments : none, first, last, vary);
}

// Spells out the hits lane by lane: a hit on the fifth step at velocity 0.8 adds "4:800,". Unused
// lanes still add their separator, so a hit can't pass for one in another lane. A range without
// hits gives an empty text, which never asks for confirmation.
std::string Lyrane::drumSignature(int first, int last) const {
    std::string signature;
    bool anyHit = false;
    for (int p = std::max(first, 1); p <= std::min(last, kPositions); ++p) {
        for (const model::DrumLaneSteps& lane : slots[0].original[static_cast<std::size_t>(p - 1)]->drums) {
            signature += '|';
            if (!lane.used) continue;
            for (int i = 0; i < 16; ++i) {
                if (!lane.on[static_cast<std::size_t>(i)]) continue;
                anyHit = true;
                signature += std::to_string(i) + ":" +
                             std::to_string(static_cast<long long>(std::round(lane.velocity[i] * 1000))) + ",";
            }
        }
    }
    return anyHit ? signature : std::string();
}

DrumLaneSet Lyrane::copyDrumLanes(int position) const {
    if (position < 1 || position > kPositions) return {};
    return slots[0].original[static_cast<std::size_t>(position - 1)]->drums;
}

// Each pass varies the walk of the pass before. The curve-shaped grid is only written out and not
// fed back, so energy and groove don't build up along the range. The first position is read but
// not written.
void Lyrane::evolveDrums(int first, int last) {
    model::PatternSet& drums = slots[0].original;
    const DrumLaneSet source = copyDrumLanes(first);
    DrumLaneSet walk = source;
    const double seed = devSeed >= 1 ? devSeed : 1;
    const int total = last - first;
    for (int p = first + 1; p <= last; ++p) {
        const int pass = p - first;
        const std::size_t at = static_cast<std::size_t>(p - 1);
        walk = chaos::drumGridVariation(source, walk, devAmount, seed, pass);
        const DrumLaneSet shaped =
            chaos::drumGridShape(walk, source, (devEnergy[at] - 50) / 50, (devGroove[at] - 50) / 50, seed, pass, total);
        for (std::size_t j = 0; j < shaped.size(); ++j) {
            model::DrumLaneSteps& lane = drums[at]->drums[j];
            if (shaped[j].used) {
                lane.on = shaped[j].on;
                lane.velocity = shaped[j].velocity;
            } else {
                // A lane the shape leaves unused is written as silent instead of being skipped, or
                // the position's old hits would stay.
                lane.on.fill(false);
                lane.velocity.fill(1.0);
            }
            lane.used = true;
        }
    }
    // Taken from what was just written, so another run over the same range doesn't ask about its
    // own drums.
    devSignature = drumSignature(first + 1, last);
}

// Captured patterns are checked over the whole range, drums only from the second position on,
// because the first is just their source.
bool Lyrane::evolveNeedsConfirmation(int first, int last, bool patternPart, bool drumPart) {
    Slot& slot = slots[static_cast<std::size_t>(activeSlot)];
    if (patternPart && slot.sets) {
        for (int p = first; p <= last; ++p) {
            if (chaos::isPatternWorked(slot.sets->captured[static_cast<std::size_t>(p - 1)].get())) return true;
        }
    }
    if (!drumPart) return false;
    const std::string signature = drumSignature(first + 1, last);
    return !signature.empty() && signature != devSignature;
}

void Lyrane::evolve() {
    const std::lock_guard<ModelLock> guard(lock);
    // A NaN bound comes back as the most negative int: first then becomes 1, and last falls back
    // to first.
    const int first = std::clamp(saturatingInt(loopLo), 1, kPositions);
    const int last = std::max(first, std::min(saturatingInt(loopHi), kPositions));
    const bool patternPart = devPattern;
    const bool drumPart = devDrums && activeSlot == 0 && last > first;
    if (!patternPart && !drumPart) return;
    // The first press only starts the timer; a second one within 2500 ms finds it running and goes
    // through. Once it has run out, or the armed flag has been dropped, a press counts as the
    // first again.
    if (evolveNeedsConfirmation(first, last, patternPart, drumPart) &&
        (evolveConfirmTimer == 0 || !evolveConfirmArmed)) {
        timers->clear(evolveConfirmTimer);
        evolveConfirmArmed = true;
        evolveConfirmTimer = timers->setTimeout(
            [this] {
                evolveConfirmTimer = 0;
                hooks->changed();
            },
            kEvolveConfirmMs);
        hooks->changed();
        return;
    }
    timers->clear(evolveConfirmTimer);
    evolveConfirmTimer = 0;
    Slot& slot = slots[static_cast<std::size_t>(activeSlot)];
    SlotSets& sets = ensureSets(slot);
    // Phrased so that NaN draws a new seed too. It comes before the segments are made, so the
    // pattern and drum parts share one seed.
    if (!(devSeed >= 1)) devSeed = newTwistSeed(0);
    std::vector<model::FormSegment> segments;
    if (patternPart) segments = evolveSegments(slot, first, last);
    // Made before anything is written. With drums, the old signature goes along, so that it stays
    // with the hits it describes.
    SetsSnapshot snapshot = makeSetsSnapshot(slot, false);
    if (drumPart) {
        for (const model::PatternPtr& pattern : slots[0].original) snapshot.drums.push_back(pattern->drums);
        snapshot.drumSignature = devSignature;
    }
    pushSetsSnapshot(slot, std::move(snapshot));
    if (patternPart) {
        sets.segments = std::move(segments);
        sets.from16 = false;
    }
    if (drumPart) evolveDrums(first, last);
    // The range counts from 1 here and from 0 in the render, so 5..8 is passed as 4..7. The drums
    // come first, so they are written before the lock is let go.
    if (patternPart) {
        // Every position of the range is written; the twists of a long line
        // take their time, so the render runs with the lock released.
        writeFormReleasingLock(slot, first - 1, last - 1, "EVOLVE");
        // The result lies in CAPTURED, so a view of ORIGINAL is switched over to show it.
        if (sets.view == model::kSetOriginal) {
            sets.src = model::kSetCaptured;
            setView(model::kSetCaptured);
        }
    }
    notifyChanged();
}

void Lyrane::setEvolveAmount(double x) {
    // The floor of 5 matters for small values: 1 rounds to 0 and is lifted to 5.
    devAmount = mathMax(5, mathMin(100, roundToFive(x)));
    hooks->changed();
}

void Lyrane::setEnergyPoint(int position, double x) { setCurvePoint(devEnergy, position, x); }
void Lyrane::setGroovePoint(int position, double x) { setCurvePoint(devGroove, position, x); }

void Lyrane::setCurvePoint(std::array<double, kPositions>& points, int position, double x) {
    if (position < 1 || position > kPositions) return;
    points[static_cast<std::size_t>(position - 1)] = mathMax(0, mathMin(100, roundToFive(x)));
    hooks->changed();
}

void Lyrane::setEvolveDrums(bool on) {
    devDrums = on;
    hooks->changed();
}

void Lyrane::setEvolvePattern(bool on) {
    devPattern = on;
    hooks->changed();
}

void Lyrane::reseedEvolve() {
    devSeed = newTwistSeed(devSeed);
    hooks->changed();
}

}  // namespace lr8::app
