/*
 * Builds the styles from two sources: the embedded table, whose sound names are looked up in a
 * sound list, and the JSON files of a user folder. The folder form of listStyles gathers both and
 * passes them to the other form, which merges them without touching any file. factoryStyles keeps
 * its first result for the rest of the run, whereas user styles are read again on each call.
 */
#include "files/style/style_list.h"

#include <algorithm>

#include "files/sound/sound_library.h"
#include "files/style/style_file.h"
#include "json/value.h"
#include "resources/embedded_file.h"

namespace lr8::files {

namespace {

std::string textOf(const json::Value& row, const char* key) {
    const json::Value* member = row.find(key);
    return member != nullptr && member->kind == json::Value::String ? member->text : std::string();
}

// The pointer leads into `library` and holds only while that vector is unchanged; the caller
// copies the sound at once.
const Sound* firstNamed(const std::vector<Sound>& library, const std::string& name) {
    const auto found = std::find_if(library.begin(), library.end(), [&](const Sound& s) { return s.name == name; });
    return found != library.end() ? &*found : nullptr;
}

}  // namespace

std::vector<Style> buildFactoryStyles(const std::vector<Sound>& library) {
    json::Value table;
    json::parseJson(std::string(resources::embeddedFile("styles/factory_styles.json")), table);
    std::vector<Style> styles;
    for (const json::Value& row : table.items) {
        Style style;
        style.name = textOf(row, "name");
        const json::Value* bpm = row.find("bpm");
        style.tempo = bpm != nullptr && bpm->kind == json::Value::Number ? bpm->number : 0.0;
        style.kit = textOf(row, "kit");
        style.beatStyle = textOf(row, "beatStyle");
        style.beatName = textOf(row, "beatName");
        const json::Value* sounds = row.find("sounds");
        // The index is the slot, so a name without a match leaves a gap and does not shift the
        // later sounds.
        for (std::size_t i = 0; sounds != nullptr && i < kStyleSlots && i < sounds->items.size(); ++i) {
            if (const Sound* sound = firstNamed(library, sounds->items[i].text)) {
                style.sounds[i] = *sound;
                style.hasSound[i] = true;
            }
        }
        styles.push_back(std::move(style));
    }
    return styles;
}

const std::vector<Style>& factoryStyles() {
    // The sounds are copied in at the first call, so later changes to the library do not show in
    // these styles.
    static const std::vector<Style> styles = buildFactoryStyles(SoundLibrary::instance().all());
    return styles;
}

std::optional<Style> findFactoryStyle(const std::string& name) {
    for (const Style& style : factoryStyles()) {
        if (style.name == name) return style;
    }
    return std::nullopt;
}

std::vector<Style> readUserStyles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error_code forms a missing folder does not throw: ec is set at construction and the
    // loop ends before its first pass.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory order is unspecified. Sorting makes it repeatable which of two user styles with
    // the same name replaces a factory row.
    std::sort(files.begin(), files.end());
    std::vector<Style> styles;
    for (const auto& file : files) {
        Style style;
        if (readStyleFile(file, style)) styles.push_back(std::move(style));
    }
    return styles;
}

std::vector<Style> listStyles(std::vector<Style> userStyles, const std::vector<Style>& factory) {
    std::vector<Style> list;
    for (const Style& row : factory) {
        const auto mine = std::find_if(userStyles.begin(), userStyles.end(),
                                       [&](const Style& s) { return s.name == row.name; });
        if (mine != userStyles.end()) {
            list.push_back(std::move(*mine));
            list.back().overridden = true;
            // Taken out so that it is not listed again at the end. Factory A, C with user A, A, B
            // gives the first user A, then C, the second A and B.
            userStyles.erase(mine);
        } else {
            list.push_back(row);
        }
        // Set for a replacing user style as well, since it stands in the factory row.
        list.back().factory = true;
    }
    for (Style& s : userStyles) list.push_back(std::move(s));
    return list;
}

std::vector<Style> listStyles(const std::filesystem::path& folder) {
    return listStyles(readUserStyles(folder), factoryStyles());
}

}  // namespace lr8::files
