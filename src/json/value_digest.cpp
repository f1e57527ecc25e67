#include "json/value_digest.h"

#include <bit>
#include <cstring>
#include <string>

namespace lr8::json {
namespace {

// A word at a time, as the fast hashes of hash tables go: rotate the state,
// mix the word in, multiply by an odd constant. Chance collisions aside, a
// value that differs anywhere gives another digest.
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

    void value(const Value& v) {
        plain(v.kind);
        switch (v.kind) {
            case Value::Bool: plain(v.boolean); break;
            case Value::Number: plain(v.number); break;
            case Value::String:
            case Value::Raw: text(v.text); break;
            case Value::Array:
                word(v.items.size());
                for (const Value& item : v.items) value(item);
                break;
            case Value::Object:
                word(v.members.size());
                for (const Member& m : v.members) {
                    text(m.key);
                    value(m.value);
                }
                break;
            default: break;
        }
    }

    std::uint64_t result() const { return hash_; }

private:
    static constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash_ = 0;
};

}  // namespace

std::uint64_t digestOf(const Value& value) {
    Digest digest;
    digest.value(value);
    return digest.result();
}

}  // namespace lr8::json
