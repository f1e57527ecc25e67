/*
 * Creates and copies patterns and looks after their automation lanes. Since a plain copy shares
 * Note objects and the cached view, the copying functions here start with one and then replace
 * what must not be shared.
 */
#include "model/pattern.h"

#include <algorithm>

namespace lr8::model {

PatternPtr makePattern(int index) {
    auto pattern = std::make_shared<Pattern>();
    // A pattern followed by its own number does not chain.
    pattern->next = index + 1;
    return pattern;
}

PatternSet makeDefaultPatterns() {
    PatternSet set;
    set.reserve(kStepCount);
    for (int i = 0; i < kStepCount; ++i) set.push_back(makePattern(i));
    return set;
}

SharedNotes copyNotes(const SharedNotes& notes) {
    SharedNotes copies;
    copies.reserve(notes.size());
    for (const NotePtr& note : notes) copies.push_back(std::make_shared<Note>(plainNote(*note)));
    return copies;
}

PatternPtr clonePattern(const Pattern& source) {
    auto clone = std::make_shared<Pattern>(source);
    // Without new objects, editing a note of the clone would change the source as well.
    for (NotePtr& note : clone->part.notes) note = std::make_shared<Note>(*note);
    clone->draws = 0;
    clone->divViewCache.reset();
    return clone;
}

PatternPtr clonePatternAsNotes(const Pattern& source) {
    PatternPtr clone = clonePattern(source);
    // This second copy clears the rec and _fresh flags, which clonePattern() carries over.
    clone->part.notes = copyNotes(clone->part.notes);
    clone->part.usesNotes = true;
    return clone;
}

void Pattern::assignKeepingDrums(const Pattern& other) {
    // Set aside first, because the assignment below overwrites every field.
    auto keptDrums = drums;
    const double keptNext = next;
    const std::int32_t keptDraws = draws;
    *this = other;
    drums = keptDrums;
    next = keptNext;
    draws = keptDraws;
    // The assignment brought in the other pattern's cached view, which is tied to that pattern's
    // Note objects.
    divViewCache.reset();
    part.notes = copyNotes(other.part.notes);
    part.usesNotes = true;
}

AutomationPoints* Pattern::findAutomationLane(const std::string& param) {
    for (AutomationLane& lane : automation) {
        if (lane.param == param) return &lane.points;
    }
    return nullptr;
}

// Finds the lane or appends an empty one. The reference points into the automation vector, so
// adding or removing a lane can invalidate it.
AutomationPoints& Pattern::automationLane(const std::string& param) {
    hasAutomation = true;
    if (AutomationPoints* points = findAutomationLane(param)) return *points;
    AutomationLane& lane = automation.emplace_back();
    lane.param = param;
    return lane.points;
}

// An unknown parameter is ignored, and hasAutomation keeps its value even when the last lane goes.
void Pattern::removeAutomationLane(const std::string& param) {
    auto it = std::find_if(automation.begin(), automation.end(),
                           [&](const AutomationLane& lane) { return lane.param == param; });
    if (it != automation.end()) automation.erase(it);
}

}  // namespace lr8::model
