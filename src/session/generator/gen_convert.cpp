#include "model/note_room.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"

// CONVERT writes a variation into the slots' ORIGINAL patterns and keeps one
// level of undo; UNDO puts every ORIGINAL pattern and the sets' names back.
namespace lr8::app {

namespace {

constexpr const char* kConvertStatusStart = "Variation ";
constexpr const char* kConvertStatusRange = " is now ORIGINAL (P1\u2013P";
constexpr const char* kConvertStatusEnd = "). UNDO CONVERT takes it back.";
constexpr const char* kUndoStatus = "Back to how it was before CONVERT.";

// The lane as the variation plays it, or silent when the variation leaves
// it unused; in use either way, so the converted bar is exactly the variation.
void convertDrumLane(model::DrumLaneSteps& lane, const model::DrumLaneSteps& from) {
    for (std::size_t s = 0; s < 16; ++s) {
        lane.on[s] = from.used && from.on[s];
        lane.velocity[s] = from.used ? from.velocity[s] : 1.0;
    }
    lane.used = true;
}

// Whether the list holds a pattern at 0-based position i.
bool hasPosition(const model::PatternSet& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)];
}

}  // namespace

std::vector<std::string> Lyrane::applyVariation(const GenVariation& variation) {
    ensureGenState();
    const int bars = idea ? idea->barCount : 0;
    ConvertUndo undo;
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        for (const model::PatternPtr& pattern : slot.original) {
            undo.original[static_cast<std::size_t>(s)].push_back(model::clonePattern(*pattern));
        }
        if (slot.sets) undo.setNames[static_cast<std::size_t>(s)] = std::make_pair(slot.sets->src, slot.sets->view);
    }
    endAudition();
    std::vector<std::string> leftOut;
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        const model::PatternSet& from = variation.slotPatterns[static_cast<std::size_t>(s)];
        for (int i = 0; i < bars; ++i) {
            if (!hasPosition(from, i) || !hasPosition(slot.original, i)) continue;
            model::Pattern& target = *slot.original[static_cast<std::size_t>(i)];
            target.assignKeepingDrums(*model::clonePatternAsNotes(*from[static_cast<std::size_t>(i)]));
            target.lr8Filled = false;
            if (const std::size_t dropped = model::dropNotesPastLimit(target.part.notes)) {
                leftOut.push_back("SLOT " + std::to_string(s + 1) + " P" + std::to_string(i + 1) + ": " +
                                  model::notesLeftOutText(dropped) + ".");
            }
        }
        if (slot.sets) slot.sets->src = slot.sets->view = model::kSetOriginal;
    }
    model::PatternSet& drumTarget = slots[0].original;
    for (int i = 0; i < bars; ++i) {
        if (!hasPosition(variation.drumPatterns, i) || !hasPosition(drumTarget, i)) continue;
        const model::Pattern& from = *variation.drumPatterns[static_cast<std::size_t>(i)];
        model::Pattern& target = *drumTarget[static_cast<std::size_t>(i)];
        for (std::size_t lane = 0; lane < target.drums.size(); ++lane)
            convertDrumLane(target.drums[lane], from.drums[lane]);
    }
    gen->convertUndo = std::move(undo);
    viewList = &viewedSet(slots[static_cast<std::size_t>(activeSlot)]);
    notifyChanged();
    return leftOut;
}

void Lyrane::restoreBeforeConvert() {
    ensureGenState();
    if (!gen->convertUndo) return;
    endAudition();
    ConvertUndo& undo = *gen->convertUndo;
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        const model::PatternSet& saved = undo.original[static_cast<std::size_t>(s)];
        for (int j = 0; j < static_cast<int>(slot.original.size()); ++j) {
            if (!hasPosition(saved, j)) continue;
            const model::Pattern& before = *saved[static_cast<std::size_t>(j)];
            model::Pattern& target = *slot.original[static_cast<std::size_t>(j)];
            target.assignKeepingDrums(*model::clonePatternAsNotes(before));
            // A pattern that played its step grid plays it again: the undo
            // brings back how it was, not a note-mode copy of it.
            target.part.usesNotes = before.part.usesNotes;
            target.lr8Filled = before.lr8Filled;
            target.drums = before.drums;
        }
        const auto& names = undo.setNames[static_cast<std::size_t>(s)];
        if (slot.sets && names) {
            slot.sets->src = names->first;
            slot.sets->view = names->second;
        }
    }
    gen->convertUndo.reset();
    viewList = &viewedSet(slots[static_cast<std::size_t>(activeSlot)]);
    notifyChanged();
}

void Lyrane::convertVariation() {
    ensureGenState();
    if (!gen->open || gen->selected < 0 || gen->selected >= static_cast<int>(gen->variations.size())) return;
    const int selected = gen->selected;
    // Held here: the list entry stays, but the record must outlive any change.
    const GenVariationPtr variation = gen->variations[static_cast<std::size_t>(selected)].variation;
    if (!variation) return;
    const std::vector<std::string> leftOut = applyVariation(*variation);
    refreshIdea();
    updatePreviewPlaying();
    gen->status = kConvertStatusStart + std::to_string(selected + 1) + kConvertStatusRange +
                  std::to_string(idea->barCount) + kConvertStatusEnd;
    // What a pattern could not take at the safety bound follows.
    for (const std::string& line : leftOut) {
        gen->status += " " + line;
        tellStandardError(line);
    }
    gen->error = false;
}

void Lyrane::undoConvert() {
    ensureGenState();
    if (!gen->open || !gen->convertUndo) return;
    restoreBeforeConvert();
    refreshIdea();
    updatePreviewPlaying();
    gen->status = kUndoStatus;
    gen->error = false;
}

}  // namespace lr8::app
