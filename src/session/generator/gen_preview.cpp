/*
 * Builds what an audition plays and moves the sequencer between auditions. A variation or the seed
 * is started through playPreview, which stops a running transport, puts the pattern lists into
 * genPreview and restarts from pattern 1. gen->playing tells what is auditioned: the index of a
 * variation, -2 for the idea itself, -1 for nothing. previewPlaying is derived from the transport
 * and genPreview, so it has to be recomputed after either changes.
 */
#include <algorithm>

#include "session/lyrane.h"

// Auditions: a variation or the idea itself plays through the preview, which
// the sequencer's clock reads in place of the slots' own lists.
namespace lr8::app {

namespace {

// The variation's ladder entry at `index`, or null outside the list.
const GenVariationPtr* variationAt(const GenState& gen, int index) {
    if (index < 0 || index >= static_cast<int>(gen.variations.size())) return nullptr;
    return &gen.variations[static_cast<std::size_t>(index)].variation;
}

// A drum-carrying pattern for position j from the idea's drum bar: every
// lane in use, the steps and velocities as the idea plays them.
model::PatternPtr seedDrumPattern(int j, const model::Pattern& slotOne, const DrumBar& bar) {
    model::PatternPtr pattern = model::makePattern(j);
    pattern->start = slotOne.start;
    pattern->length = slotOne.length;
    pattern->direction = 3;
    for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
        model::DrumLaneSteps& steps = pattern->drums[static_cast<std::size_t>(lane)];
        const DrumBarLane& from = bar.lanes[static_cast<std::size_t>(lane)];
        for (int s = 0; s < 16; ++s) {
            // The drum bar holds hits as numbers, so a nonzero entry counts as on.
            steps.on[static_cast<std::size_t>(s)] = from.on[static_cast<std::size_t>(s)] != 0;
            steps.velocity[static_cast<std::size_t>(s)] = from.velocity[static_cast<std::size_t>(s)];
        }
        steps.used = true;
    }
    return pattern;
}

}  // namespace

void Lyrane::installPreview(const GenVariation& variation) {
    SlotPatterns preview;
    preview.slots = variation.slotPatterns;
    preview.drums = variation.drumPatterns;
    preview.barCount = variation.barCount;
    genPreview = std::move(preview);
}

// Needs gen to exist, because it is dereferenced here without being made; callers run
// ensureGenState first. previewPlaying is left as it was, and stopPreview recomputes it
// afterwards.
void Lyrane::endAudition() {
    if (transportRunning()) stopPlayback();
    genPreview.reset();
    gen->playing = -1;
}

void Lyrane::updatePreviewPlaying() { gen->previewPlaying = transportRunning() && genPreview.has_value(); }

void Lyrane::playPreview(const std::shared_ptr<GenVariation>& variation, int playing) {
    ensureGenState();
    if (!gen->open || !variation) return;
    if (transportRunning()) stopPlayback();
    installPreview(*variation);
    gen->playing = playing;
    updateSlotActivity();
    if (play) {
        // An existing play state is kept and sent back to pattern 1. A cue or jump left from
        // earlier playback is dropped, or it would still be pending when the audition starts.
        play->playing = false;
        play->cursor.pattern = 1;
        play->cursor.cue.reset();
        play->cursor.jumpTo.reset();
    } else {
        play = model::makePlayState(playedSet(slots[0]), 1, false);
    }
    startPlayback();
    updatePreviewPlaying();
}

std::shared_ptr<GenVariation> Lyrane::seedPatterns() const {
    auto seed = std::make_shared<GenVariation>();
    if (!idea) return seed;
    for (const IdeaPart& part : idea->parts) {
        if (!isSlotIndex(part.slot)) continue;
        model::PatternSet& list = seed->slotPatterns[static_cast<std::size_t>(part.slot)];
        // Cloned, so the seed shares no pattern object with the snapshot.
        for (const model::PatternPtr& pattern : part.played) list.push_back(model::clonePatternAsNotes(*pattern));
    }
    const model::PatternSet& slotOne = seed->slotPatterns[0];
    // idea->drums is indexed by position, hence the kPositions bound. Four patterns in slot 1 give
    // four drum patterns; an empty slot 1 gives none.
    for (int j = 0; j < kPositions && j < static_cast<int>(slotOne.size()); ++j) {
        seed->drumPatterns.push_back(
            seedDrumPattern(j, *slotOne[static_cast<std::size_t>(j)], idea->drums[static_cast<std::size_t>(j)]));
    }
    // At least 1, so that the loop over positions 1..barCount is not empty.
    seed->barCount = std::max(idea->barCount, 1);
    return seed;
}

void Lyrane::playSeed() {
    ensureGenState();
    if (!gen->open || !idea || idea->barCount == 0) return;
    playPreview(seedPatterns(), -2);
}

void Lyrane::playVariation(int index) {
    ensureGenState();
    if (!gen->open) return;
    const GenVariationPtr* variation = variationAt(*gen, index);
    if (!variation) return;
    gen->selected = index;
    playPreview(*variation, index);
}

void Lyrane::selectVariation(int index) {
    ensureGenState();
    if (!gen->open) return;
    const GenVariationPtr* variation = variationAt(*gen, index);
    if (!variation) return;
    gen->selected = index;
    // A running audition follows the click where it is; the seed keeps playing.
    if (gen->playing >= 0) {
        // With index 1 sounding, a click on index 4 swaps the lists and sets playing to 4 without
        // stopping the transport here. With the seed sounding (-2), only the selection changes.
        installPreview(**variation);
        gen->playing = index;
        updateSlotActivity();
    }
    updatePreviewPlaying();
}

void Lyrane::stopPreview() {
    ensureGenState();
    if (!gen->open || !gen->previewPlaying) return;
    endAudition();
    updatePreviewPlaying();
}

}  // namespace lr8::app
