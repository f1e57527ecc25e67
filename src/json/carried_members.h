#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lr8::json {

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

// How the objects of one carried part that repeat a key are written: each
// object's members as the tree keeps them (a name given more than once keeps
// its first place and takes its last value), and where the object ends. One
// flat record for the whole part, its places counted from the part's start,
// so an object costs some 16 bytes and 8 a member it keeps, however many
// objects repeat a key; objects that do not repeat one cost nothing.
class SettledObjects {
public:
    // The check pass begins a part starting at `start`, of at most `size`
    // bytes; false when its places do not fit the record's counts (a part
    // past 4 GiB, which no reader takes).
    bool begin(const char* start, std::size_t size);
    void clear();

    // The check pass, at the end of each object: records how the marked
    // object, from `open` to `end`, settles when a name repeats in it.
    void settle(const MemberMarks& marks, const char* open, const char* end);

    // After the check pass: ready to be looked up in the order the write
    // pass meets them.
    void finish();

    // The write pass: how the object beginning at `open` settles, or nothing
    // when no name repeats in it.
    struct Object {
        const std::uint32_t* members = nullptr;  // key, value, key, value, ...: places
        std::size_t count = 0;                   // members kept
        const char* end = nullptr;
        const char* key(std::size_t i) const { return base + members[2 * i]; }
        const char* value(std::size_t i) const { return base + members[2 * i + 1]; }
        const char* base = nullptr;
    };
    bool find(const char* open, Object& object);

private:
    struct Entry {
        std::uint32_t open;
        std::uint32_t end;
        std::uint32_t firstMember;  // into places_, two places a member
        std::uint32_t count;
    };
    std::uint32_t place(const char* at) const { return static_cast<std::uint32_t>(at - start_); }

    const char* start_ = nullptr;
    std::vector<Entry> entries_;        // by where the object begins, once finished
    std::vector<std::uint32_t> places_;  // each kept member's key and value
    std::size_t next_ = 0;               // the entry the write pass most likely meets next
    // The settling of one object, kept between objects.
    std::vector<std::size_t> order_;
    std::vector<std::size_t> taken_;
};

}  // namespace lr8::json
