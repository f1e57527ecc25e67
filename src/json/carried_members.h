#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lr8::json {

// The members of an object written without a tree (a part the parser carries
// as text), made what the tree would have held: a key given more than once
// keeps its first place and takes its last value. `text` ends with the
// object's members, comma-separated as the writer writes them, and `starts`
// holds where each member's key begins; the members are rewritten in place
// only when a key repeats.
void settleRepeatedKeys(std::string& text, const std::vector<std::size_t>& starts);

}  // namespace lr8::json
