#pragma once

#include <string>
#include <vector>

#include "generator/idea_analysis.h"
#include "generator/idea_snapshot.h"
#include "generator/role_words.h"
#include "model/pattern.h"

namespace lr8::test {

// An idea of `bars` bars of `length` steps with four parts of the given role
// words (empty words for silent, role-less slots) and no notes or drums.
inline app::IdeaSnapshot emptyIdea(int bars, double length = 16,
                                   std::vector<std::string> roles = {"bass", "chords", "melody", "pad"}) {
    app::IdeaSnapshot idea;
    idea.barCount = bars;
    idea.barLengths.fill(length);
    for (int s = 0; s < 4; ++s) {
        app::IdeaPart part;
        part.slot = s;
        part.roleWord = roles[s];
        idea.parts.push_back(part);
    }
    for (const char* role : app::kRoleWords) idea.roles[role] = app::RoleInfo{};
    return idea;
}

// Four parts named as the slots are by default (BASS, CHORDS, LEAD, PAD),
// each with sixteen fresh played patterns, nothing in their bars, no drums;
// completeIdea() fills in the rest.
inline app::IdeaSnapshot rawIdea(std::vector<std::string> names = {"BASS", "CHORDS", "LEAD", "PAD"}) {
    app::IdeaSnapshot idea;
    for (int s = 0; s < 4; ++s) {
        app::IdeaPart part;
        part.slot = s;
        part.roleName = names[s];
        part.played = model::makeDefaultPatterns();
        idea.parts.push_back(part);
    }
    return idea;
}

// A note with velocity 0.8.
inline app::IdeaNote ideaNote(double start, double length, double pitch) { return {start, length, pitch, 0.8}; }

// An analysis with one chord per bar (root and quality given per bar).
inline app::IdeaAnalysis chordAnalysis(double keyRoot, bool minor, const std::vector<app::ChordSpan>& bars) {
    app::IdeaAnalysis analysis;
    analysis.root = keyRoot;
    analysis.minor = minor;
    analysis.modeMinor = minor;
    for (const app::ChordSpan& chord : bars) analysis.chords.push_back({chord});
    analysis.kicks.resize(bars.size());
    analysis.backbeats.resize(bars.size());
    return analysis;
}

}  // namespace lr8::test
