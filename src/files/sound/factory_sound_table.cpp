#include "files/sound/factory_sound_table.h"

#include <string_view>

#include "resources/embedded_file.h"

namespace lr8::files {

namespace {

// The row names of the table, one a line in table order; each row's preset
// text is the data file named after the row.
std::vector<std::string> readRowNames() {
    std::vector<std::string> names;
    std::string_view rows = resources::embeddedFile("sounds/rows.txt");
    while (!rows.empty()) {
        const std::size_t end = rows.find('\n');
        names.emplace_back(rows.substr(0, end));
        if (end == std::string_view::npos) break;
        rows.remove_prefix(end + 1);
    }
    return names;
}

}  // namespace

const std::vector<std::string>& factorySoundNames() {
    static const std::vector<std::string> names = readRowNames();
    return names;
}

std::string factorySoundText(const std::string& name) {
    // Only row names are looked up, so no other data file can pass for a row.
    for (const std::string& row : factorySoundNames()) {
        if (row == name) return std::string(resources::embeddedFile("sounds/" + name + ".json"));
    }
    return {};
}

}  // namespace lr8::files
