#include "json/carried_members.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace lr8::json {
namespace {

// Below this many members every pair is compared; above, the names are sorted.
constexpr std::size_t kSortFrom = 16;
constexpr std::size_t kDropped = std::numeric_limits<std::size_t>::max();

}  // namespace

void MemberMarks::clear() {
    keys.clear();
    values.clear();
    names.clear();
    decoded.clear();
}

void MemberMarks::add(const char* keyStart, const char* keyEnd, const char* value, const std::string& name) {
    keys.push_back(keyStart);
    values.push_back(value);
    const std::string_view written(keyStart + 1, static_cast<std::size_t>(keyEnd - keyStart) - 2);
    if (written.find('\\') == std::string_view::npos) {
        names.push_back(written);
    } else {
        names.push_back(decoded.emplace_back(name));
    }
}

bool SettledObjects::begin(const char* start, std::size_t size) {
    clear();
    start_ = start;
    return size < std::numeric_limits<std::uint32_t>::max();
}

void SettledObjects::clear() {
    bytes_ = {};
    index_ = {};
    lastEnd_ = 0;
    lastOpen_ = 0;
    nested_ = false;
    nextAt_ = 0;
    nextRead_ = false;
    nextIndexed_ = 0;
}

void SettledObjects::put(std::uint32_t n) {
    for (; n >= 0x80; n >>= 7) bytes_.push_back(static_cast<std::uint8_t>(n | 0x80));
    bytes_.push_back(static_cast<std::uint8_t>(n));
}

namespace {

std::uint32_t get(const std::uint8_t*& at) {
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *at++;
        n |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) return n;
    }
}

}  // namespace

void SettledObjects::settle(const MemberMarks& marks, const char* open, const char* end) {
    const std::vector<std::string_view>& names = marks.names;
    const std::size_t n = names.size();
    // For each member, the member whose value it takes, or kDropped for a
    // later one of a name; empty while no name repeats.
    taken_.clear();
    std::size_t kept = n;
    auto repeat = [&](std::size_t first, std::size_t later) {
        if (taken_.empty()) {
            taken_.resize(n);
            std::iota(taken_.begin(), taken_.end(), std::size_t{0});
        }
        taken_[first] = later;
        taken_[later] = kDropped;
        --kept;
    };
    if (n < kSortFrom) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!taken_.empty() && taken_[i] == kDropped) continue;
            for (std::size_t j = i + 1; j < n; ++j) {
                if (names[i] == names[j]) repeat(i, j);
            }
        }
    } else {
        // Sorted by name, the members of one name stand together in their order.
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::sort(order_.begin(), order_.end(),
                  [&](std::size_t a, std::size_t b) { return names[a] != names[b] ? names[a] < names[b] : a < b; });
        for (std::size_t k = 0; k < n;) {
            std::size_t next = k + 1;
            while (next < n && names[order_[k]] == names[order_[next]]) repeat(order_[k], order_[next++]);
            k = next;
        }
    }
    if (taken_.empty()) return;
    // An object ends after the objects inside it, so it is recorded after
    // them though it opens before them.
    if (!bytes_.empty() && place(open) < lastOpen_) nested_ = true;
    put(place(end) - lastEnd_);
    put(place(end) - place(open));
    put(static_cast<std::uint32_t>(kept));
    const char* lastKey = open;
    for (std::size_t i = 0; i < n; ++i) {
        if (taken_[i] == kDropped) continue;
        put(place(marks.keys[i]) - place(lastKey));
        put(place(marks.values[taken_[i]]) - place(marks.keys[i]));
        lastKey = marks.keys[i];
    }
    lastEnd_ = place(end);
    lastOpen_ = place(open);
}

void SettledObjects::finish() {
    lastEnd_ = 0;
    if (nested_) {
        // The write pass meets an outer object before those inside it, and
        // where a repeated key takes a later value, that value's objects
        // before the ones it passes over.
        while (nextAt_ < bytes_.size()) {
            readNextOpen();
            index_.push_back({nextOpen_, static_cast<std::uint32_t>(nextAt_)});
            nextAt_ = past(read(nextAt_, nextOpen_));
        }
        std::sort(index_.begin(), index_.end(), [](const Indexed& a, const Indexed& b) { return a.open < b.open; });
    }
    nextAt_ = 0;
    nextRead_ = false;
    nextIndexed_ = 0;
}

void SettledObjects::readNextOpen() {
    const std::uint8_t* at = bytes_.data() + nextAt_;
    lastEnd_ += get(at);
    const std::uint8_t* length = at;
    nextOpen_ = lastEnd_ - get(length);
    nextAt_ = static_cast<std::size_t>(at - bytes_.data());
    nextRead_ = true;
}

SettledObjects::Object SettledObjects::read(std::size_t at, std::uint32_t open) const {
    Object object;
    object.at_ = bytes_.data() + at;
    object.end = start_ + open + get(object.at_);
    object.count = get(object.at_);
    object.key_ = start_ + open;
    return object;
}

std::size_t SettledObjects::past(const Object& object) const {
    const std::uint8_t* at = object.at_;
    for (std::size_t i = 0; i < 2 * object.count; ++i) get(at);
    return static_cast<std::size_t>(at - bytes_.data());
}

bool SettledObjects::find(const char* open, Object& object) {
    const std::uint32_t at = place(open);
    if (nested_) {
        // The next one first, else a search.
        if (nextIndexed_ >= index_.size() || index_[nextIndexed_].open != at) {
            const auto found = std::lower_bound(index_.begin(), index_.end(), at,
                                                [](const Indexed& e, std::uint32_t place) { return e.open < place; });
            if (found == index_.end() || found->open != at) return false;
            nextIndexed_ = static_cast<std::size_t>(found - index_.begin());
        }
        const Indexed& entry = index_[nextIndexed_++];
        object = read(entry.at, entry.open);
        return true;
    }
    // Straight through: the objects come in the order they open.
    while (nextRead_ || nextAt_ < bytes_.size()) {
        if (!nextRead_) readNextOpen();
        if (nextOpen_ > at) return false;
        const Object next = read(nextAt_, nextOpen_);
        nextAt_ = past(next);
        nextRead_ = false;
        if (nextOpen_ == at) {
            object = next;
            return true;
        }
    }
    return false;
}

void SettledObjects::Object::member(const char*& key, const char*& value) {
    key_ += get(at_);
    key = key_;
    value = key_ + get(at_);
}

}  // namespace lr8::json
