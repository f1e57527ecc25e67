#pragma once

#include <string>
#include <vector>

// The factory sound presets built into the program, by row name
// ("Bass/Amber Bassline"; the part before the first "/" is the category).
namespace lr8::files {

// Row names in table order.
const std::vector<std::string>& factorySoundNames();

// The preset text of a row; empty for a name that is not in the table.
std::string factorySoundText(const std::string& name);

}  // namespace lr8::files
