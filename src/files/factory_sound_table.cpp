#include "files/factory_sound_table.h"

namespace lr8::files {

// No factory presets are built in yet: the table is empty.
const std::vector<std::string>& factorySoundNames() {
    static const std::vector<std::string> names;
    return names;
}

std::string factorySoundText(const std::string&) { return {}; }

}  // namespace lr8::files
