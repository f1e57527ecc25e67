/*
 * Runs one named recipe on a line and decides whether its result can be used. tryRecipe calls
 * runRecipe at falling strengths and passes the events through applyKeep, revoiceChords and
 * movedChordsPlayable, in that order, because re-voicing changes the offsets that the playability
 * test reads. A refusal or an unchanged line leads to the next strength. Events are paired with
 * the line's by index throughout, which is why runRecipe rejects a result of another size.
 */
#include "chaos/recipes/recipe_run.h"

#include <algorithm>
#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_choice.h"
#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

constexpr double kAttemptFactors[] = {1, 0.66, 0.33};

// A tone that would rise above the line's highest pitch: the next scale step
// if it stays under, else the highest free scale pitch above the root, else
// the line's own tone, else as high as the line allows.
double capTone(const Analysis& line, std::size_t eventIndex, std::size_t toneIndex, double root, double prev,
               const std::vector<double>& used, const std::vector<double>& scale) {
    const double highest = line.highest;
    const double next = scaleStep(prev, 1, scale);
    if (!(next > highest)) return next;
    // Each step goes down by at least a semitone, so the search ends once it reaches the root.
    for (double l = scaleStep(highest + 1, -1, scale); l > root; l = scaleStep(l, -1, scale)) {
        if (!contains(used, l)) return l;
    }
    const Event& own = line.events[eventIndex];
    if (toneIndex < own.tones.size()) {
        // Measured from the line's original pitch, not the new root, so this is the pitch the tone
        // had before the move.
        const double t = own.pitch + own.tones[toneIndex].offset;
        if (root < t && !(t > highest)) return t;
    }
    return json::mathMax(root, json::mathMin(prev, highest));
}

// Every note of an event whose pitch moved stays a MIDI note: a wide chord
// lifted with its lowest note could otherwise climb past 127.
bool movedChordsPlayable(const Analysis& line, const std::vector<Event>& events) {
    for (std::size_t m = 0; m < events.size(); ++m) {
        if (events[m].pitch == line.events[m].pitch) continue;
        for (const Tone& t : events[m].tones) {
            const double pitch = events[m].pitch + t.offset;
            // Negated so that a NaN pitch is refused too.
            if (!(pitch >= 0 && pitch <= 127)) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Recipe> runRecipe(double seed, const std::string& family, const std::string& id,
                                const RecipeTable& table, const Analysis& line, double amount, const Keep& keep,
                                const IntervalCorpus& corpus) {
    const int f = familyIndex(family);
    const int i = recipeIndex(table, id);
    // The amount is not part of the seed, so the weaker tries of tryRecipe start from the same
    // draws. The first rhythm recipe gets deriveSeed(seed, 1, 4606).
    Generator rng = makeMulberry32(deriveSeed(seed, i + 1, f + 4606));
    const std::vector<double> scale = recipeScale(line, amount, keep);
    std::optional<Recipe> recipe = table[i].run(line, rng, amount, scale, corpus, keep);
    if (!recipe || !recipe->events || static_cast<int>(recipe->events->size()) != line.count) return std::nullopt;
    return recipe;
}

std::optional<PickResult> tryRecipe(double seed, const std::string& family, const std::string& id,
                                    const RecipeTable& table, const Analysis& line, double amount, const Keep& keep,
                                    const IntervalCorpus& corpus, bool& ran, bool& blocked) {
    for (double factor : kAttemptFactors) {
        const double strength = amount * factor;
        std::optional<Recipe> recipe = runRecipe(seed, family, id, table, line, strength, keep, corpus);
        if (!recipe) continue;
        // Both flags are raised but not cleared here, so the caller must initialise them and can
        // collect them over several calls.
        ran = true;
        std::optional<std::vector<Event>> kept = applyKeep(line, *recipe->events, keep, family);
        if (!kept) {
            blocked = blocked || eventsDiffer(line, *recipe->events);
            continue;
        }
        // The scale is rebuilt for this strength so that it matches the one the recipe was given.
        if (family != "rhythm") revoiceChords(line, *kept, recipeScale(line, strength, keep), keep);
        if (!movedChordsPlayable(line, *kept)) {
            blocked = true;  // refused, and it did change the line: the pitch moved
            continue;
        }
        if (eventsDiffer(line, *kept)) return PickResult{false, false, false, id, std::move(*kept), recipe->sentence};
    }
    return std::nullopt;
}

void revoiceChords(const Analysis& line, std::vector<Event>& events, const std::vector<double>& scale,
                   const Keep& keep) {
    for (std::size_t m = 0; m < events.size(); ++m) {
        Event& e = events[m];
        if (e.tones.size() < 2 || e.pitch == line.events[m].pitch) continue;
        const double root = e.pitch;
        double prev = root;
        std::vector<double> used = {root};
        // The first tone is left alone; the tones above it are stacked from the root.
        for (std::size_t j = 1; j < e.tones.size(); ++j) {
            // Root 60 moved to 62 with offsets 4 and 7 in C major: 66 snaps to 65 and 69 stays, so
            // the offsets become 3 and 7.
            double p = scaleSnap(root + e.tones[j].offset, scale);
            if (prev >= p) p = scaleStep(prev, 1, scale);
            if (keep.range && p > line.highest) p = capTone(line, m, j, root, prev, used, scale);
            e.tones[j].offset = p - root;
            // A capped tone can land below the previous one, so the maximum keeps track of the top
            // of the stack.
            prev = json::mathMax(prev, p);
            used.push_back(p);
        }
    }
}

}  // namespace lr8::chaos
