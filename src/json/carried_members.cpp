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
    entries_ = {};
    places_ = {};
    next_ = 0;
}

void SettledObjects::settle(const MemberMarks& marks, const char* open, const char* end) {
    const std::vector<std::string_view>& names = marks.names;
    const std::size_t n = names.size();
    // For each member, the member whose value it takes, or kDropped for a
    // later one of a name; empty while no name repeats.
    taken_.clear();
    auto repeat = [&](std::size_t first, std::size_t later) {
        if (taken_.empty()) {
            taken_.resize(n);
            std::iota(taken_.begin(), taken_.end(), std::size_t{0});
        }
        taken_[first] = later;
        taken_[later] = kDropped;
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
    const auto first = static_cast<std::uint32_t>(places_.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        if (taken_[i] == kDropped) continue;
        places_.push_back(place(marks.keys[i]));
        places_.push_back(place(marks.values[taken_[i]]));
    }
    const auto count = static_cast<std::uint32_t>(places_.size() / 2 - first);
    entries_.push_back({place(open), place(end), first, count});
}

void SettledObjects::finish() {
    // An object ends after the objects inside it: the check pass records an
    // outer one after its inner ones, the write pass meets it before them.
    const auto byOpen = [](const Entry& a, const Entry& b) { return a.open < b.open; };
    if (!std::is_sorted(entries_.begin(), entries_.end(), byOpen)) std::sort(entries_.begin(), entries_.end(), byOpen);
    next_ = 0;
}

bool SettledObjects::find(const char* open, Object& object) {
    const std::uint32_t at = place(open);
    // The write pass meets the objects in their order but where a repeated
    // key takes a later value: the next one first, else a search.
    if (next_ >= entries_.size() || entries_[next_].open != at) {
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), at,
                                            [](const Entry& e, std::uint32_t place) { return e.open < place; });
        if (found == entries_.end() || found->open != at) return false;
        next_ = static_cast<std::size_t>(found - entries_.begin());
    }
    const Entry& entry = entries_[next_++];
    object.base = start_;
    object.members = places_.data() + 2 * std::size_t{entry.firstMember};
    object.count = entry.count;
    object.end = start_ + entry.end;
    return true;
}

}  // namespace lr8::json
