/*
 * Turns pad map JSON into a PadMap and keeps a built-in map for each engine id. A text is read
 * into a fresh map that reaches the caller only once the header fields have passed. The built-in
 * maps are all parsed at the first lookup and then shared, so later lookups only search the table.
 */
#include "files/pad_map_reader.h"

#include "files/pad_direction_json.h"
#include "resources/embedded_file.h"
#include "synths/synth_engine.h"

namespace lr8::files {

namespace {

bool refuse(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
}

}  // namespace

bool readPadMap(const std::string& text, PadMap& map, std::string* error) {
    json::Value root;
    std::string parseError;
    if (!json::parseJson(text, root, &parseError)) return refuse(error, "not JSON: " + parseError);
    if (root.kind != json::Value::Object) return refuse(error, "not JSON: ");

    const json::Value* format = root.find("format");
    if (format == nullptr || format->kind != json::Value::String ||
        format->text != "lyrane8.padmap") {
        return refuse(error, "not an Lyrane 8 pad map");
    }
    const json::Value* version = root.find("version");
    // A missing version is refused with the same reason as a number above 1.
    if (version == nullptr || (version->kind == json::Value::Number && version->number > 1)) {
        return refuse(error, "a pad map from a newer Lyrane");
    }
    const json::Value* engine = root.find("engine");
    if (engine == nullptr || engine->kind != json::Value::String) {
        return refuse(error, "engine: missing");
    }

    PadMap read;
    read.engine = engine->text;
    const json::Value* pads = root.find("pads");
    // A pad or direction the text lacks keeps what a new PadMap holds; it is no reason to refuse
    // the text.
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        const json::Value* padBlock = pads != nullptr ? pads->find(std::string(padNames[pad])) : nullptr;
        if (padBlock == nullptr || padBlock->kind != json::Value::Object) continue;
        for (int direction = 0; direction < 4; ++direction) {
            const json::Value* block = padBlock->find(std::string(padDirectionNames[direction]));
            if (block != nullptr) readPadDirection(*block, direction, read.pads[pad][direction]);
        }
    }
    map = std::move(read);
    return true;
}

std::string factoryPadMapText(const std::string& engineId) {
    // A slash would let the id name a file in a folder below padmaps or outside it.
    if (engineId.empty() || engineId.find('/') != std::string::npos) return {};
    return std::string(resources::embeddedFile("padmaps/" + engineId + ".json"));
}

const std::map<std::string, PadMap>& buildPadMaps() {
    static const std::map<std::string, PadMap> maps = [] {
        std::map<std::string, PadMap> built;
        for (const std::string& id : synths::engineIds()) {
            PadMap map;
            // A text that cannot be read leaves the map as constructed, so the engine still gets
            // an entry, with just its id set.
            if (!readPadMap(factoryPadMapText(id), map)) map.engine = id;
            built[id] = std::move(map);
        }
        return built;
    }();
    return maps;
}

const PadMap& padMapFor(const std::string& engineId) {
    // Static, because a reference is returned and an unknown id needs a map that outlives the
    // call.
    static const PadMap empty;
    const auto& maps = buildPadMaps();
    const auto found = maps.find(engineId);
    return found != maps.end() ? found->second : empty;
}

}  // namespace lr8::files
