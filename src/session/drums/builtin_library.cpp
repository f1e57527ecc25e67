#include "session/drums/builtin_library.h"

#include <map>
#include <mutex>

#include "resources/embedded_file.h"

namespace lr8::app {
namespace {

// The built-in libraries by name, and the data file that holds each.
struct LibraryFile {
    std::string_view name;
    std::string_view path;
};
constexpr LibraryFile kLibraries[] = {
    {"drum_beats", "drums/drum_beats.json"},
    {"drum_kits", "drums/drum_kits.json"},
};

// Parsed libraries by name. std::map never moves its values, which is what lets
// callers keep references while other names are added.
struct LibraryCache {
    std::mutex mutex;
    std::map<std::string, json::Value, std::less<>> values;
};

LibraryCache& cache() {
    static LibraryCache instance;  // created once, thread-safely, on first use
    return instance;
}

}  // namespace

std::string builtinLibraryText(const char* name) {
    for (const LibraryFile& library : kLibraries) {
        if (library.name == name) return std::string(resources::embeddedFile(library.path));
    }
    return {};
}

const json::Value& loadBuiltinLibrary(const char* name) {
    LibraryCache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto found = c.values.find(std::string_view(name));
    if (found != c.values.end()) {
        return found->second;
    }
    json::Value parsed;
    json::parseJson(builtinLibraryText(name), parsed);
    return c.values.emplace(name, std::move(parsed)).first->second;
}

const json::Value& builtinDrumBeats() { return loadBuiltinLibrary("drum_beats"); }

const json::Value& builtinDrumKits() { return loadBuiltinLibrary("drum_kits"); }

}  // namespace lr8::app
