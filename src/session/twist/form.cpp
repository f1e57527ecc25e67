/*
 * Renders a list of form segments into one pattern per position and writes the result into a
 * slot's captured patterns. For an edit, the inputs are copied under the lock, rendered with it
 * released and written back under it, with a digest showing whether they changed meanwhile. Each
 * position written keeps the fingerprint of its render, which later shows whether the form has
 * moved on since. The same digest guards a cache of fingerprints per slot, so asking for the
 * states needn't render again.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "chaos/form/form_fit_report.h"
#include "chaos/form/form_render.h"
#include "chaos/form/form_segments.h"
#include "chaos/form/pass_variation.h"
#include "chaos/twist/twist_pass.h"
#include "json/digest.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"
#include "session/runtime/unlocked_scope.h"
#include "session/twist/form_inputs_digest.h"

namespace lr8::app {
namespace {

// Compares in order and by length, so the same segments in another order count as a different
// form.
bool sameForm(const std::vector<model::FormSegment>& a, const std::vector<model::FormSegment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), chaos::formSegmentEquals);
}

bool anySegmentVaries(const std::vector<model::FormSegment>& segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [](const model::FormSegment& s) { return s.vary.has_value(); });
}

// What the armed lanes may write into CAPTURED while FORM renders with the
// lock released: each position's pattern and its automation at the start.
struct CapturedAtStart {
    model::PatternPtr pattern;
    std::vector<model::AutomationLane> automation;
};

// Positions without a captured pattern stay null and are skipped when writes are carried over.
// Holding the shared pointer keeps a replaced pattern alive, so what a lane wrote into it can
// still be read.
std::array<CapturedAtStart, Lyrane::kPositions> capturedAtStart(const SlotSets& sets) {
    std::array<CapturedAtStart, Lyrane::kPositions> start;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (!sets.captured[i]) continue;
        start[i] = {sets.captured[i], sets.captured[i]->automation};
    }
    return start;
}

// The result points into the list passed in and is valid only while that list stays unchanged;
// null means there is no such lane.
const model::AutomationPoints* lanePoints(const std::vector<model::AutomationLane>& lanes, const std::string& param) {
    for (const model::AutomationLane& lane : lanes) {
        if (lane.param == param) return &lane.points;
    }
    return nullptr;
}

// A value an armed lane wrote into a CAPTURED pattern that FORM has just
// replaced goes into the pattern that replaced it, as if it had come after
// FORM: held the lock throughout, FORM would have made it wait for that.
void carryLaneWrites(const CapturedAtStart& start, model::Pattern& fresh);

void carryLaneWrites(const std::array<CapturedAtStart, Lyrane::kPositions>& captured, SlotSets& sets) {
    for (std::size_t i = 0; i < captured.size(); ++i) {
        const CapturedAtStart& start = captured[i];
        // A position that still holds the same pattern was not replaced and already has the writes
        // in it.
        if (start.pattern && sets.captured[i] != start.pattern) carryLaneWrites(start, *sets.captured[i]);
    }
}

void carryLaneWrites(const CapturedAtStart& start, model::Pattern& fresh) {
    static const model::AutomationPoint unset;
    for (const model::AutomationLane& lane : start.pattern->automation) {
        const model::AutomationPoints* before = lanePoints(start.automation, lane.param);
        for (std::size_t k = 0; k < lane.points.size(); ++k) {
            const model::AutomationPoint& now = lane.points[k];
            // Carries only points that are set and differ from the copy taken at the start. A lane
            // that didn't exist then is compared with an unset point. A point cleared in the
            // meantime is not carried.
            if (now.set && !model::samePoint(now, before ? (*before)[k] : unset))
                fresh.automationLane(lane.param)[k] = now;
        }
    }
}

// What FORM (or EVOLVE, which renders through it) says of the passes it wrote
// but could not make whole, a sentence per kind of cut; the notes left out at
// the safety bound go to standard error too.
std::string fitReport(const char* pressed, const std::array<chaos::PassFit, Lyrane::kPositions>& fits,
                      const std::vector<int>& written) {
    std::string told;
    for (const chaos::FitCut cut : chaos::kFitCuts) {
        const std::string sentence = chaos::formFitSentence(pressed, cut, fits, written);
        if (sentence.empty()) continue;
        if (cut == chaos::FitCut::LeftOut) tellStandardError(sentence);
        told += (told.empty() ? "" : "  ") + sentence;
    }
    return told;
}

}  // namespace

// Hands out a reference, to a static empty list if the slot has no sets, so callers copy what they
// need before changing the form.
const std::vector<model::FormSegment>& Lyrane::formSegments() const {
    static const std::vector<model::FormSegment> none;
    const Slot& slot = slots[activeSlot];
    return slot.sets ? slot.sets->segments : none;
}

// A position holds one segment: an older one at the same place is dropped before the new one goes
// in. False means that the segment was refused or the form came out the same.
bool Lyrane::setFormSegment(model::FormSegment segment) {
    const std::optional<model::FormSegment> checked = chaos::checkedFormSegment(std::move(segment));
    if (!checked) return false;
    const std::lock_guard<ModelLock> guard(lock);
    std::vector<model::FormSegment> form;
    for (const model::FormSegment& s : formSegments()) {
        if (s.at != checked->at) form.push_back(s);
    }
    form.push_back(*checked);
    return applyForm(slots[activeSlot], std::move(form));
}

bool Lyrane::removeFormSegment(int position) {
    const std::lock_guard<ModelLock> guard(lock);
    Slot& slot = slots[activeSlot];
    if (!slot.sets) return false;
    std::vector<model::FormSegment> form;
    for (const model::FormSegment& s : slot.sets->segments) {
        if (s.at != position) form.push_back(s);
    }
    return applyForm(slot, std::move(form));
}

// The copy and its digest are taken under one hold of the lock, so the digest describes exactly
// what gets rendered. If the inputs have changed by the end, the render is repeated with the lock
// held, where they can't move again; there are thus at most two renders.
Lyrane::FormRender Lyrane::renderFormReleasingLock(const Slot& slot, const std::vector<model::FormSegment>& segments,
                                                   std::uint64_t& digest) {
    const FormRenderInputs inputs = formRenderInputs(slot, segments);
    digest = formInputsDigest(slot, segments);
    FormRender render;
    {
        // The inner scope must end before the digest is taken again, because the slot may only be
        // read with the lock held.
        const UnlockedScope unlocked(*this);
        render = renderForm(inputs);
    }
    if (const std::uint64_t now = formInputsDigest(slot, segments); now != digest) {
        render = renderForm(formRenderInputs(slot, segments));
        digest = now;
    }
    return render;
}

// Called with `lock` held once: renders a copy of the slot's inputs with the
// lock released and writes the result in under it; an armed lane's value
// written into a CAPTURED pattern that FORM replaces is carried over.
bool Lyrane::applyForm(Slot& slot, std::vector<model::FormSegment> segments) {
    std::vector<model::FormSegment> form = chaos::normalizeForm(std::move(segments));
    // An unchanged form leaves before the render and the snapshot, so it adds no empty undo step.
    if (sameForm(form, ensureSets(slot).segments)) return false;
    // Has to be noted before the lock is released, or writes made during the render couldn't be
    // told from older ones.
    const std::array<CapturedAtStart, Lyrane::kPositions> captured = capturedAtStart(ensureSets(slot));
    std::uint64_t inputsDigest = 0;
    const FormRender render = renderFormReleasingLock(slot, form, inputsDigest);
    SlotSets& sets = ensureSets(slot);
    // Pushed after the render instead of before it, so that the snapshot includes what changed
    // while the lock was free.
    pushSetsSnapshot(slot, makeSetsSnapshot(slot, false));
    sets.segments = std::move(form);
    sets.from16 = false;
    // The range 0..-1 is empty, so no position is forced: one whose render is unchanged, or whose
    // pattern was transformed, stays as it is.
    writeRenderIntoCaptured(slot, render, false, 0, -1);
    carryLaneWrites(captured, sets);
    // The page asks for the states of this very render next.
    FormRenderCache& cache = formCache[static_cast<std::size_t>(slot.number - 1)];
    cache.inputs = inputsDigest;
    cache.fingerprints = render.fingerprints;
    notifyChanged();
    return true;
}

// Clones the originals, so the render can read them while the live ones change. What the other
// slots sound like is gathered only if some segment varies, because only the variation asks for a
// context.
Lyrane::FormRenderInputs Lyrane::formRenderInputs(const Slot& slot, std::vector<model::FormSegment> segments) const {
    FormRenderInputs inputs;
    for (const model::PatternPtr& pattern : slot.original) inputs.original.push_back(model::clonePattern(*pattern));
    if (anySegmentVaries(segments)) {
        for (int position = 0; position < kPositions; ++position) {
            inputs.heard[static_cast<std::size_t>(position)] = hearingAt(slot.number - 1, position);
        }
    }
    inputs.segments = std::move(segments);
    inputs.keyRoot = keyRoot;
    inputs.keyScale = keyScale;
    return inputs;
}

// Works from its inputs alone, which is what allows it to run with the lock released. Plain passes
// come first, then each varying range is reworked in place.
Lyrane::FormRender Lyrane::renderForm(const FormRenderInputs& inputs) {
    FormRender render;
    chaos::FormPasses passes = chaos::renderFormPasses(inputs.original, inputs.segments);
    render.passes = std::move(passes.patterns);
    render.fits = passes.fits;
    std::optional<chaos::IntervalCorpus> corpus;
    for (const chaos::FormRange& range : chaos::formRanges(inputs.segments)) {
        if (!range.segment->vary) continue;
        // Built at most once, at the first varying range, and from the originals, so an earlier
        // range's variation doesn't feed into a later one.
        if (!corpus) corpus = chaos::buildIntervalCorpus(inputs.original);
        const chaos::ContextFunction context = [&inputs](int position, const model::Pattern& pattern) {
            // A position outside the form has nothing gathered for it and gets a default context.
            if (position < 0 || position >= kPositions) return chaos::Context{};
            return heardContextOf(inputs.heard[static_cast<std::size_t>(position)], inputs.keyRoot, inputs.keyScale,
                                  pattern);
        };
        chaos::applyPassVariation(render.passes, range.from, range.to, *range.segment->vary, *corpus, context,
                                  render.fits);
    }
    // Taken last, since the variation changes the passes; a fingerprint taken earlier would
    // describe a pattern that is never written.
    for (int i = 0; i < kPositions; ++i) render.fingerprints[i] = chaos::patternFingerprint(*render.passes[i]);
    return render;
}

// Has to cover whatever the render depends on. An input left out would let an outdated render or
// cache entry pass for a current one. Without variation it stops after the slot's own patterns and
// segments, so edits in other slots cause no new render.
std::uint64_t Lyrane::formInputsDigest(const Slot& slot, const std::vector<model::FormSegment>& segments) const {
    json::Digest digest;
    digestFormPatterns(digest, slot.original);
    digestFormSegments(digest, segments);
    // A varied range twists in the KEY and by the slot's own role. It hears
    // the other slots when it listens, and, listening or not, weighs them in
    // when it guesses the scale without a KEY.
    if (!anySegmentVaries(segments)) return digest.result();
    digest.plain(keyRoot);
    digest.plain(keyScale);
    digest.text(slot.role);
    for (const Slot& other : slots) {
        if (&other == &slot) continue;
        digest.plain(other.off);
        digest.text(other.role);
        digestFormPatterns(digest, other.original);
    }
    return digest.result();
}

std::array<std::string, Lyrane::kPositions> Lyrane::formFingerprints(const Slot& slot) const {
    static const std::vector<model::FormSegment> none;
    const std::vector<model::FormSegment>& segments = slot.sets ? slot.sets->segments : none;
    FormRenderCache& cache = formCache[static_cast<std::size_t>(slot.number - 1)];
    const std::uint64_t digest = formInputsDigest(slot, segments);
    // The cached fingerprints are used as long as the digest matches; otherwise a full render runs
    // here, under whatever lock the caller holds.
    if (digest != cache.inputs) {
        cache.fingerprints = renderForm(formRenderInputs(slot, segments)).fingerprints;
        cache.inputs = digest;
    }
    return cache.fingerprints;
}

// Renders without letting go of the lock, so a caller holding it blocks others for the whole
// render; writeFormReleasingLock is the way round that.
bool Lyrane::writeFormIntoCaptured(Slot& slot, bool snapshot, int lo, int hi) {
    const SlotSets& sets = ensureSets(slot);
    return writeRenderIntoCaptured(slot, renderForm(formRenderInputs(slot, sets.segments)), snapshot, lo, hi);
}

// Overwrites lo..hi whatever they hold and pushes no snapshot, so the caller must have pushed one
// already, as evolve does.
bool Lyrane::writeFormReleasingLock(Slot& slot, int lo, int hi, const char* pressed) {
    SlotSets& sets = ensureSets(slot);
    const std::array<CapturedAtStart, Lyrane::kPositions> captured = capturedAtStart(sets);
    std::uint64_t digest = 0;
    const FormRender render = renderFormReleasingLock(slot, sets.segments, digest);
    const bool written = writeRenderIntoCaptured(slot, render, false, lo, hi, pressed);
    carryLaneWrites(captured, sets);
    return written;
}

// Works in two rounds: the first picks the positions to replace, the second replaces them. That
// way the snapshot in between is taken before anything changes, and only if a used pattern would
// be lost. With a range of 4..7, position 5 is always picked, while 2 is passed over if its render
// is unchanged or its pattern transformed.
bool Lyrane::writeRenderIntoCaptured(Slot& slot, const FormRender& render, bool snapshot, int lo, int hi,
                                     const char* pressed) {
    SlotSets& sets = ensureSets(slot);
    std::vector<int> taken;
    bool replacesUsed = false;
    for (int i = 0; i < kPositions; ++i) {
        const model::Pattern* current = sets.captured[i].get();
        const bool inRange = i >= lo && i <= hi;
        // A matching fingerprint is not enough: a position that has been emptied since gets its
        // render again.
        const bool unchanged = render.fingerprints[i] == sets.renderSig[i] && isPatternUsed(current);
        if (!inRange && (unchanged || chaos::isPatternTransformed(current))) continue;
        taken.push_back(i);
        replacesUsed = replacesUsed || isPatternUsed(current);
    }
    // What FORM could not write whole is said beside TWIST IT, as the
    // transforms say it; a render that fitted leaves the line alone.
    if (const std::string told = fitReport(pressed, render.fits, taken); !told.empty()) twistMessage = told;
    if (taken.empty()) return false;
    if (snapshot && replacesUsed) pushSetsSnapshot(slot, makeSetsSnapshot(slot, false));
    for (int b : taken) {
        const bool inRange = b >= lo && b <= hi;
        // Outside the forced range the new pattern takes over the playback settings of the one it
        // replaces; inside it, the render's own settings stand.
        if (!inRange && sets.captured[b]) chaos::carryPlaybackSettings(*sets.captured[b], *render.passes[b]);
        sets.captured[b] = render.passes[b];
        sets.renderSig[b] = render.fingerprints[b];
    }
    sets.recLock = true;
    // The selected note may have belonged to a pattern that has just been replaced.
    selectedNote.reset();
    return true;
}

// Gives -1 for a position with neither a render nor a used pattern, and 0 where the last render
// written is still current. If the form has moved on, it is 2 for a transformed pattern, which a
// normal write leaves alone, and 1 for any other. Without sets, every position is -1.
std::array<int, Lyrane::kPositions> Lyrane::formStates() const {
    std::array<int, kPositions> states;
    states.fill(-1);
    const Slot& slot = slots[activeSlot];
    if (!slot.sets) return states;
    const std::array<std::string, kPositions> fingerprints = formFingerprints(slot);
    const SlotSets& sets = *slot.sets;
    for (int i = 0; i < kPositions; ++i) {
        const model::Pattern* captured = sets.captured[i].get();
        if (sets.renderSig[i].empty() && !isPatternUsed(captured)) continue;
        if (fingerprints[i] == sets.renderSig[i])
            states[i] = 0;
        else
            states[i] = chaos::isPatternTransformed(captured) ? 2 : 1;
    }
    return states;
}

bool Lyrane::undoSetsChange() {
    Slot& slot = slots[activeSlot];
    if (!popSetsSnapshot(slot)) return false;
    // Restoring a snapshot may change which list is in view, so the pointer is taken anew before
    // anyone is notified.
    viewList = &viewedSet(slot);
    selectedNote.reset();
    notifyChanged();
    return true;
}

// A negative id means that the slot has no snapshot to go back to.
bool Lyrane::canUndoSetsChange() const { return lastSetsSnapshotId(slots[activeSlot]) >= 0; }

}  // namespace lr8::app
