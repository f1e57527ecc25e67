/*
 * Writes counts as decimal digits and reads them back strictly.
 */
#include "model/storage/work_count.h"

#include <charconv>

namespace lr8::model {

std::string countText(std::uint64_t count) { return std::to_string(count); }

std::optional<std::uint64_t> countFrom(const std::string& text) {
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Parsing stops at the first other character: "12a" leaves `end` short and gives nothing, as
    // does a number too large.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return count;
}

}  // namespace lr8::model
