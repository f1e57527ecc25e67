/*
 * Reads pad map texts and serves the built-in map of each engine. readPadMap checks the format,
 * the version and the engine name before it looks at any direction block. buildPadMaps runs each
 * engine's embedded text through that reader once, and padMapFor looks up the stored result.
 */
#include "files/sound/pad_map_reader.h"

#include "files/format_document.h"
#include "files/sound/pad_direction_json.h"
#include "resources/embedded_file.h"
#include "synths/synth_engine.h"

namespace lr8::files {

bool readPadMap(const std::string& text, PadMap& map, std::string* error) {
    json::Value root;
    if (!parseFormatDocument(text, "lyrane8.padmap", "not an Lyrane 8 pad map", root, error)) {
        return false;
    }
    if (versionTooNew(root.find("version"), 1)) return refuse(error, "a pad map from a newer Lyrane");
    const json::Value* engine = root.find("engine");
    if (engine == nullptr || engine->kind != json::Value::String) {
        return refuse(error, "engine: missing");
    }

    PadMap read;
    read.engine = engine->text;
    if (const json::Value* pads = root.find("pads")) {
        forEachDirectionBlock(*pads, [&](int pad, int direction, const json::Value& block) {
            // The result is ignored on purpose: a block that is not an object leaves its direction
            // empty and the rest of the map still loads.
            readPadDirection(block, direction, read.pads[pad][direction]);
        });
    }
    map = std::move(read);
    return true;
}

std::string factoryPadMapText(const std::string& engineId) {
    // The id becomes part of a resource name, so a slash, which could reach into another folder,
    // is turned away.
    if (engineId.empty() || engineId.find('/') != std::string::npos) return {};
    return std::string(resources::embeddedFile("padmaps/" + engineId + ".json"));
}

const std::map<std::string, PadMap>& buildPadMaps() {
    static const std::map<std::string, PadMap> maps = [] {
        std::map<std::string, PadMap> built;
        for (const std::string& id : synths::engineIds()) {
            PadMap map;
            // A failed read leaves map untouched, so the engine id is filled in by hand and the
            // entry still names its engine.
            if (!readPadMap(factoryPadMapText(id), map)) map.engine = id;
            built[id] = std::move(map);
        }
        return built;
    }();
    return maps;
}

const PadMap& padMapFor(const std::string& engineId) {
    // Static, so that the returned reference stays valid after the call.
    static const PadMap empty;
    const auto& maps = buildPadMaps();
    const auto found = maps.find(engineId);
    return found != maps.end() ? found->second : empty;
}

}  // namespace lr8::files
