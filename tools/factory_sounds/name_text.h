#pragma once

#include <string_view>
#include <vector>

namespace lr8::tools {

// The words of a preset name, split at blanks.
std::vector<std::string_view> nameWords(std::string_view name);

}  // namespace lr8::tools
