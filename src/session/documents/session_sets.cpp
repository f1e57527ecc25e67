/*
 * Writes a slot's sets as one JSON object and restores them from one. Both directions use the same
 * member names, so a change in setsValue needs its match in Lyrane::readSets. Reading fills the
 * CAPTURED and BUILD patterns first, then resets the FORM state and rebuilds it in one of two
 * ways: from a "segments" array with its signatures, or, when there is no such array, from the
 * older single source position. The second way inspects the captured patterns, so they must
 * already be in place.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "chaos/form/form_render.h"
#include "files/project/project_session_value.h"
#include "model/storage/form_segment_json.h"
#include "model/storage/json_members.h"
#include "model/kinds.h"
#include "session/lyrane.h"
#include "session/documents/session_document.h"
#include "session/documents/session_sets.h"

// A slot's sets record in the session document: CAPTURED, BUILD, the played
// and shown set names and the FORM.
namespace lr8::app {

namespace {

// Entries that read, sorted by position; the first of each position stays.
std::vector<model::FormSegment> readSegments(const json::Value& list) {
    std::vector<model::FormSegment> read;
    for (const json::Value& entry : list.items) {
        model::FormSegment segment;
        // An entry that does not read is dropped alone; the rest of the list still counts.
        if (model::formEntryFromJson(entry, segment)) read.push_back(std::move(segment));
    }
    // Stability decides which duplicate wins: positions 5, 1, 5 sort to 1, 5, 5 with the
    // earlier-listed 5 in front, and the loop below keeps that one.
    std::stable_sort(read.begin(), read.end(),
                     [](const model::FormSegment& a, const model::FormSegment& b) { return a.at < b.at; });
    std::vector<model::FormSegment> segments;
    for (model::FormSegment& segment : read) {
        // Equal positions are adjacent after the sort, so comparing with the last kept segment is
        // enough.
        if (segments.empty() || segments.back().at != segment.at) segments.push_back(std::move(segment));
    }
    return segments;
}

void readRenderSignatures(const json::Value* list, RenderSignatures& signatures) {
    if (!list || list->kind != json::Value::Array) return;
    // A short list leaves the remaining signatures as they were, and extra entries are ignored. An
    // entry that is not text is skipped without shifting the later ones.
    for (std::size_t k = 0; k < signatures.size() && k < list->items.size(); ++k) {
        if (list->items[k].kind == json::Value::String) signatures[k] = list->items[k].text;
    }
}

// An older document filled CAPTURED from one source position ("capFrom"):
// that becomes one playback segment, and what CAPTURED holds untouched counts
// as FORM's own rendering.
void readCapturedSource(const json::Value& object, SlotSets& sets) {
    const double from = model::numberMember(object, "capFrom", 0);
    if (from >= 1 && from <= 16) {
        model::FormSegment segment;
        segment.kind = "playback";
        // Exactly 1 becomes source 0; other values lose their fraction, so 5 stays 5 and 5.9
        // becomes 5.
        segment.src = from == 1 ? 0 : static_cast<std::int32_t>(std::trunc(from));
        sets.segments = {segment};
        sets.from16 = true;
    }
    // This runs even when "capFrom" is missing or out of range. Unused and transformed patterns
    // get no signature here.
    for (std::size_t k = 0; k < sets.captured.size() && k < sets.renderSig.size(); ++k) {
        const model::Pattern* pattern = sets.captured[k].get();
        if (isPatternUsed(pattern) && !chaos::isPatternTransformed(pattern)) {
            sets.renderSig[k] = chaos::patternFingerprint(*pattern);
        }
    }
}

}  // namespace

json::Value setsValue(const SlotSets& sets) {
    json::Value out = json::Value::object();
    out.set("src", sets.src);
    out.set("view", sets.view);
    out.set("captured", files::patternsToJson(sets.captured));
    out.set(model::kBuildListMember, files::patternsToJson(sets.build));
    out.set("recLock", sets.recLock);
    json::Value segments = model::jsonArray();
    for (const model::FormSegment& segment : sets.segments) segments.push(model::formEntryToJson(segment));
    out.set("segments", std::move(segments));
    // Signatures are matched to patterns by index, so each is written, blank or not, to keep its
    // place.
    json::Value signatures = model::jsonArray();
    for (const std::string& text : sets.renderSig) signatures.push(text);
    out.set("renderSig", std::move(signatures));
    out.set("from16", sets.from16);
    return out;
}

void Lyrane::readSets(Slot& slot, const json::Value& object, SlotPatternLists* patterns) {
    // Creates the sets if the slot has none, so the members can be read straight into them.
    SlotSets& sets = ensureSets(slot);
    // For "src", "view" and "recLock" a missing member falls back to the value the slot already
    // holds.
    sets.src = stringMember(object, "src", sets.src);
    sets.view = stringMember(object, "view", sets.view);
    takePatternList(patterns ? &patterns->captured : nullptr, object.find("captured"), sets.captured);
    takePatternList(patterns ? &patterns->build : nullptr, object.find(model::kBuildListMember), sets.build);
    migratePatternScales(sets.captured);
    migratePatternScales(sets.build);
    sets.recLock = boolMember(object, "recLock", sets.recLock);
    // Both branches below only add to this state, so whatever the slot held before must go first.
    sets.segments.clear();
    sets.renderSig = {};
    sets.from16 = false;
    const json::Value* segments = object.find("segments");
    // An empty array still takes this branch and gives a FORM without segments; only a missing or
    // non-array member selects the older reading.
    if (segments && segments->kind == json::Value::Array) {
        sets.segments = readSegments(*segments);
        readRenderSignatures(object.find("renderSig"), sets.renderSig);
        sets.from16 = boolMember(object, "from16", false);
    } else {
        readCapturedSource(object, sets);
    }
    // Snapshots are not part of the document, so those held before the read are dropped in either
    // case.
    sets.snapshots.clear();
}

}  // namespace lr8::app
