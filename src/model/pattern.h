#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/automation_lane.h"
#include "model/chaos_state.h"
#include "model/drum_lanes.h"
#include "model/note.h"
#include "model/note_list.h"

namespace lr8::model {

struct DivView;

inline constexpr int kStepCount = 16;
// No transformation lets a pattern grow beyond this many notes: its cuts and
// echoes are scaled down or skipped, and it says so. A pattern may hold more
// (what was recorded, drawn or imported), and a transformation keeps every
// note of it that it does not cut.
inline constexpr std::size_t kTransformNoteLimit = 64;
// The safety bound against runaway input (a flood of MIDI notes, a file made
// by hand): no path puts more notes into a pattern, and each says what it
// refused. Sixteen times the transformations' bound, far beyond a played bar.
inline constexpr std::size_t kPatternNoteLimit = 1024;
using StepNumbers = std::array<double, kStepCount>;
using StepFlags = std::array<bool, kStepCount>;

// Step values with a meaning of their own; any other value is a scale degree.
inline constexpr double kStepRandom = 253;
inline constexpr double kStepTie = 254;
inline constexpr double kStepRest = 255;

constexpr StepNumbers filledSteps(double value) {
    StepNumbers steps{};
    for (double& step : steps) step = value;
    return steps;
}

// The step grid and the free notes of a pattern (the JSON block "part").
struct PatternPart {
    StepNumbers steps = filledSteps(kStepRest);
    double gateLength = 6;  // ticks a step's note is held
    double scale = 0;       // scale number, 0 chromatic
    double octaveSpan = 4;  // octaves the degrees span before they wrap
    double noteOffset = 0;  // semitones added to every step pitch
    StepFlags accents{};
    StepFlags slides{};
    StepNumbers velocities = filledSteps(1);
    bool usesNotes = false;  // note mode: the note list is the content
    SharedNotes notes;
};

// One of the sixteen patterns of a slot's set. A plain copy shares the Note
// objects and the cached derived view with its source.
struct Pattern {
    double start = 1;          // first step 1..16 of the loop window
    double length = 16;        // steps in the loop window, wrapping past 16
    double loop = 0;           // extra passes before the chain moves on
    double direction = 3;      // playback direction 0..6, 3 forward
    double next = 1;           // pattern number that follows; its own number: no chain
    StepNumbers stepLength{};  // ticks per step, 0 the player's default
    PatternPart part;
    std::array<DrumLaneSteps, kDrumLaneCount> drums{};
    std::vector<AutomationLane> automation;
    bool hasAutomation = true;
    std::optional<XfState> xfBlock;  // the "xf" block; see xf() and xfOrDefault()
    std::optional<ChaosState> chaos;
    bool lr8Filled = false;
    std::int32_t draws = 0;  // seeded random draws made in this run
    // Filled lazily by divView(); a cache, so it may change under const access.
    mutable std::shared_ptr<DivView> divViewCache;

    // Automation lanes by parameter id.
    AutomationPoints* findAutomationLane(const std::string& param);
    AutomationPoints& automationLane(const std::string& param);
    void removeAutomationLane(const std::string& param);

    // Copies `other` but keeps this pattern's drum lanes, next and draws; the
    // notes become new copies and note mode is switched on.
    void assignKeepingDrums(const Pattern& other);

    // The "xf" block: xf() creates it, xfOrDefault() only looks.
    XfState& xf();
    const XfState& xfOrDefault() const;

    // Note-list edits with undo steps stamped from the caller's counter.
    void setNotes(const NoteList& list, bool applyDirection);
    void pushUndo(NoteList list, double& undoCounter);
    void beginEdit();
    bool endEdit(bool asOrig, double& undoCounter);
    int editWithUndo(const std::function<void()>& edit, bool asOrig, double& undoCounter);
    bool undo();
    void setNoteDiv(double value);

    // The notes as played under the division of the "xf" block.
    const SharedNotes& divView() const;

    // The division turned into plain notes that play the same: false, and
    // nothing changed, without a division above 1. bakeDivIntoNotes also
    // bakes a DENSITY below 100 (only the kept notes stay, density 100).
    bool bakeDivOnly();
    bool bakeDivIntoNotes();

private:
    void bakePlayedNotes(bool withDensity);
    void recordUndoStep(NoteList before, bool asOrig, double& undoCounter);
};

using PatternPtr = std::shared_ptr<Pattern>;
using PatternSet = std::vector<PatternPtr>;

// A new pattern at 0-based index, numbered index + 1 and chained to itself.
PatternPtr makePattern(int index);
PatternSet makeDefaultPatterns();

// New note objects with only s, l, p, v and a real division count copied.
SharedNotes copyNotes(const SharedNotes& notes);

// A copy with new Note objects (all fields), no draws and no cached view.
PatternPtr clonePattern(const Pattern& source);
// clonePattern with the notes made by copyNotes and note mode on.
PatternPtr clonePatternAsNotes(const Pattern& source);

}  // namespace lr8::model
