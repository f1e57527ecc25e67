/*
 * Works out how long an idea is and where each generator role lives in it. completeIdea runs the
 * helpers in a fixed order because later ones read what earlier ones wrote: role words, then the
 * bar count, then the role map, then the material marks. Slots index idea.parts directly, so a
 * part's slot number must equal its position in that list.
 */
#include "generator/idea_roles.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "generator/note_shaping.h"
#include "generator/part_role.h"
#include "model/kinds.h"

namespace lr8::app {
namespace {

const LaneIds kAllLanes = {"BD", "SD", "CH", "OH", "LT", "MT", "HT", "RS", "HC", "CY", "RD"};

bool hasNotesBelow(const IdeaPart& part, int bars) {
    for (int j = 0; j < bars && j < kIdeaBars; ++j) {
        if (!part.bars[j].empty()) return true;
    }
    return false;
}

// Searches from the last position back, so silent bars before the final sounding one still count:
// notes in positions 1 and 3 alone give 3.
int barCountOf(const IdeaSnapshot& idea) {
    for (int j = kIdeaBars - 1; j >= 0; --j) {
        const bool notes = std::any_of(idea.parts.begin(), idea.parts.end(),
                                       [j](const IdeaPart& part) { return !part.bars[j].empty(); });
        if (notes || laneHasHits(idea.drums, j, kAllLanes)) return j + 1;
    }
    return 0;
}

double barLengthOf(const IdeaSnapshot& idea, int j) {
    double length = 16;
    if (!idea.parts.empty() && j < static_cast<int>(idea.parts[0].played.size()) && idea.parts[0].played[j]) {
        length = idea.parts[0].played[j]->length;
    }
    // A length of 0 or NaN counts as unset and becomes a full bar; the clamp alone would turn 0
    // into 1.
    if (length == 0 || std::isnan(length)) length = 16;
    return clampRange(length, 1, 16);
}

void placeRoles(IdeaSnapshot& idea) {
    for (const char* role : model::kRoleWords) idea.roles[role] = RoleInfo{};
    for (const IdeaPart& part : idea.parts) {
        if (part.roleWord.empty()) continue;
        RoleInfo& info = idea.roles[part.roleWord];
        if (hasNotesBelow(part, std::max(idea.barCount, 1))) info.slots.push_back(part.slot);
        if (info.slot == -1) info.slot = part.slot;
    }
    // Gathered over all roles before any borrowing, so a slot that another role already names is
    // not taken, even when it is silent.
    std::set<int> used;
    for (const auto& [role, info] : idea.roles) {
        used.insert(info.slots.begin(), info.slots.end());
        if (info.slot >= 0) used.insert(info.slot);
    }
    // The order decides who gets a scarce silent slot: with one free, chords take it before
    // melody. A role that finds none keeps slot -1.
    for (const char* role : {model::kRoleChords, model::kRoleMelody, model::kRolePad, model::kRoleBass}) {
        RoleInfo& info = idea.roles[role];
        if (info.slot != -1) continue;
        for (const IdeaPart& part : idea.parts) {
            if (used.count(part.slot) || hasNotesBelow(part, kIdeaBars)) continue;
            info.slot = part.slot;
            used.insert(part.slot);
            break;
        }
    }
}

void markMaterial(RoleInfo& info, int k) {
    info.hasMaterial = true;
    if (info.firstBar == 0 || info.firstBar > k + 1) info.firstBar = k + 1;
    if (info.lastBar < k + 1) info.lastBar = k + 1;
}

void findMaterial(IdeaSnapshot& idea) {
    for (const char* role : model::kRoleWords) {
        RoleInfo& info = idea.roles[role];
        const bool drums = role == std::string(model::kRoleDrums);
        if (drums || role == std::string(model::kRolePerc)) {
            info.slot = 0;
            for (int k = 0; k < idea.barCount; ++k) {
                if (laneHasHits(idea.drums, k, drums ? kKitLanes : kPercLanes)) markMaterial(info, k);
            }
            continue;
        }
        for (int slot : info.slots) {
            for (int k = 0; k < idea.barCount; ++k) {
                if (!idea.parts[slot].bars[k].empty()) markMaterial(info, k);
            }
        }
    }
}

}  // namespace

void completeIdea(IdeaSnapshot& idea) {
    for (IdeaPart& part : idea.parts) part.roleWord = partRole(part);
    idea.barCount = barCountOf(idea);
    for (int j = 0; j < kIdeaBars; ++j) idea.barLengths[j] = barLengthOf(idea, j);
    // Must run before findMaterial, because it resets the role entries that findMaterial marks.
    placeRoles(idea);
    findMaterial(idea);
}

}  // namespace lr8::app
