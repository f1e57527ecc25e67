#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace lr8::json {

struct Value;

// A streamed 64-bit hash: the caller feeds words, plain values and texts in a
// fixed order and reads the result, with nothing allocated on the way. A word
// at a time, as the fast hashes of hash tables go: rotate the state, mix the
// word in, multiply by an odd constant. Chance collisions aside, input that
// differs anywhere gives another result.
class Digest {
public:
    void word(std::uint64_t w) { hash_ = (std::rotl(hash_, 5) ^ w) * kMultiplier; }
    template <typename T>
    void plain(T value) {
        static_assert(sizeof value <= sizeof(std::uint64_t));
        std::uint64_t w = 0;
        std::memcpy(&w, &value, sizeof value);
        word(w);
    }
    // The length first, so that two strings side by side cannot read as one.
    void text(const std::string& s) {
        word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            word(w);
        }
        if (i < s.size()) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            word(w);
        }
    }
    // A JSON value's whole content: kinds, numbers to the bit, strings,
    // members' keys, all in order.
    void value(const Value& v);

    std::uint64_t result() const { return hash_; }

private:
    static constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash_ = 0;
};

}  // namespace lr8::json
