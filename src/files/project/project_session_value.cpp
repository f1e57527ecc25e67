/*
 * Rebuilds a project document as a JSON tree in the session's shape. sessionValueOf writes the
 * root fields and walks the lanes and slots, slotValue writes one slot, and setsValue writes the
 * "sets" object nested in it. The withPatterns flag travels down all three levels and is the only
 * difference between the two public functions. Each child tree is finished before it is moved into
 * its parent, so nothing is edited after it has been attached.
 */
#include "files/project/project_session_value.h"

#include <utility>

#include "files/project/project_fields.h"
#include "files/project/project_music.h"
#include "model/kinds.h"
#include "model/storage/pattern_json.h"

namespace lr8::files {

namespace {

// The view comes in as a separate argument because the document keeps it in the editor part, not
// in the slot.
json::Value setsValue(const ProjectDocument::Slot& slot, const std::string& view, bool withPatterns) {
    json::Value sets = json::Value::object();
    sets.set("src", jsonString(slot.playing));
    sets.set("view", jsonString(view));
    // Without patterns these members are absent, not null or empty, so a reader can tell "not
    // supplied here" from "no patterns".
    if (withPatterns) {
        sets.set("captured", patternsToJson(slot.captured));
        sets.set(model::kBuildListMember, patternsToJson(slot.build));
    }
    sets.set("recLock", jsonBool(slot.recLock));
    sets.set("segments", segmentsToJson(slot.form.segments));
    sets.set("renderSig", renderSigToJson(slot.form.renderSig));
    sets.set("from16", jsonBool(slot.form.from16));
    return sets;
}

json::Value slotValue(const ProjectDocument::Slot& slot, const std::string& view, bool withPatterns) {
    json::Value out = json::Value::object();
    out.set("role", jsonString(slot.role));
    setSlotBlocks(out, slot);
    out.set("muted", jsonBool(slot.mute));
    out.set("solo", jsonBool(slot.solo));
    out.set("off", jsonBool(slot.off));
    out.set("vol", json::jsonNumber(slot.vol));
    out.set("single", jsonBool(slot.single));
    if (withPatterns) out.set("song", patternsToJson(slot.original));
    out.set("sets", setsValue(slot, view, withPatterns));
    return out;
}

}  // namespace

json::Value patternsToJson(const model::PatternSet& patterns) { return patternListText(patterns, true); }

namespace {

json::Value sessionValueOf(const ProjectDocument& document, bool withPatterns) {
    const ProjectDocument::Music& music = document.music;
    const ProjectDocument::Editor& editor = document.editor;
    json::Value out = json::Value::object();
    out.set("v", 1.0);
    out.set("activeSlot", static_cast<double>(editor.activeSlot));
    out.set("bpm", json::jsonNumber(music.tempo));
    out.set("clockDiv", json::jsonNumber(music.clockDiv));
    out.set("keyRoot", static_cast<double>(music.keyRoot));
    out.set("keyScale", static_cast<double>(music.keyScale));
    out.set("editingSeq", json::jsonNumber(editor.editingSeq));
    out.set("selectedStep", json::jsonNumber(editor.selectedStep));
    // The session keeps the selection as two flat members, while the project file nests the same
    // pair as "selection" with "lo" and "hi".
    out.set("selLo", json::jsonNumber(editor.selectionLo));
    out.set("selHi", json::jsonNumber(editor.selectionHi));
    out.set("playing", jsonBool(false));  // an applied project never starts playing
    out.set("drumSync", jsonBool(editor.drumSync));
    json::Value gen = json::Value::object();
    gen.set("val", json::jsonNumber(editor.generatorValence));
    gen.set("en", json::jsonNumber(editor.generatorEnergy));
    out.set("gen", std::move(gen));
    // Starting from an empty array means a project without lanes still writes "lanes" as a list.
    json::Value lanes = ProjectDocument::emptyArray();
    for (const ProjectDocument::Lane& lane : music.lanes) lanes.push(projectLaneToJson(lane));
    out.set("lanes", std::move(lanes));
    json::Value slots = ProjectDocument::emptyArray();
    for (std::size_t n = 0; n < music.slots.size(); ++n) {
        // editor.view runs parallel to music.slots: entry n is the view of slot n, so it must hold
        // at least as many entries as there are slots.
        slots.push(slotValue(music.slots[n], editor.view[n], withPatterns));
    }
    out.set("slots", std::move(slots));
    return out;
}

}  // namespace

json::Value projectToSessionValue(const ProjectDocument& document) { return sessionValueOf(document, true); }

json::Value projectToSessionValueWithoutPatterns(const ProjectDocument& document) {
    return sessionValueOf(document, false);
}

}  // namespace lr8::files
