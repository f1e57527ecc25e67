#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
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

// The members of one object of a part being carried, as the parser's check
// pass reads them: where each key and value begins, and each key's name, a
// view of the text or, for a key written with escapes, of its decoded bytes.
struct MemberMarks {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    std::vector<std::string_view> names;
    std::deque<std::string> decoded;

    void clear();
    // The key's token runs from keyStart to keyEnd, quotes included; `name`
    // is the key decoded.
    void add(const char* keyStart, const char* keyEnd, const char* value, const std::string& name);
};

// How a carried object that repeats a key is written: its members as the tree
// keeps them, each a key and the value it takes, and where the object ends.
struct SettledObject {
    std::vector<std::pair<const char*, const char*>> members;
    const char* end = nullptr;
};

// The marked object, ending at `end`, as it settles; false, with `settled`
// left alone, when no key repeats in it.
bool settleObject(const MemberMarks& marks, const char* end, SettledObject& settled);

}  // namespace lr8::json
