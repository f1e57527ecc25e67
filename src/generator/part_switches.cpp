/*
 * Answers which parts are switched on and turns a ladder level plus one random draw into a style
 * word.
 */
#include "generator/part_switches.h"

#include <cmath>

#include "json/lr8_assert.h"
#include "model/kinds.h"

namespace lr8::app {

bool partSwitchOn(const PartSwitches& switches, const std::string& role) {
    const auto found = switches.find(role);
    return found != switches.end() && found->second;
}

bool anyPartSwitchOn(const std::shared_ptr<GenState>& gen, const std::shared_ptr<IdeaSnapshot>& idea) {
    // The null tests come first because the bar count and the switches are read through these
    // pointers.
    if (!gen || !idea || idea->barCount < 1) return false;
    for (const char* role : model::kRoleWords) {
        if (partSwitchOn(gen->parts, role)) return true;
    }
    return false;
}

std::string pickStyle(int level, const chaos::Generator& random, const std::vector<std::string>& words,
                      int offset) {
    LR8_ASSERT(!words.empty());
    // Level 3, offset 1 and a draw of 0.7 give 1 + 3 + 1 = 5, which is word 1 of four. The sum
    // must not be negative, since fmod keeps the sign and the result becomes an index.
    const double index = std::floor(2 * random()) + level + offset;
    return words[static_cast<std::size_t>(std::fmod(index, static_cast<double>(words.size())))];
}

std::string partLabel(const std::string& role) {
    if (role == model::kRoleBass) return "Bass";
    if (role == model::kRoleChords) return "Chords";
    if (role == model::kRoleMelody) return "Melody";
    if (role == model::kRolePad) return "Pad";
    if (role == model::kRolePerc) return "Perc";
    return "Drums";
}

}  // namespace lr8::app
