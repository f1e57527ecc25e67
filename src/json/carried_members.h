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
// record for the whole part, a stream of small numbers in the order the
// check pass ends the objects: each place counted from the one before it,
// so `{"":0,"":0}` costs some 5 bytes; objects that do not repeat a name
// cost nothing. Where no such object lies inside another, the write pass
// meets them in that same order and reads the stream straight through;
// where one does, an index by where each object begins (8 bytes an object)
// finds them.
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
    class Object {
    public:
        std::size_t count = 0;  // members kept
        const char* end = nullptr;
        // The next kept member, in order: where its key and the value it takes begin.
        void member(const char*& key, const char*& value);

    private:
        friend class SettledObjects;
        const std::uint8_t* at_ = nullptr;
        const char* key_ = nullptr;  // the last key read, or the object's opening brace
    };
    bool find(const char* open, Object& object);

private:
    struct Indexed {
        std::uint32_t open;
        std::uint32_t at;  // into bytes_: the object's length
    };
    std::uint32_t place(const char* at) const { return static_cast<std::uint32_t>(at - start_); }
    void put(std::uint32_t n);
    // The object whose length is at `at` in the stream and which opens at
    // `open`; and where the stream goes on past its members.
    Object read(std::size_t at, std::uint32_t open) const;
    std::size_t past(const Object& object) const;
    // Steps the straight read past the next object's header.
    void readNextOpen();

    const char* start_ = nullptr;
    // Per object, by where it ends: how far past the last object's end it
    // ends, its length, the members kept, then per member its key past the
    // last key (or the opening brace) and its value past its key.
    std::vector<std::uint8_t> bytes_;
    std::uint32_t lastEnd_ = 0;
    std::uint32_t lastOpen_ = 0;
    bool nested_ = false;         // an object recorded lies inside another
    std::vector<Indexed> index_;  // nested only: by where each object opens
    // The write pass's straight read: where the next object's length is and
    // where that object opens, once read; the index's next entry where nested.
    std::size_t nextAt_ = 0;
    std::uint32_t nextOpen_ = 0;
    bool nextRead_ = false;
    std::size_t nextIndexed_ = 0;
    // The settling of one object, kept between objects.
    std::vector<std::size_t> order_;
    std::vector<std::size_t> taken_;
};

}  // namespace lr8::json
