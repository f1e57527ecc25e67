/*
 * Cuts a name into views that point into the caller's text, which must outlive them.
 */
#include "tools/factory_sounds/name_text.h"

namespace lr8::tools {

std::vector<std::string_view> nameWords(std::string_view name) {
    std::vector<std::string_view> words;
    while (!name.empty()) {
        const std::size_t blank = name.find(' ');
        // Two blanks in a row yield an empty word.
        words.push_back(name.substr(0, blank));
        if (blank == std::string_view::npos) break;
        name.remove_prefix(blank + 1);
    }
    return words;
}

}  // namespace lr8::tools
