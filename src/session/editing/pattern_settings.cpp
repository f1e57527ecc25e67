/*
 * Works on the sequencer settings of patterns: it decides which of a slot's sets is played or
 * viewed, moves the pattern and loop selection, and reads and writes parameters by name. Whole
 * groups of settings travel as a SeqSettings, filled by captureSeqSettings from one pattern and
 * written to another by applySeqSettings inside an undoable edit. The methods share viewList,
 * editingSeq and the selLo..selHi range, and report through hooks, often by way of notifyChanged.
 * Pattern numbers and steps count from 1 here, while array indexes count from 0.
 */
#include <cmath>
#include <map>

#include "json/ecma_math.h"
#include "model/storage/json_members.h"
#include "model/kinds.h"
#include "model/scales.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

namespace lr8::app {

using json::mathMax;
using json::mathMin;
using json::mathRound;

namespace {

// Both ends are inclusive; adjustSeqParam holds its result between them.
struct Range {
    double min;
    double max;
};

// The names adjustSeqParam accepts. "scale" and "direction" can be read by seqParamValue but have
// no range here, so adjusting them does nothing.
const std::map<std::string, Range>& adjustRanges() {
    static const std::map<std::string, Range> ranges = {
        {"start", {1, 16}},      {"length", {1, 16}},     {"loop", {0, 15}},        {"next", {1, 16}},
        {"octaveSpan", {1, 4}},  {"noteOffset", {-12, 12}}, {"gateLength", {1, 48}},
    };
    return ranges;
}

// The set by its name, of a slot that may be read-only.
template <typename SlotOrConst>
auto& setNamed(SlotOrConst& slot, const std::string& name) {
    // An unknown name, or any name on a slot without sets, falls through to the original patterns,
    // so the result is a valid reference in every case.
    if (slot.sets && name == model::kSetCaptured) return slot.sets->captured;
    if (slot.sets && name == model::kSetBuild) return slot.sets->build;
    return slot.original;
}

}  // namespace

model::PatternSet& Lyrane::playedSet(Slot& slot) {
    // The slot's distance from the start of the array picks the matching preview slot, so callers
    // must pass an element of slots, not a copy.
    const std::ptrdiff_t index = &slot - slots.data();
    // While a preview exists it is played in place of the slot's own sets; viewedSet takes no
    // notice of it.
    if (genPreview && index >= 0 && index < kSlots) return genPreview->slots[static_cast<std::size_t>(index)];
    return setNamed(slot, slotSetName(slot, "src"));
}
model::PatternSet& Lyrane::viewedSet(Slot& slot) { return setNamed(slot, slotSetName(slot, "view")); }
model::PatternSet& Lyrane::setByName(Slot& slot, const std::string& name) { return setNamed(slot, name); }
const model::PatternSet& Lyrane::setByName(const Slot& slot, const std::string& name) const {
    return setNamed(slot, name);
}
// Outside a preview the drums come from the original patterns of slot 0, whichever set is viewed
// or played.
model::PatternSet& Lyrane::drumPatterns() { return genPreview ? genPreview->drums : slots[0].original; }
const model::PatternSet& Lyrane::drumPatterns() const { return genPreview ? genPreview->drums : slots[0].original; }

// Follows the play cursor when drumSync is on and a player exists, otherwise the edited pattern.
double Lyrane::drumPatternNumber() const { return drumSync && play ? play->cursor.pattern : editingSeq; }

// Unless keepViewSet is on, choosing a pattern also returns the active slot to ORIGINAL, both for
// playing and for viewing.
void Lyrane::selectPattern(int n, bool cue) {
    if (!keepViewSet) {
        ensureSets(slots[activeSlot]).src = model::kSetOriginal;
        setView(model::kSetOriginal);
        // viewList points at one particular set, so it has to be taken again after the view name
        // changes.
        viewList = &viewedSet(slots[activeSlot]);
    }
    editingSeq = n;
    selectedStep = 1;
    selLo = selHi = n;
    if (play) {
        // With the transport running and cue set, the cursor stays and n is queued on it;
        // otherwise a new cursor replaces it, built from slot 0 whichever slot is active.
        if (transportRunning() && cue) {
            model::cueNextPattern(play->cursor, n);
        } else {
            play->cursor = model::makePlayCursor(playedSet(slots[0]), n);
        }
    }
    notifyChanged();
}

// The ends may come in either order; selectedPatternNumbers and fitSelection rely on selLo being
// the lower one.
void Lyrane::setPatternSelection(double a, double b) {
    selLo = mathMin(a, b);
    selHi = mathMax(a, b);
}

std::vector<double> Lyrane::selectedPatternNumbers() const {
    std::vector<double> numbers;
    // A selection of 3..5 gives 3, 4, 5; the size test stops a wider range after kPositions
    // numbers.
    for (double n = selLo; n <= selHi && numbers.size() < kPositions; ++n) numbers.push_back(n);
    return numbers;
}

void Lyrane::fitSelection() {
    // Keeps the edited pattern inside the selection: with pattern 5 edited and 1..3 selected, the
    // selection becomes 5..5. The negated test also catches a NaN.
    if (!(editingSeq >= selLo && editingSeq <= selHi)) selLo = selHi = editingSeq;
    stopRecordingOffOriginal();
    hooks->selectionChanged();
}

void Lyrane::notifyChanged() {
    fitSelection();
    // Stored before changed() is raised, so a listener that reads it there gets the current
    // number.
    drumPatternShown = drumPatternNumber();
    fitSelection();
    hooks->changed();
}

void Lyrane::setLoopRange(double a, double b) {
    if (storeLoopRange(a, b)) hooks->transportOptionsChanged();
}

// Rounds, clamps and orders the bounds, and returns whether they changed: 20 and 3.2 become 16 and
// 3, then swap to 3..16. setLoopRange raises its hook only on true.
bool Lyrane::storeLoopRange(double a, double b) {
    // A NaN is refused here because the clamping below cannot be relied on to turn it into a
    // bound.
    if (std::isnan(a) || std::isnan(b)) return false;
    double lo = mathMax(1, mathMin(16, mathRound(a)));
    double hi = mathMax(1, mathMin(16, mathRound(b)));
    if (lo > hi) std::swap(lo, hi);
    if (lo == loopLo && hi == loopHi) return false;
    // A waiting cue is dropped only when the range really changes; an unchanged range has already
    // returned above.
    if (play) play->cursor.cue.reset();
    loopLo = lo;
    loopHi = hi;
    return true;
}

// Adds delta and clamps to the table's range: a length of 15 with a delta of 4 gives 19, stored as
// 16. An unknown name or a missing pattern changes nothing. viewList must be set before the call.
void Lyrane::adjustSeqParam(const std::string& name, double delta) {
    const auto range = adjustRanges().find(name);
    if (range == adjustRanges().end()) return;
    model::Pattern* pattern = model::patternAt(*viewList, editingSeq);
    if (!pattern) return;
    const double value = mathMax(range->second.min, mathMin(range->second.max, seqParamValue(*pattern, name) + delta));
    setSeqParamValue(*pattern, name, value);
    hooks->seqParamChanged();
    hooks->sequenceChanged();
    // These names need further hooks: the start and length shape the loop window, and "next" links
    // patterns into a chain.
    if (name == "start" || name == "length") hooks->loopWindowChanged();
    if (name == "next") {
        fitSelection();
        hooks->chainChanged();
    }
}

double Lyrane::seqParamValue(const model::Pattern& pattern, const std::string& name) {
    if (name == "start") return pattern.start;
    if (name == "length") return pattern.length;
    if (name == "loop") return pattern.loop;
    if (name == "next") return pattern.next;
    if (name == "direction") return pattern.direction;
    if (name == "octaveSpan") return pattern.part.octaveSpan;
    if (name == "noteOffset") return pattern.part.noteOffset;
    if (name == "gateLength") return pattern.part.gateLength;
    if (name == "scale") return pattern.part.scale;
    // Marks an unknown name. adjustSeqParam doesn't meet it, since each name in its table is
    // handled above.
    return NAN;
}

// Stores the value as given, without a range check; adjustSeqParam clamps beforehand. A name not
// listed is silently ignored.
void Lyrane::setSeqParamValue(model::Pattern& pattern, const std::string& name, double value) {
    if (name == "start") pattern.start = value;
    else if (name == "length") pattern.length = value;
    else if (name == "loop") pattern.loop = value;
    else if (name == "next") pattern.next = value;
    else if (name == "octaveSpan") pattern.part.octaveSpan = value;
    else if (name == "noteOffset") pattern.part.noteOffset = value;
    else if (name == "gateLength") pattern.part.gateLength = value;
    else if (name == "scale") pattern.part.scale = value;
}

// Scalars are stored by name, so applySeqSettings can choose a fallback for each missing one.
SeqSettings Lyrane::captureSeqSettings(const model::Pattern& pattern) {
    SeqSettings settings;
    settings.steps = pattern.part.steps;
    settings.velocities = pattern.part.velocities;
    settings.accents = pattern.part.accents;
    settings.slides = pattern.part.slides;
    settings.notes = pattern.part.notes;
    json::Value& values = settings.values;
    values.set("start", pattern.start);
    values.set("length", pattern.length);
    values.set("loop", pattern.loop);
    values.set("direction", pattern.direction);
    // xfOrDefault lets a pattern without an xf block be captured as well.
    const model::XfState& xf = pattern.xfOrDefault();
    json::Value xfValues = json::Value::object();
    xfValues.set("density", xf.density);
    xfValues.set("prob", xf.prob);
    xfValues.set("seed", xf.seed);
    xfValues.set("div", xf.div);
    values.set("xf", std::move(xfValues));
    values.set("scale", pattern.part.scale);
    values.set("octaveSpan", pattern.part.octaveSpan);
    values.set("noteOffset", pattern.part.noteOffset);
    values.set("gateLength", pattern.part.gateLength);
    settings.lanes = pattern.automation;
    return settings;
}

void Lyrane::applySeqSettings(const SeqSettings& settings, model::Pattern& pattern) {
    const json::Value& values = settings.values;
    // A member missing from the settings falls back to the target's own value.
    const auto number = [&values](const char* name, double fallback) {
        return model::numberMember(values, name, fallback);
    };
    pattern.editWithUndo(
        [&] {
            pattern.part.steps = settings.steps;
            pattern.part.velocities = settings.velocities;
            pattern.part.accents = settings.accents;
            pattern.part.slides = settings.slides;
            pattern.part.notes = settings.notes;
            // Set together with the notes because rollNotes returns an empty list for a pattern
            // whose usesNotes is off.
            pattern.part.usesNotes = true;
            pattern.start = number("start", pattern.start);
            pattern.length = number("length", pattern.length);
            pattern.loop = number("loop", pattern.loop);
            pattern.direction = model::kForward;
            const json::Value* xf = values.find("xf");
            // Unlike the numbers above, missing xf members take the defaults of XfState, not the
            // target's present values.
            const model::XfState defaults;
            const double density = xf ? model::numberMember(*xf, "density", defaults.density) : defaults.density;
            const double prob = xf ? model::numberMember(*xf, "prob", defaults.prob) : defaults.prob;
            const double seed = xf ? model::numberMember(*xf, "seed", defaults.seed) : defaults.seed;
            const double div = xf ? model::numberMember(*xf, "div", defaults.div) : defaults.div;
            // An existing block is always rewritten, so neutral settings reset it; a pattern
            // without one reaches xf() only when some setting differs from neutral.
            if (pattern.xfBlock || density != 100 || prob != 100 || seed != 1 || div > 1) {
                model::XfState& block = pattern.xf();
                block.density = density;
                block.seed = seed;
                block.div = div;
                block.prob = 100;
            }
            pattern.part.scale = number("scale", pattern.part.scale);
            pattern.part.octaveSpan = number("octaveSpan", pattern.part.octaveSpan);
            pattern.part.noteOffset = number("noteOffset", pattern.part.noteOffset);
            pattern.part.gateLength = number("gateLength", pattern.part.gateLength);
        },
        false, undoSerial);
    pattern.automation = settings.lanes;
    // Set even when the copied list of lanes is empty.
    pattern.hasAutomation = true;
}

void Lyrane::copySettingsToAllPatterns() {
    model::Pattern* edited = model::patternAt(*viewList, editingSeq);
    if (!edited) return;
    // Captured once before the loop, so every target receives the same state; the edited pattern
    // itself is skipped.
    const SeqSettings settings = captureSeqSettings(*edited);
    for (const model::PatternPtr& pattern : *viewList) {
        if (pattern && pattern.get() != edited) applySeqSettings(settings, *pattern);
    }
    notifyChanged();
}

// Positions are 1..16. BUILD receives a new pattern object, while other sets keep the object at
// the target position and take over the source's settings. An unused source or a copy onto itself
// does nothing.
void Lyrane::copyPattern(const std::string& fromSet, int a, const std::string& toSet, int b) {
    if (a < 1 || a > 16 || b < 1 || b > 16 || (fromSet == toSet && a == b)) return;
    Slot& slot = slots[activeSlot];
    // A copy that leaves ORIGINAL or comes from another set needs the sets.
    if (fromSet != model::kSetOriginal || toSet != model::kSetOriginal) ensureSets(slot);
    // This lookup relies on the ensureSets call above: on a slot without sets, setByName would
    // answer CAPTURED or BUILD with the original patterns.
    const model::Pattern* source = model::patternAt(setByName(slot, fromSet), a);
    if (!isPatternUsed(source)) return;
    if (toSet == model::kSetBuild) {
        slot.sets->build[static_cast<std::size_t>(b - 1)] = plainCopyForPosition(*source, b - 1);
        notifyChanged();
        return;
    }
    model::PatternPtr& target = setByName(slot, toSet)[static_cast<std::size_t>(b - 1)];
    // An empty position gets a fresh pattern first, since applySeqSettings needs an object to
    // write to.
    if (!target) target = model::makePattern(b - 1);
    applySeqSettings(captureSeqSettings(*source), *target);
    // A pattern copied into CAPTURED is heard: the slot plays CAPTURED.
    if (toSet == model::kSetCaptured) slot.sets->src = model::kSetCaptured;
    notifyChanged();
}

// Goes through the original patterns of every slot, appends a note for each step that holds a
// degree, then blanks the steps.
void Lyrane::convertStepGridToNotes() {
    for (Slot& slot : slots) {
        for (const model::PatternPtr& pattern : slot.original) {
            if (!pattern) continue;
            model::SharedNotes& notes = enterNoteMode(*pattern);
            model::PatternPart& part = pattern->part;
            for (std::size_t i = 0; i < model::kStepCount; ++i) {
                const double value = part.steps[i];
                // These steps start no note. A tie only lengthens the note before it, so one that
                // follows a rest is dropped.
                if (value == model::kStepRandom || value == model::kStepTie || value == model::kStepRest) continue;
                double length = 1;
                // A degree at step 0 followed by two ties and a rest gets length 3; the count
                // stops at the last step and does not wrap.
                for (std::size_t j = i + 1; j < model::kStepCount && part.steps[j] == model::kStepTie; ++j) ++length;
                // Notes are stored without noteOffset, which auditionNote adds when sounding them,
                // so it is taken off here to avoid counting it twice.
                const double pitch = model::degreeToPitch(value, part) - part.noteOffset;
                if (std::isnan(pitch)) continue;  // numbers that give no degree make no note
                auto note = std::make_shared<model::Note>();
                note->s = static_cast<double>(i);
                note->l = length;
                note->p = pitch;
                note->v = part.velocities[i];
                notes.push_back(std::move(note));
            }
            // Cleared only after the whole loop, because the tie count reads ahead; with rests
            // left behind, a second run adds no duplicate notes.
            part.steps = model::filledSteps(model::kStepRest);
        }
    }
}

}  // namespace lr8::app
