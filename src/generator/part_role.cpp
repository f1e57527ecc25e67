#include "generator/part_role.h"

#include <cmath>
#include <utility>
#include <vector>

#include "json/ascii_case.h"
#include "json/ecma_math.h"
#include "model/kinds.h"

namespace lr8::app {
namespace {

// The role word a slot's role name stands for; empty for any other name.
std::string roleOfName(const std::string& name) {
    const std::string upper = json::toUpperCase(name);
    if (upper == "BASS") return model::kRoleBass;
    if (upper == "CHORDS" || upper == "KEYS") return model::kRoleChords;
    if (upper == "LEAD") return model::kRoleMelody;
    if (upper == "PAD") return model::kRolePad;
    return {};
}

// Onsets as start × 100 rounded half up (-0 as 0), with how many notes start
// there. A NaN onset is one onset of its own, as a text key would make it.
class OnsetCounts {
public:
    void add(double start) {
        const double key = json::mathRound(start * 100) + 0.0;
        for (auto& [onset, notes] : counts_) {
            if (onset == key || (std::isnan(onset) && std::isnan(key))) {
                ++notes;
                return;
            }
        }
        counts_.emplace_back(key, 1);
    }
    double distinct() const { return static_cast<double>(counts_.size()); }
    double shared() const {
        double n = 0;
        for (const auto& entry : counts_) n += entry.second > 1 ? 1 : 0;
        return n;
    }

private:
    std::vector<std::pair<double, int>> counts_;
};

}  // namespace

std::string partRole(const IdeaPart& part) {
    std::string named = roleOfName(part.roleName);
    if (!named.empty()) return named;

    OnsetCounts onsets;
    double pitchSum = 0;
    double lengthSum = 0;
    double count = 0;
    for (const IdeaNotes& bar : part.bars) {
        for (const IdeaNote& note : bar) {
            onsets.add(note.start);
            pitchSum += note.pitch;
            lengthSum += note.length;
            ++count;
        }
    }
    if (count == 0) return {};

    if (onsets.shared() / onsets.distinct() >= 0.3) return model::kRoleChords;
    if (pitchSum / count < 48) return model::kRoleBass;
    if (lengthSum / count >= 4) return model::kRolePad;
    return model::kRoleMelody;
}

}  // namespace lr8::app
