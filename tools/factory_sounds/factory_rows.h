#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The rows of the factory sound table: which names each category holds and how
// many of its rows each engine plays.
namespace lr8::tools {

struct Category {
    std::string_view name;  // "Bass", "Keys", "Lead", "Pad"
    std::vector<std::string> rowNames;  // table order, without the category
    // Rows per engine, in the order of synths::engineIds(): bobby, millie, brown.
    std::array<int, 3> engineRows;
};

// The four categories in table order.
const std::vector<Category>& factoryCategories();

}  // namespace lr8::tools
