/*
 * Carries the results of an import plan into existing model patterns, changing them in place. Both
 * writers first clear the notes or drum lanes of every pattern present and only then add the
 * imported entries, so old and new content never mix and patterns without imports end up empty.
 * Entries for a pattern the set does not hold are dropped.
 */
#include "files/midi/midi_import_patterns.h"

#include <memory>

namespace lr8::files {
namespace {

constexpr double kForward = 3;

void resetForNotes(model::Pattern& pattern) {
    pattern.part.notes.clear();
    pattern.part.usesNotes = true;
    pattern.part.scale = 0;
    pattern.part.noteOffset = 0;
    pattern.start = 1;
    pattern.length = model::kStepCount;
    pattern.direction = kForward;
    pattern.loop = 0;
    pattern.xfBlock.reset();
    pattern.chaos.reset();
    pattern.divViewCache.reset();
}

// A set may be shorter than the index or contain null entries, so both are ruled out before a
// pattern is dereferenced.
bool holds(const model::PatternSet& set, int index) {
    return index >= 0 && std::size_t(index) < set.size() && set[std::size_t(index)];
}

}  // namespace

void writeImportedNotes(const SlotImport& part, model::PatternSet& original) {
    for (const model::PatternPtr& pattern : original) {
        if (pattern) resetForNotes(*pattern);
    }
    for (const ImportedNote& note : part.notes) {
        if (!holds(original, note.pattern)) continue;
        auto made = std::make_shared<model::Note>();
        made->s = note.step;
        made->l = note.length;
        made->p = note.pitch;
        made->v = note.velocity;
        original[std::size_t(note.pattern)]->part.notes.push_back(std::move(made));
    }
}

void writeImportedDrums(const std::vector<ImportedDrumHit>& hits, model::PatternSet& drumPatterns) {
    for (const model::PatternPtr& pattern : drumPatterns) {
        if (!pattern) continue;
        for (model::DrumLaneSteps& lane : pattern->drums) {
            lane.on.fill(false);
            // Steps that stay off hold full velocity.
            lane.velocity.fill(1.0);
            lane.used = true;
        }
    }
    for (const ImportedDrumHit& hit : hits) {
        // Lane and step index arrays directly. They are tested while signed, because a negative
        // value cast to size_t would turn into a huge index.
        if (!holds(drumPatterns, hit.pattern) || hit.lane < 0 || hit.lane >= model::kDrumLaneCount || hit.step < 0 ||
            hit.step >= model::kStepCount) {
            continue;
        }
        model::DrumLaneSteps& lane = drumPatterns[std::size_t(hit.pattern)]->drums[std::size_t(hit.lane)];
        lane.on[std::size_t(hit.step)] = true;
        lane.velocity[std::size_t(hit.step)] = hit.velocity;
    }
}

}  // namespace lr8::files
