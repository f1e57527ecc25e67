#include <optional>

#include "model/kinds.h"
#include "session/default_lyrane.h"
#include "session/lyrane.h"

// The CLEAR menu: chosen parts of the active slot or of all four slots back
// to the factory state; what was not chosen stays as it is.
namespace lr8::app {

namespace {

// Each pattern becomes a new default pattern in place, so every holder of a
// pointer sees it cleared; drum lanes and automation stay.
void clearOriginal(model::PatternSet& list) {
    for (std::size_t k = 0; k < list.size(); ++k) {
        model::Pattern& pattern = *list[k];
        model::PatternPtr fresh = model::makePattern(static_cast<int>(k));
        fresh->drums = pattern.drums;
        fresh->automation = std::move(pattern.automation);
        fresh->hasAutomation = pattern.hasAutomation;
        pattern = std::move(*fresh);
    }
}

// CAPTURED goes with its FORM and the TWIST IT work; a name pointing at a
// cleared set falls back to ORIGINAL.
void clearCaptured(SlotSets& sets) {
    sets.captured = model::makeDefaultPatterns();
    sets.segments.clear();
    sets.renderSig = {};
    sets.from16 = false;
    for (std::string* name : {&sets.src, &sets.view}) {
        if (*name == model::kSetCaptured) *name = model::kSetOriginal;
    }
}

void clearBuild(SlotSets& sets) {
    sets.build = model::makeDefaultPatterns();
    for (std::string* name : {&sets.src, &sets.view}) {
        if (*name == model::kSetBuild) *name = model::kSetOriginal;
    }
}

void clearAutomation(model::PatternSet& list) {
    for (const model::PatternPtr& pattern : list) pattern->automation.clear();
}

void clearDrumHits(model::PatternSet& list) {
    for (const model::PatternPtr& pattern : list) {
        for (model::DrumLaneSteps& lane : pattern->drums) {
            if (!lane.used) continue;
            lane.on.fill(false);
            lane.velocity.fill(1.0);
        }
    }
}

}  // namespace

void Lyrane::clearSlotParts(int slot, const ClearScope& scope, const json::Value* factorySlots) {
    Slot& s = slots[static_cast<std::size_t>(slot)];
    if (scope.original) clearOriginal(s.original);
    if (s.sets && (scope.captured || scope.build)) {
        if (scope.captured) clearCaptured(*s.sets);
        if (scope.captured && slot == activeSlot) twistPanelOpen = false;
        if (scope.build) clearBuild(*s.sets);
        s.sets->snapshots.clear();
    }
    if (scope.automation) {
        clearAutomation(s.original);
        if (s.sets) {
            clearAutomation(s.sets->captured);
            clearAutomation(s.sets->build);
        }
    }
    if (scope.slotSound && factorySlots) readSlotSound(slot, factorySlots->items[static_cast<std::size_t>(slot)]);
}

void Lyrane::clearParts(const ClearScope& scope) {
    const bool patternWork =
        scope.original || scope.captured || scope.build || scope.automation || scope.drumPatterns;
    const bool soundWork = scope.slotSound || scope.drumSound;
    if (!patternWork && !soundWork) return;
    stopPreviewPlayer();
    if (patternWork) {
        endLiveTakes();
        stepChord.clear();
    }
    allSoundOff();
    std::optional<DefaultLyrane> factory;
    json::Value factorySlots;
    if (soundWork) {
        factory.emplace(random);
        const json::Value document = factory->app->sessionValue();
        factorySlots = *document.find("slots");  // the writer always writes four
    }
    const int active = activeSlot;
    for (int i = 0; i < kSlots; ++i) {
        if (i == active || scope.allSlots) clearSlotParts(i, scope, soundWork ? &factorySlots : nullptr);
    }
    if (scope.automation && scope.allSlots) lanes.clear();
    if (scope.drumPatterns) clearDrumHits(drumPatterns());
    if (scope.drumSound) copyDrumSoundFrom(*factory->app);
    viewList = &viewedSet(slots[static_cast<std::size_t>(activeSlot)]);
    dropEditState();
    if (patternWork) fitSelection();
    hooks->lanesChanged();
    hooks->drumPatternChanged();
    hooks->mixChanged();
    notifyChanged();
    saveSession();
}

}  // namespace lr8::app
