#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lr8::json {

// One member of an object as its tree keeps it: the member whose name (and
// place) it has, and the member whose value it takes.
struct SettledMember {
    std::size_t name;
    std::size_t value;
};

// The members of an object as its tree keeps them, given their names in
// order: a name given more than once keeps its first place and takes its
// last value. Empty when no name repeats, so that a reader keeps the members
// as they stand. Linear but for a sort of the names of a large object.
std::vector<SettledMember> settleRepeatedNames(const std::vector<std::string_view>& names);

}  // namespace lr8::json
