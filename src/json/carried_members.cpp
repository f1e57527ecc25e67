#include "json/carried_members.h"

#include <algorithm>
#include <numeric>

namespace lr8::json {
namespace {

// Below this many members every pair is compared; above, the names are sorted.
constexpr std::size_t kSortFrom = 16;
constexpr std::size_t kDropped = static_cast<std::size_t>(-1);

}  // namespace

std::vector<SettledMember> settleRepeatedNames(const std::vector<std::string_view>& names) {
    const std::size_t n = names.size();
    // For each member, the member whose value it takes, or kDropped for a
    // later one of a name; empty while no name repeats.
    std::vector<std::size_t> taken;
    auto repeat = [&](std::size_t first, std::size_t later) {
        if (taken.empty()) {
            taken.resize(n);
            std::iota(taken.begin(), taken.end(), std::size_t{0});
        }
        taken[first] = later;
        taken[later] = kDropped;
    };
    if (n < kSortFrom) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!taken.empty() && taken[i] == kDropped) continue;
            for (std::size_t j = i + 1; j < n; ++j) {
                if (names[i] == names[j]) repeat(i, j);
            }
        }
    } else {
        // Sorted by name, the members of one name stand together in their order.
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return names[a] != names[b] ? names[a] < names[b] : a < b; });
        for (std::size_t k = 0; k < n;) {
            std::size_t next = k + 1;
            while (next < n && names[order[k]] == names[order[next]]) repeat(order[k], order[next++]);
            k = next;
        }
    }
    std::vector<SettledMember> settled;
    if (taken.empty()) return settled;
    for (std::size_t i = 0; i < n; ++i) {
        if (taken[i] != kDropped) settled.push_back({i, taken[i]});
    }
    return settled;
}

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

bool settleObject(const MemberMarks& marks, const char* end, SettledObject& settled) {
    const std::vector<SettledMember> kept = settleRepeatedNames(marks.names);
    if (kept.empty()) return false;
    settled.members.clear();
    settled.members.reserve(kept.size());
    for (const SettledMember& member : kept)
        settled.members.emplace_back(marks.keys[member.name], marks.values[member.value]);
    settled.end = end;
    return true;
}

}  // namespace lr8::json
