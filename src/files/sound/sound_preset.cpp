/*
 * Turns sounds into preset text and back. Writing builds a JSON tree and prints it, and
 * soundToJson parses that print again. Reading first checks format, version, name and engine, each
 * of which can refuse the preset, then lets one helper per section fill a local sound, which
 * reaches the caller only at the end. readSoundValue prints its value and takes the same road, so
 * embedded blocks and files obey the same rules.
 */
#include "files/sound/sound_preset.h"

#include <algorithm>

#include "files/format_document.h"
#include "files/json_fields.h"
#include "files/sound/pad_direction_json.h"
#include "json/number_text.h"
#include "json/object_builder.h"
#include "model/storage/json_members.h"
#include "synths/synth_engine.h"

namespace lr8::files {

namespace {

// Must be at least the highest version soundPresetText writes, or the program would refuse its own
// presets.
constexpr int kNewestVersion = 2;
constexpr std::size_t kMaxMacros = 4;

// Writes every pad, centred ones too, as the two-element [x, y] array that readPads insists on.
json::Value padsToJson(const PadPositions& pads) {
    json::Value o = json::Value::object();
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        json::Value xy = model::jsonArray();
        xy.push(pads[pad].x);
        xy.push(pads[pad].y);
        o.set(std::string(padNames[pad]), std::move(xy));
    }
    return o;
}

json::Value overridesToJson(const PadOverrides& overrides) {
    json::Value o = json::Value::object();
    for (const auto& [key, entry] : overrides) {
        const auto [pad, direction] = key;
        // The key indexes the name tables below, so a pad or direction outside them is left out
        // before it can read past their end.
        if (pad < 0 || pad >= synths::kPadCount || direction < 0 || direction >= 4) continue;
        json::Value* padBlock = o.find(std::string(padNames[pad]));
        // The first override of a pad creates its block and later ones join it: keys {0, 0} and
        // {0, 2} give one "tone" block holding "right" and "up".
        if (padBlock == nullptr) padBlock = o.set(std::string(padNames[pad]), json::Value::object());
        padBlock->set(std::string(padDirectionNames[direction]),
                      padDirectionToJson(entry, direction));
    }
    return o;
}

json::Value macrosToJson(const std::vector<SoundMacro>& macros) {
    json::Value list = model::jsonArray();
    for (const SoundMacro& macro : macros) {
        json::Value targets = model::jsonArray();
        for (const MacroTarget& target : macro.targets) {
            json::Value t = json::Value::object();
            t.set("param", target.param);
            t.set("at0", target.at0);
            t.set("at1", target.at1);
            targets.push(std::move(t));
        }
        json::Value m = json::Value::object();
        m.set("name", macro.name);
        m.set("value", macro.value);
        m.set("targets", std::move(targets));
        list.push(std::move(m));
    }
    return list;
}

// The clamp covers the fallback as well, so whatever comes out lies in 0..1; an "at1" of 1.7 is
// read as 1.
double unitOf(const json::Value* value, double otherwise) {
    return std::clamp(numberOrBool(value, otherwise), 0.0, 1.0);
}

bool isMacroName(const std::string& name) {
    return std::find(macroNames.begin(), macroNames.end(), name) != macroNames.end();
}

void readTags(const json::Value& tags, Sound& sound) {
    if (tags.kind != json::Value::Array) return;
    for (const json::Value& tag : tags.items) {
        // Tags are stored as written, not passed through normalizeTag, which would drop words such
        // as "sub" or "brass" that fitsRole looks for.
        if (tag.kind == json::Value::String) sound.tags.push_back(tag.text);
    }
}

void readParams(const json::Value& params, Sound& sound) {
    if (params.kind != json::Value::Object) return;
    for (const json::Member& member : params.members) {
        // An entry of another kind leaves its id out of the map instead of storing 0. Ids are not
        // checked against the engine, and a value of 1.2 is kept as 1.
        if (member.value.kind == json::Value::Number) {
            sound.params[member.key] = std::clamp(member.value.number, 0.0, 1.0);
        }
    }
}

std::vector<MacroTarget> readMacroTargets(const json::Value* targets) {
    std::vector<MacroTarget> read;
    if (targets == nullptr || targets->kind != json::Value::Array) return read;
    for (const json::Value& item : targets->items) {
        const json::Value* param = item.find("param");
        if (param == nullptr || param->kind != json::Value::String) continue;
        read.push_back({param->text, unitOf(item.find("at0"), 0.0), unitOf(item.find("at1"), 0.0)});
    }
    return read;
}

void readMacros(const json::Value& macros, Sound& sound) {
    if (macros.kind != json::Value::Array) return;
    for (const json::Value& item : macros.items) {
        // The limit counts macros already kept, so an item dropped for a bad or repeated name does
        // not use up one of the four places.
        if (item.kind != json::Value::Object || sound.macros.size() >= kMaxMacros) continue;
        const json::Value* name = item.find("name");
        if (name == nullptr || name->kind != json::Value::String || !isMacroName(name->text)) continue;
        // The first macro of a name wins; a later one with the same name is dropped whole, its
        // targets included.
        const bool taken = std::any_of(sound.macros.begin(), sound.macros.end(),
                                       [&](const SoundMacro& m) { return m.name == name->text; });
        if (taken) continue;
        sound.macros.push_back(
            {name->text, unitOf(item.find("value"), 0.5), readMacroTargets(item.find("targets"))});
    }
}

void readPads(const json::Value& pads, Sound& sound) {
    sound.pads = {};
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        const json::Value* xy = pads.find(std::string(padNames[pad]));
        // A pad that is absent or not a pair stays at the centre set above, and the remaining pads
        // are still read.
        if (xy == nullptr || xy->kind != json::Value::Array || xy->items.size() != 2) continue;
        sound.pads[pad].x = std::clamp(numberOrBool(&xy->items[0], 0.0), -1.0, 1.0);
        sound.pads[pad].y = std::clamp(numberOrBool(&xy->items[1], 0.0), -1.0, 1.0);
    }
}

void readOverrides(const json::Value& overrides, Sound& sound) {
    sound.padOverrides.clear();
    forEachDirectionBlock(overrides, [&](int pad, int direction, const json::Value& block) {
        PadDirection entry;
        // A block that does not read adds no entry, so that direction has no override, while the
        // others are still taken.
        if (readPadDirection(block, direction, entry)) sound.padOverrides[{pad, direction}] = entry;
    });
}

bool knownEngine(const std::string& id) {
    const auto& ids = synths::engineIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string soundPresetText(const Sound& sound) {
    // One override is enough for version 2 even with all pads centred; "pads" is then written too,
    // with zeros.
    const bool padded = !synths::padsCentered(sound.pads) || !sound.padOverrides.empty();
    json::Value o = json::Value::object();
    o.set("format", "lyrane8.sound");
    o.set("version", padded ? 2.0 : 1.0);
    o.set("name", sound.name);
    o.set("engine", sound.engine);
    json::Value tags = model::jsonArray();
    for (const std::string& tag : sound.tags) tags.push(tag);
    o.set("tags", std::move(tags));
    json::Value params = json::Value::object();
    // The builder works on params itself, so every member has to be set before params is moved
    // into o.
    json::ObjectBuilder paramMembers(params);
    for (const auto& [id, value] : sound.params) paramMembers.set(id, value);
    o.set("params", std::move(params));
    o.set("macros", macrosToJson(sound.macros));
    if (padded) {
        o.set("pads", padsToJson(sound.pads));
        if (!sound.padOverrides.empty()) o.set("padOverrides", overridesToJson(sound.padOverrides));
    }
    return json::stringifyJson(o, 2) + "\n";
}

bool readSoundPreset(const std::string& text, Sound& sound, std::string* error) {
    json::Value root;
    if (!parseFormatDocument(text, "lyrane8.sound", "not an Lyrane 8 sound preset", root, error)) {
        return false;
    }
    const json::Value* version = root.find("version");
    if (versionTooNew(version, kNewestVersion)) {
        const double shown = version == nullptr ? 0.0 : version->number;
        return refuse(error, "a preset from a newer Lyrane (format version " +
                                 json::numberToString(shown) + ")");
    }

    // Filled apart from the caller's sound, so a refusal further down leaves that one untouched.
    // Sections absent from the text keep the defaults of Sound: centred pads, no macros, no
    // overrides.
    Sound read;
    const json::Value* name = root.find("name");
    if (name == nullptr || name->kind != json::Value::String) return refuse(error, "name: missing");
    read.name = name->text;
    const json::Value* engine = root.find("engine");
    if (engine == nullptr || engine->kind != json::Value::String) {
        return refuse(error, "engine: missing");
    }
    if (!knownEngine(engine->text)) return refuse(error, "engine: unknown \"" + engine->text + "\"");
    read.engine = engine->text;

    // From here on nothing refuses the preset: each section is optional, and bad entries are
    // dropped one by one inside the helpers.
    if (const json::Value* tags = root.find("tags")) readTags(*tags, read);
    if (const json::Value* params = root.find("params")) readParams(*params, read);
    if (const json::Value* macros = root.find("macros")) readMacros(*macros, read);
    if (const json::Value* pads = root.find("pads")) readPads(*pads, read);
    if (const json::Value* overrides = root.find("padOverrides")) readOverrides(*overrides, read);
    sound = std::move(read);
    return true;
}

bool readSoundValue(const json::Value& value, Sound& sound) {
    if (value.kind != json::Value::Object) return false;
    return readSoundPreset(json::stringifyJson(value, 0), sound);
}

json::Value soundToJson(const Sound& sound) {
    json::Value value;
    // Going through the text gives an embedded block the same members and version choice as a
    // preset file.
    json::parseJson(soundPresetText(sound), value);
    return value;
}

}  // namespace lr8::files
