/*
 * Makes the ladder of eight variations and measures how much each resembles the idea and the
 * others. generateVariations builds up to six candidates per level with buildVariation, reduces
 * each to shapes (timed events per role, slot and bar) and keeps the best-scoring one. ideaShapes
 * and variationShapes both go through shapesOf with the same idea and switches, so equal indexes
 * in their lists mean the same role and slot, and the comparisons rely on that pairing.
 */
#include "generator/ladder/variation_ladder.h"

#include <algorithm>
#include <cmath>

#include "chaos/pitch_class.h"
#include "generator/idea_analysis.h"
#include "generator/part_switches.h"
#include "generator/ladder/variation_builder.h"
#include "json/ecma_math.h"
#include "model/kinds.h"

namespace lr8::app {
namespace {

constexpr std::array<const char*, 4> kShapeMelodicRoles = {model::kRoleBass, model::kRoleChords, model::kRolePad, model::kRoleMelody};
// Each level reads its own entry of kClosenessTargets, so this may not exceed the size of that
// array.
constexpr int kLevels = 8;
constexpr int kTries = 6;

// The slots whose shapes a melodic role gives: parts of that role word or
// the role's own slot.
std::vector<int> shapeSlots(const IdeaSnapshot& idea, const std::string& role) {
    // The role's own slot counts even when its part has another role word or none, because a
    // borrowed slot is where the new notes land.
    std::vector<int> slots;
    const int roleSlot = idea.roles.at(role).slot;
    for (const IdeaPart& part : idea.parts) {
        if (part.roleWord == role || part.slot == roleSlot) slots.push_back(part.slot);
    }
    return slots;
}

const LaneIds& lanesOf(const std::string& role) { return role == model::kRoleDrums ? kKitLanes : kPercLanes; }

// Drum events of one bar: (step, position of the lane in the role's list).
template <typename LaneAt>
std::vector<PartShape::Event> drumEvents(const LaneIds& lanes, LaneAt laneAt) {
    std::vector<PartShape::Event> events;
    for (std::size_t p = 0; p < lanes.size(); ++p) {
        // A lane's second value says whether it counts at all; an unused lane gives no events even
        // if its steps are on.
        const auto [on, used] = laneAt(laneIndexByName(lanes[p]));
        if (!used) continue;
        for (int s = 0; s < 16; ++s) {
            if (on[s]) events.push_back({static_cast<double>(s), static_cast<double>(p)});
        }
    }
    return events;
}

// The shapes of the switched-on roles; `melodic` and `drums` give one bar's events.
template <typename Melodic, typename Drums>
std::vector<PartShape> shapesOf(const IdeaSnapshot& idea, const PartSwitches& switches, Melodic melodic,
                                Drums drums) {
    std::vector<PartShape> shapes;
    for (const char* role : kShapeMelodicRoles) {
        if (!partSwitchOn(switches, role)) continue;
        for (int slot : shapeSlots(idea, role)) {
            PartShape shape{role, slot, idea.roles.at(role).hasMaterial, {}};
            for (int k = 0; k < idea.barCount; ++k) shape.events.push_back(melodic(slot, k));
            shapes.push_back(std::move(shape));
        }
    }
    for (const char* role : {model::kRoleDrums, model::kRolePerc}) {
        if (!partSwitchOn(switches, role)) continue;
        PartShape shape{role, -1, idea.roles.at(role).hasMaterial, {}};
        for (int k = 0; k < idea.barCount; ++k) shape.events.push_back(drums(role, k));
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// One offset serves the whole part, read from its first played pattern. Without a pattern there,
// or with NaN, it is 0.
double noteOffsetOf(const IdeaPart& part) {
    if (part.played.empty() || !part.played[0]) return 0;
    const double offset = part.played[0]->part.noteOffset;
    return std::isnan(offset) ? 0 : offset;
}

// The mean similarity of a's shapes to b's over the indexes both have
// (through a's list); NaN when there are none.
double meanSimilarity(const std::vector<PartShape>& a, const std::vector<PartShape>& b) {
    double sum = 0;
    double count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        sum += partSimilarity(a[i], b[i]);
        ++count;
    }
    return sum / count;
}

}  // namespace

std::vector<PartShape> ideaShapes(const IdeaSnapshot& idea, const PartSwitches& switches) {
    return shapesOf(
        idea, switches,
        [&idea](int slot, int k) {
            const IdeaPart& part = idea.parts[slot];
            const double offset = noteOffsetOf(part);
            std::vector<PartShape::Event> events;
            // Generated patterns store pitches with the offset already off, so it comes off here
            // too; otherwise an unchanged note would seem to have moved.
            for (const IdeaNote& note : part.bars[k]) events.push_back({note.start, note.pitch - offset});
            return events;
        },
        [&idea](const std::string& role, int k) {
            return drumEvents(lanesOf(role), [&](int lane) {
                return std::pair{idea.drums[k].lanes[lane].on, true};
            });
        });
}

// Reads the finished patterns, so the variation must already hold slot and drum patterns for every
// bar up to the bar count.
std::vector<PartShape> variationShapes(const IdeaSnapshot& idea, const GenVariation& variation,
                                       const PartSwitches& switches) {
    return shapesOf(
        idea, switches,
        [&variation](int slot, int k) {
            std::vector<PartShape::Event> events;
            for (const model::NotePtr& note : variation.slotPatterns[slot][k]->part.notes) {
                events.push_back({note->s, note->p});
            }
            return events;
        },
        [&variation](const std::string& role, int k) {
            const model::Pattern& pattern = *variation.drumPatterns[k];
            return drumEvents(lanesOf(role), [&](int lane) {
                return std::pair{pattern.drums[lane].on, pattern.drums[lane].used};
            });
        });
}

// Scores each bar by events that meet in time (weight 0.55) and those that also share a pitch
// class (0.45), over the larger event count. Steps 0 and 4 with pitches 60 and 64 against steps 0,
// 4 and 8 with 60, 65 and 67 give two meetings and one shared class: 0.45 * 1/3 + 0.55 * 2/3,
// about 0.52.
double partSimilarity(const PartShape& a, const PartShape& b) {
    const std::size_t bars = std::max(a.events.size(), b.events.size());
    static const std::vector<PartShape::Event> kEmpty;
    double sum = 0;
    double scored = 0;
    for (std::size_t k = 0; k < bars; ++k) {
        const auto& ea = k < a.events.size() ? a.events[k] : kEmpty;
        const auto& eb = k < b.events.size() ? b.events[k] : kEmpty;
        // Bars silent on both sides are left out of the mean. A bar silent on one side scores 0
        // and does count, and the divisor n below is never 0.
        if (ea.empty() && eb.empty()) continue;
        std::vector<bool> matched(eb.size(), false);
        double meets = 0;
        double sameClass = 0;
        for (const auto& [time, value] : ea) {
            for (std::size_t j = 0; j < eb.size(); ++j) {
                // Each event pairs at most once, with the first free one less than 0.13 steps
                // away; pitch plays no part in choosing the partner.
                if (matched[j] || !(std::abs(eb[j].first - time) < 0.13)) continue;
                matched[j] = true;
                ++meets;
                if (chaos::pitchClass(value) == chaos::pitchClass(eb[j].second)) ++sameClass;
                break;
            }
        }
        const double n = static_cast<double>(std::max(ea.size(), eb.size()));
        sum += 0.45 * sameClass / n + 0.55 * meets / n;
        ++scored;
    }
    // Two parts with no events at all count as identical.
    return scored == 0 ? 1 : sum / scored;
}

void generateVariations(const IdeaSnapshot& idea, GenState& state, const std::function<double()>& draw) {
    const IdeaAnalysis analysis = analyseIdea(idea, {state.valence, state.energy});
    const std::vector<PartShape> ideaList = ideaShapes(idea, state.parts);
    // A draw of 0.5 gives 49996. The tries of a level step on from this base by a fixed amount, so
    // a level never repeats a seed.
    const double base = std::floor(draw() * 99991) + 1;
    std::vector<GenEntry> entries;
    for (int level = 0; level < kLevels; ++level) {
        std::optional<GenEntry> best;
        for (int t = 0; t < kTries; ++t) {
            GenEntry candidate;
            candidate.variation =
                buildVariation(idea, analysis, state.parts, state.valence, state.energy, level, t * 7919 + base);
            candidate.shapes = variationShapes(idea, *candidate.variation, state.parts);
            double sum = 0;
            double compared = 0;
            for (std::size_t i = 0; i < candidate.shapes.size() && i < ideaList.size(); ++i) {
                // A role the idea lacks is newly invented, so there is nothing to compare it with.
                if (!ideaList[i].hasMaterial) continue;
                sum += partSimilarity(ideaList[i], candidate.shapes[i]);
                ++compared;
            }
            candidate.measured = compared > 0;
            candidate.similarity = candidate.measured ? sum / compared : 0;
            // The highest similarity to a variation already chosen for an earlier level. The first
            // level has none to resemble and keeps 0.
            double h = 0;
            if (level > 0) {
                h = -INFINITY;
                for (const GenEntry& chosen : entries) h = json::mathMax(h, meanSimilarity(chosen.shapes, candidate.shapes));
            }
            candidate.nearest = h;
            const double g = candidate.similarity;
            const bool tooFar = candidate.measured && g < 0.18;
            const bool tooClose = candidate.measured && g > 0.97;
            // Penalties only, so 0 is the best score. At level 1, with target 0.7, a similarity of
            // 0.6 and a nearest of 0.92 give -3 * 0.04 - 0.5 * 0.1 = -0.17.
            candidate.score = -3 * json::mathMax(h - 0.88, 0) - (tooFar ? 1 : 0) - (tooClose ? 0.5 : 0) -
                              (candidate.measured ? 0.5 * std::abs(g - candidate.variation->closeness) : 0);
            // Ends the tries once a candidate is distinct enough and within bounds, however far it
            // lies from the target. An earlier candidate with a better score is still the one
            // kept.
            const bool stop = h <= 0.88 && !tooFar && !tooClose;
            if (!best || candidate.score > best->score) best = std::move(candidate);
            if (stop) break;
        }
        entries.push_back(std::move(*best));
    }
    const bool allMeasured = std::all_of(entries.begin(), entries.end(), [](const GenEntry& e) { return e.measured; });
    // Unmeasured entries all carry similarity 0, which says nothing about closeness, so level
    // order stays. After sorting, an entry's position need not be the level it was built for.
    if (allMeasured) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const GenEntry& a, const GenEntry& b) { return a.similarity > b.similarity; });
    }
    state.variations = std::move(entries);
    // Key and mode here are the idea's own; a variation that swapped modes carries its own minor
    // flag.
    state.keyRoot = analysis.root;
    state.minor = analysis.minor;
}

}  // namespace lr8::app
