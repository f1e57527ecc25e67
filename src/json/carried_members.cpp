#include "json/carried_members.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace lr8::json {
namespace {

// Below this many members every pair is compared; above, the keys are sorted.
constexpr std::size_t kSortFrom = 16;

class Members {
public:
    Members(const std::string& text, const std::vector<std::size_t>& starts) : text_(text), starts_(starts) {}

    std::size_t size() const { return starts_.size(); }
    std::size_t start(std::size_t i) const { return starts_[i]; }
    std::string_view text(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }

    // One past the closing quote of the key that begins member i.
    std::size_t keyEnd(std::size_t i) const {
        std::size_t p = starts_[i] + 1;
        while (text_[p] != '"') p += text_[p] == '\\' ? 2 : 1;
        return p + 1;
    }

    // The key as the writer wrote it: equal texts are equal keys.
    std::string_view key(std::size_t i) const { return text(starts_[i], keyEnd(i)); }

    std::string_view value(std::size_t i) const {
        const std::size_t from = keyEnd(i) + 1;                                     // past the ':'
        const std::size_t to = i + 1 < size() ? starts_[i + 1] - 1 : text_.size();  // before the ','
        return text(from, to);
    }

private:
    std::string_view text_;
    const std::vector<std::size_t>& starts_;
};

constexpr std::size_t kDropped = static_cast<std::size_t>(-1);

// For each member, the member whose value it takes, or kDropped for a later
// repeat of a key; empty when no key repeats.
std::vector<std::size_t> valueTaken(const Members& members) {
    const std::size_t n = members.size();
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
                if (members.key(i) == members.key(j)) repeat(i, j);
            }
        }
        return taken;
    }
    // Sorted by key, members of one key stand together in their order.
    std::vector<std::size_t> keyEnds(n);
    for (std::size_t i = 0; i < n; ++i) keyEnds[i] = members.keyEnd(i);
    const auto key = [&](std::size_t i) { return members.text(members.start(i), keyEnds[i]); };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    });
    for (std::size_t k = 0; k < n;) {
        std::size_t next = k + 1;
        while (next < n && key(order[k]) == key(order[next])) repeat(order[k], order[next++]);
        k = next;
    }
    return taken;
}

}  // namespace

void settleRepeatedKeys(std::string& text, const std::vector<std::size_t>& starts) {
    if (starts.size() < 2) return;
    const Members members(text, starts);
    const std::vector<std::size_t> taken = valueTaken(members);
    if (taken.empty()) return;
    std::string settled;
    settled.reserve(text.size() - starts.front());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (taken[i] == kDropped) continue;
        if (!settled.empty()) settled += ',';
        settled += members.key(i);
        settled += ':';
        settled += members.value(taken[i]);
    }
    text.replace(starts.front(), std::string::npos, settled);
}

}  // namespace lr8::json
