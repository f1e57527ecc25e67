/*
 * Turns the music of a ProjectDocument into JSON and back. Writing walks from the music down to
 * slots and patterns, flattening each pattern to text as soon as it is built. Reading takes the
 * same path over defaults: parts that cannot be used give way to default values, often with a
 * warning in the LoadReport, and nothing here refuses the project. One PatternReading passes
 * through all the slots, so the patterns of a project draw on one budget and what their note lists
 * left out gathers in one list. The shape of music.slots must have been checked before reading
 * starts.
 */
#include "files/project/project_music.h"

#include <utility>

#include "files/project/project_drums.h"
#include "files/project/project_fields.h"
#include "files/sound/sound_preset.h"
#include "model/kinds.h"
#include "model/storage/pattern_json.h"

namespace lr8::files {

namespace {

constexpr int kPatterns = 16;
// The index is shared with kSetFields and is also the set number recorded with left-out notes, so
// the two arrays must keep the same order. The reader in project_reader.cpp names the same three
// lists when it asks the parser to keep patterns as text.
constexpr const char* kSetNames[] = {"original", "captured", model::kBuildListMember};

// Pointers to members, so that one loop can write or read the three sets of a slot.
model::PatternSet ProjectDocument::Slot::*const kSetFields[] = {
    &ProjectDocument::Slot::original, &ProjectDocument::Slot::captured, &ProjectDocument::Slot::build};

// Goes by the presence of the four keys alone; their values are not looked at.
bool isNote(const json::Value& object) {
    return object.find("s") && object.find("l") && object.find("p") && object.find("v");
}

json::Value formToJson(const ProjectDocument::Form& form) {
    json::Value out = json::Value::object();
    out.set("segments", segmentsToJson(form.segments));
    out.set("renderSig", renderSigToJson(form.renderSig));
    out.set("from16", jsonBool(form.from16));
    return out;
}

json::Value pairObject(const char* a, json::Value x, const char* b, json::Value y) {
    json::Value out = json::Value::object();
    out.set(a, std::move(x));
    out.set(b, std::move(y));
    return out;
}

// Each of the two pattern numbers rounded and limited to 1..16, in order.
void readLoop(const json::Value& music, ProjectDocument::Music& out, LoadReport& report) {
    const json::Value* loop = music.find("loop");
    // A loop that is missing or no object adds no warning; the two ends stay as out brought them,
    // and the limiting below is skipped as well.
    if (loop == nullptr || loop->kind != json::Value::Object) return;
    readNumber(report, *loop, "from", out.loopFrom, "music.loop");
    readNumber(report, *loop, "to", out.loopTo, "music.loop");
    // Ends read as 20 and 0 become 16 and 1 here, and the swap after the loop makes them 1 and 16.
    for (double* end : {&out.loopFrom, &out.loopTo}) {
        double x = roundToInt32(*end);
        *end = x > kPatterns ? kPatterns : x < 1 ? 1 : x;
    }
    if (out.loopTo < out.loopFrom) std::swap(out.loopFrom, out.loopTo);
}

void readLanes(const json::Value& music, ProjectDocument::Music& out, LoadReport& report) {
    // Emptied before anything is checked, so a project without automation ends with no lanes
    // rather than with those out came with.
    out.lanes.clear();
    const json::Value* automation = readObject(report, music, "automation", "music");
    if (automation == nullptr) return;
    const json::Value* lanes = readList(report, *automation, "lanes", "music.automation");
    if (lanes == nullptr) return;
    // Lanes keep the order of the file, and two with the same id both stay.
    for (const json::Value& element : lanes->items) {
        const json::Value* id = element.find("id");
        if (id == nullptr || id->kind != json::Value::String) {
            report.addWarning("music.automation: a lane without an id, left out");
            continue;
        }
        // These are the values for members the element lacks: step mode, no color, hue 0.
        ProjectDocument::Lane lane{"", model::kLaneStep, "", 0};
        readText(report, element, "id", lane.id, "lane");
        readText(report, element, "mode", lane.mode, "lane");
        readText(report, element, "color", lane.color, "lane");
        readNumber(report, element, "hue", lane.hue, "lane");
        out.lanes.push_back(std::move(lane));
    }
}

// A sound block is taken only when the preset reader accepts it.
void readSlotSound(const json::Value& slot, ProjectDocument::Slot& out, LoadReport& report, const std::string& path) {
    const json::Value* sound = slot.find("sound");
    // Passed over without a warning; the default sound that projectSlotFromJson has already copied
    // into out stays.
    if (sound == nullptr || sound->kind != json::Value::Object || sound->find("format") == nullptr) return;
    // The preset reader takes text, so the block is written out and read into a sound that serves
    // only as the test. What is kept is the JSON block itself, whole, and not the sound read from
    // it.
    Sound scratch;
    std::string error;
    if (readSoundPreset(json::stringifyJson(*sound, 0), scratch, &error)) {
        out.sound = *sound;
    } else {
        report.addWarning(path + ".sound: " + error + ", the role's first sound used");
    }
}

void readForm(const json::Value& sets, ProjectDocument::Form& form, LoadReport& report, const std::string& setsPath) {
    const json::Value* object = readObject(report, sets, "form", setsPath);
    if (object == nullptr) return;
    const std::string path = setsPath + ".form";
    // The list is taken whole, without a look at its elements.
    if (const json::Value* segments = readList(report, *object, "segments", path)) form.segments = *segments;
    if (const json::Value* signatures = readList(report, *object, "renderSig", path)) {
        // Signatures are replaced by position. A list of three strings sets entries 0 to 2 and
        // leaves 3 to 15 as they were; an element that is no string leaves its own entry alone,
        // and elements past the sixteenth are ignored.
        for (std::size_t i = 0; i < signatures->items.size() && i < form.renderSig.size(); ++i) {
            const json::Value& signature = signatures->items[i];
            if (signature.kind == json::Value::String) form.renderSig[i] = signature.text;
        }
    }
    readBool(report, *object, "from16", form.from16, path);
}

}  // namespace

json::Value projectLaneToJson(const ProjectDocument::Lane& lane) {
    json::Value out = json::Value::object();
    out.set("id", jsonString(lane.id));
    out.set("mode", jsonString(lane.mode));
    out.set("hue", json::jsonNumber(lane.hue));
    out.set("color", jsonString(lane.color));
    return out;
}

void setSlotBlocks(json::Value& out, const ProjectDocument::Slot& slot) {
    const std::pair<const char*, const json::Value*> blocks[] = {
        {"sound", &slot.sound}, {"voice", &slot.voice}, {"chip", &slot.chip}, {"reverb", &slot.reverb}};
    // A block that holds no object is left out rather than written as null, so projectSlotFromJson
    // finds no member and keeps its default.
    for (const auto& [key, block] : blocks) {
        if (block->kind == json::Value::Object) out.set(key, *block);
    }
}

json::Value renderSigToJson(const std::array<std::string, 16>& signatures) {
    json::Value out = ProjectDocument::emptyArray();
    for (const std::string& signature : signatures) out.push(jsonString(signature));
    return out;
}

json::Value segmentsToJson(const json::Value& segments) {
    return segments.kind == json::Value::Array ? segments : ProjectDocument::emptyArray();
}

void stripNoteMarks(json::Value& value) {
    // A part kept as its text (a note list) is read, stripped and kept again,
    // when it holds a mark at all.
    if (value.kind == json::Value::Raw) {
        // A hit may be false, such as "rec" standing as a value or as a key of an object that is
        // no note. The parse below then settles it, and no member is removed.
        if (value.text.find("\"rec\"") == std::string::npos && value.text.find("\"_fresh\"") == std::string::npos)
            return;
        json::Value parsed;
        // Text that does not parse is left exactly as it was.
        if (!json::parseJson(value.text, parsed)) return;
        stripNoteMarks(parsed);
        // The kind stays Raw; only the text is replaced.
        value.text = json::stringifyJson(parsed, 0);
        return;
    }
    if (value.kind == json::Value::Array) {
        for (json::Value& item : value.items) stripNoteMarks(item);
        return;
    }
    if (value.kind != json::Value::Object) return;
    if (isNote(value)) {
        std::erase_if(value.members, [](const json::Member& m) { return m.key == "rec" || m.key == "_fresh"; });
    }
    // Notes are walked too, after losing their marks, so an object nested inside one is held to
    // the same rule.
    for (json::Member& member : value.members) stripNoteMarks(member.value);
}

json::Value patternListText(const model::PatternSet& patterns, bool noteMarks) {
    json::Value out = ProjectDocument::emptyArray();
    out.items.reserve(patterns.size());
    for (const model::PatternPtr& pattern : patterns) {
        if (!pattern) {
            // The null keeps the place. Patterns are known by their position in the list, so
            // skipping an empty entry would shift the ones after it.
            out.push(json::Value());
            continue;
        }
        // Each pattern is kept as its text: the tree of one pattern at a
        // time, not of all of them, is what a large document costs to write,
        // and its note lists (most of it) are freed as they are written.
        json::Value object = model::patternToJson(*pattern, false);
        // Done before the object is flattened; on the finished text the same call would have to
        // parse the whole pattern again.
        if (!noteMarks) stripNoteMarks(object);
        json::Value text;
        text.kind = json::Value::Raw;
        text.text = json::stringifyJson(std::move(object), 0);
        out.push(std::move(text));
    }
    return out;
}

json::Value patternListToJson(const model::PatternSet& patterns) { return patternListText(patterns, false); }

// The slot's fields are spread over two nested objects: level and switches go under "mix", while
// playing and recLock go under "sets" beside the pattern lists. projectSlotFromJson looks for them
// in the same places, so a field moved here must move there too.
json::Value projectSlotToJson(const ProjectDocument::Slot& slot) {
    json::Value out = json::Value::object();
    out.set("role", jsonString(slot.role));
    setSlotBlocks(out, slot);
    json::Value mix = json::Value::object();
    mix.set("vol", json::jsonNumber(slot.vol));
    mix.set("mute", jsonBool(slot.mute));
    mix.set("solo", jsonBool(slot.solo));
    mix.set("off", jsonBool(slot.off));
    mix.set("single", jsonBool(slot.single));
    out.set("mix", std::move(mix));
    json::Value sets = json::Value::object();
    for (int i = 0; i < 3; ++i) sets.set(kSetNames[i], patternListToJson(slot.*kSetFields[i]));
    sets.set("form", formToJson(slot.form));
    sets.set("playing", jsonString(slot.playing));
    sets.set("recLock", jsonBool(slot.recLock));
    out.set("sets", std::move(sets));
    return out;
}

json::Value projectMusicToJson(const ProjectDocument::Music& music) {
    json::Value out = json::Value::object();
    out.set("tempo", json::jsonNumber(music.tempo));
    out.set("clockDiv", json::jsonNumber(music.clockDiv));
    out.set("chain", jsonBool(music.chain));
    out.set("loop", pairObject("from", json::jsonNumber(music.loopFrom), "to", json::jsonNumber(music.loopTo)));
    // Root and scale are integers in the document and are widened to double for the JSON number.
    out.set("key",
            pairObject("root", static_cast<double>(music.keyRoot), "scale", static_cast<double>(music.keyScale)));
    json::Value mix = json::Value::object();
    mix.set("master", json::jsonNumber(music.master));
    out.set("mix", std::move(mix));
    json::Value slots = ProjectDocument::emptyArray();
    // A slot is written without a number of its own; its place in the array is what identifies it
    // when read back.
    for (const ProjectDocument::Slot& slot : music.slots) slots.push(projectSlotToJson(slot));
    out.set("slots", std::move(slots));
    out.set("drums", projectDrumsToJson(music.drums));
    json::Value lanes = ProjectDocument::emptyArray();
    for (const ProjectDocument::Lane& lane : music.lanes) lanes.push(projectLaneToJson(lane));
    json::Value automation = json::Value::object();
    automation.set("lanes", std::move(lanes));
    out.set("automation", std::move(automation));
    // The block is carried, not interpreted. When it is no object an empty one is written, so the
    // member is present in either case.
    out.set("random", json::isObject(*music.random) ? *music.random : json::Value::object());
    return out;
}

model::PatternSet patternListFromJson(const json::Value* list, const model::PatternSet& defaults, LoadReport& report,
                                      const std::string& path, PatternReading& reading, int slotNumber,
                                      std::size_t set) {
    model::PatternSet out;
    out.reserve(kPatterns);
    for (int i = 0; i < kPatterns; ++i) {
        // A null list skips this block for all sixteen positions, which then take the defaults
        // without a warning.
        if (list != nullptr && static_cast<std::size_t>(i) < list->items.size()) {
            // Each position is read into a new pattern, so whatever a failed read left in it is
            // dropped with it and cannot end up in the set.
            model::PatternPtr pattern = model::makePattern(i);
            const bool read = model::patternFromJson(list->items[i], *pattern, reading.notes);
            // Asked for after each pattern, whether it was read or not, so that the counts are
            // recorded under the right pattern number.
            const model::NotesLeftOut leftOut = reading.notes.takeLeftOut();
            if (leftOut.total() > 0) {
                // Slot and pattern count from 1 but the set from 0: the third pattern of slot 2's
                // captured list is recorded as 2, 1, 3.
                reading.notesLeftOut.push_back({slotNumber, set, static_cast<std::size_t>(i) + 1, leftOut});
            }
            if (read) {
                out.push_back(std::move(pattern));
                continue;
            }
        }
        // The defaults may be shorter than sixteen or hold empty entries; a new pattern fills
        // those places.
        const bool hasDefault = static_cast<std::size_t>(i) < defaults.size() && defaults[i];
        out.push_back(hasDefault ? model::clonePattern(*defaults[i]) : model::makePattern(i));
        if (list != nullptr) {
            report.addWarning(path + " pattern " + std::to_string(i + 1) + ": unreadable, default used");
        }
    }
    // A list of 14 gives three warnings: one each for patterns 15 and 16, and this one for the
    // count. With 20 elements the last four are never read, and only this warning tells of them.
    if (list != nullptr && list->items.size() != kPatterns) {
        report.addWarning(path + ": " + std::to_string(list->items.size()) + " patterns instead of 16");
    }
    return out;
}

void projectSlotFromJson(const json::Value& slot, const ProjectDocument::Slot& defaults, ProjectDocument::Slot& out,
                         LoadReport& report, int slotNumber, PatternReading& reading) {
    const std::string path = "music.slots[" + std::to_string(slotNumber) + "]";
    // The readers below only overwrite, so the copy must come first. The three pattern sets are
    // replaced further down even when "sets" is missing, which gives out patterns of its own.
    out = defaults;
    readText(report, slot, "role", out.role, path);
    readSlotSound(slot, out, report, path);
    // Unlike the sound, these three need only be objects to be taken whole. Anything else leaves
    // the default in place without a warning.
    for (auto [key, block] : {std::pair{"voice", &out.voice}, {"chip", &out.chip}, {"reverb", &out.reverb}}) {
        const json::Value* member = slot.find(key);
        if (member != nullptr && member->kind == json::Value::Object) *block = *member;
    }
    if (const json::Value* mix = readObject(report, slot, "mix", path)) {
        const std::string mixPath = path + ".mix";
        readNumber(report, *mix, "vol", out.vol, mixPath);
        readBool(report, *mix, "mute", out.mute, mixPath);
        readBool(report, *mix, "solo", out.solo, mixPath);
        readBool(report, *mix, "off", out.off, mixPath);
        readBool(report, *mix, "single", out.single, mixPath);
    }
    const json::Value* sets = readObject(report, slot, "sets", path);
    if (sets == nullptr) report.addWarning(path + ".sets: missing, default used");
    const std::string setsPath = path + ".sets";
    // Runs without "sets" too: the null list makes patternListFromJson clone the defaults, and the
    // single warning above stands for all of them.
    for (int i = 0; i < 3; ++i) {
        const json::Value* list = sets != nullptr ? readList(report, *sets, kSetNames[i], setsPath) : nullptr;
        out.*kSetFields[i] = patternListFromJson(list, defaults.*kSetFields[i], report, setsPath + "." + kSetNames[i],
                                                 reading, slotNumber, static_cast<std::size_t>(i));
    }
    if (sets == nullptr) return;
    readForm(*sets, out.form, report, setsPath);
    readText(report, *sets, "playing", out.playing, setsPath);
    // The text read has already replaced the default, so an unknown name falls back to ORIGINAL
    // and not to the set the defaults were playing.
    if (!model::isSetName(out.playing)) {
        report.addWarning(setsPath + ".playing: \"" + out.playing + "\" unknown, ORIGINAL used");
        out.playing = model::kSetOriginal;
    }
    readBool(report, *sets, "recLock", out.recLock, setsPath);
}

// The caller must pass out already holding the defaults, as readProject does. Tempo, clock
// division, chain, loop, key and master are read over what is there; the defaults argument itself
// serves only the slots and the drums.
void projectMusicFromJson(const json::Value& music, const ProjectDocument::Music& defaults, ProjectDocument::Music& out,
                          LoadReport& report, PatternReading& reading) {
    readNumber(report, music, "tempo", out.tempo, "music");
    readNumber(report, music, "clockDiv", out.clockDiv, "music");
    readBool(report, music, "chain", out.chain, "music");
    readLoop(music, out, report);
    if (const json::Value* key = readObject(report, music, "key", "music")) {
        readInt(report, *key, "root", out.keyRoot, "music.key");
        readInt(report, *key, "scale", out.keyScale, "music.key");
    }
    if (const json::Value* mix = readObject(report, music, "mix", "music")) {
        readNumber(report, *mix, "master", out.master, "music.mix");
    }
    // Neither the pointer nor the element count is checked, because refusal() in
    // project_reader.cpp turns away a project whose music.slots is not an array of four. Another
    // caller has to make sure of the same.
    const std::vector<json::Value>& slots = music.find("slots")->items;
    for (std::size_t n = 0; n < out.slots.size(); ++n) {
        const int slotNumber = static_cast<int>(n) + 1;
        if (slots[n].kind == json::Value::Object) {
            projectSlotFromJson(slots[n], defaults.slots[n], out.slots[n], report, slotNumber, reading);
        } else {
            out.slots[n] = defaults.slots[n];
            report.addWarning("music.slots[" + std::to_string(slotNumber) + "]: unreadable, default used");
        }
    }
    projectDrumsFromJson(readObject(report, music, "drums", "music"), defaults.drums, out.drums, report);
    readLanes(music, out, report);
    // Carried unread, as the text it will be written as (a Raw value).
    if (const json::Value* random = music.find("random"); random != nullptr && json::isObject(*random)) {
        out.random = *random;
    } else {
        // The result is dropped; the call is made only for what it may add to the report about a
        // block that was not taken.
        readObject(report, music, "random", "music");
    }
}

}  // namespace lr8::files
