#include "chaos/form_render.h"
#include "chaos/form_segments.h"
#include "chaos/pass_variation.h"
#include "chaos/twist_pass.h"
#include "model/form_segment_json.h"
#include "model/json_members.h"
#include "model/pattern_json.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

bool sameForm(const std::vector<model::FormSegment>& a, const std::vector<model::FormSegment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), chaos::formSegmentEquals);
}

bool listensToOtherSlots(const std::vector<model::FormSegment>& segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [](const model::FormSegment& s) { return s.vary && s.vary->set.listen; });
}

json::Value patternsJson(const model::PatternSet& patterns, bool compact) {
    json::Value list = model::jsonArray();
    for (const model::PatternPtr& pattern : patterns) list.push(model::patternToJson(*pattern, compact));
    return list;
}

}  // namespace

const std::vector<model::FormSegment>& Lyrane::formSegments() const {
    static const std::vector<model::FormSegment> none;
    const Slot& slot = slots[activeSlot];
    return slot.sets ? slot.sets->segments : none;
}

bool Lyrane::setFormSegment(model::FormSegment segment) {
    const std::optional<model::FormSegment> checked = chaos::checkedFormSegment(std::move(segment));
    if (!checked) return false;
    std::vector<model::FormSegment> form;
    for (const model::FormSegment& s : formSegments()) {
        if (s.at != checked->at) form.push_back(s);
    }
    form.push_back(*checked);
    return applyForm(slots[activeSlot], std::move(form));
}

bool Lyrane::removeFormSegment(int position) {
    Slot& slot = slots[activeSlot];
    if (!slot.sets) return false;
    std::vector<model::FormSegment> form;
    for (const model::FormSegment& s : slot.sets->segments) {
        if (s.at != position) form.push_back(s);
    }
    return applyForm(slot, std::move(form));
}

bool Lyrane::applyForm(Slot& slot, std::vector<model::FormSegment> segments) {
    SlotSets& sets = ensureSets(slot);
    std::vector<model::FormSegment> form = chaos::normalizeForm(std::move(segments));
    if (sameForm(form, sets.segments)) return false;
    pushSetsSnapshot(slot, makeSetsSnapshot(slot, false));
    sets.segments = std::move(form);
    sets.from16 = false;
    writeFormIntoCaptured(slot, false, 0, -1);
    notifyChanged();
    return true;
}

model::PatternSet Lyrane::renderForm(Slot& slot) {
    static const std::vector<model::FormSegment> none;
    const std::vector<model::FormSegment>& segments = slot.sets ? slot.sets->segments : none;
    model::PatternSet rendered = chaos::renderFormPasses(slot.original, segments);
    const int slotIndex = slot.number - 1;
    std::optional<chaos::IntervalCorpus> corpus;
    for (const chaos::FormRange& range : chaos::formRanges(segments)) {
        if (!range.segment->vary) continue;
        if (!corpus) corpus = chaos::buildIntervalCorpus(slot.original);
        const chaos::ContextFunction context = [this, slotIndex](int position, const model::Pattern& pattern) {
            return buildTwistContext(slotIndex, position, pattern);
        };
        chaos::applyPassVariation(rendered, range.from, range.to, *range.segment->vary, *corpus, context);
    }
    return rendered;
}

std::array<std::string, Lyrane::kPositions> Lyrane::formFingerprints(Slot& slot) {
    json::Value inputs = model::jsonArray();
    for (const model::PatternPtr& pattern : slot.original) inputs.push(model::patternToJson(*pattern, false));
    json::Value form = model::jsonArray();
    if (slot.sets) {
        for (const model::FormSegment& segment : slot.sets->segments) form.push(model::formEntryToJson(segment));
    }
    inputs.push(std::move(form));
    if (slot.sets && listensToOtherSlots(slot.sets->segments)) {
        for (const Slot& other : slots) {
            if (&other == &slot) continue;
            json::Value heard = model::jsonArray();
            heard.push(json::Value(other.off));
            heard.push(json::Value(other.role));
            heard.push(patternsJson(other.original, other.number != 1));
            inputs.push(std::move(heard));
        }
    }
    FormRenderCache& cache = formCache[static_cast<std::size_t>(slot.number - 1)];
    std::string text = json::stringifyJson(inputs, 0);
    if (text != cache.inputs) {
        const model::PatternSet rendered = renderForm(slot);
        for (int i = 0; i < kPositions; ++i) cache.fingerprints[i] = chaos::patternFingerprint(*rendered[i]);
        cache.inputs = std::move(text);
    }
    return cache.fingerprints;
}

bool Lyrane::writeFormIntoCaptured(Slot& slot, bool snapshot, int lo, int hi) {
    SlotSets& sets = ensureSets(slot);
    model::PatternSet rendered = renderForm(slot);
    std::vector<int> taken;
    std::array<std::string, kPositions> fingerprints;
    bool replacesUsed = false;
    for (int i = 0; i < kPositions; ++i) {
        fingerprints[i] = chaos::patternFingerprint(*rendered[i]);
        const model::Pattern* current = sets.captured[i].get();
        const bool inRange = i >= lo && i <= hi;
        const bool unchanged = fingerprints[i] == sets.renderSig[i] && isPatternUsed(current);
        if (!inRange && (unchanged || chaos::isPatternTransformed(current))) continue;
        taken.push_back(i);
        replacesUsed = replacesUsed || isPatternUsed(current);
    }
    if (taken.empty()) return false;
    if (snapshot && replacesUsed) pushSetsSnapshot(slot, makeSetsSnapshot(slot, false));
    for (int b : taken) {
        const bool inRange = b >= lo && b <= hi;
        if (!inRange && sets.captured[b]) chaos::carryPlaybackSettings(*sets.captured[b], *rendered[b]);
        sets.captured[b] = rendered[b];
        sets.renderSig[b] = fingerprints[b];
    }
    sets.recLock = true;
    selectedNote.reset();
    return true;
}

std::array<int, Lyrane::kPositions> Lyrane::formStates() {
    std::array<int, kPositions> states;
    states.fill(-1);
    Slot& slot = slots[activeSlot];
    if (!slot.sets) return states;
    const std::array<std::string, kPositions> fingerprints = formFingerprints(slot);
    const SlotSets& sets = *slot.sets;
    for (int i = 0; i < kPositions; ++i) {
        const model::Pattern* captured = sets.captured[i].get();
        if (sets.renderSig[i].empty() && !isPatternUsed(captured)) continue;
        if (fingerprints[i] == sets.renderSig[i]) states[i] = 0;
        else states[i] = chaos::isPatternTransformed(captured) ? 2 : 1;
    }
    return states;
}

bool Lyrane::undoSetsChange() {
    Slot& slot = slots[activeSlot];
    if (!popSetsSnapshot(slot)) return false;
    viewList = &viewedSet(slot);
    selectedNote.reset();
    notifyChanged();
    return true;
}

bool Lyrane::canUndoSetsChange() const { return lastSetsSnapshotId(slots[activeSlot]) >= 0; }

}  // namespace lr8::app
