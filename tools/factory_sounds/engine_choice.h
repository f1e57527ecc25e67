#pragma once

#include <string>
#include <vector>

#include "tools/factory_sounds/factory_rows.h"

namespace lr8::tools {

// The engine of every row of the category, in row order, with exactly the
// category's number of rows per engine: each row goes to the engine whose
// character its name asks for most, as far as that engine has rows left.
std::vector<std::string> chooseEngines(const Category& category);

}  // namespace lr8::tools
