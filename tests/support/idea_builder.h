#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "chaos/seeded_generator.h"
#include "generator/parts/drum_bar.h"
#include "generator/idea_analysis.h"
#include "generator/idea_roles.h"
#include "generator/idea_snapshot.h"
#include "generator/part_request.h"
#include "model/kinds.h"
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
    for (const char* role : model::kRoleWords) idea.roles[role] = app::RoleInfo{};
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

// What a part generator works from: an empty idea whose bars have the given
// lengths, each under one C major chord, and a seeded draw source.
struct PartFixture {
    app::IdeaSnapshot idea;
    app::IdeaAnalysis analysis;
    chaos::Generator random;

    PartFixture(const std::vector<double>& lengths, double seed)
        : idea(emptyIdea(static_cast<int>(lengths.size()))), random(chaos::makeMulberry32(seed)) {
        std::vector<app::ChordSpan> chords;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            idea.barLengths[k] = lengths[k];
            chords.push_back({0, lengths[k], 0, app::ChordQuality::maj});
        }
        analysis = chordAnalysis(0, false, chords);
    }
    app::PartRequest request(const std::string& style, app::GenMood mood, const app::PartBars* material,
                             double closeness) const {
        return {analysis, mood, idea, material, random, style, closeness};
    }
};

// A four-bar idea on all four slots (bass, chords, lead, pad) over
// I-vi-IV-V in C, with a backbeat and eighth hats: what GENERATE meets on a
// well-filled page.
inline app::IdeaSnapshot songIdea() {
    app::IdeaSnapshot idea = rawIdea();
    const double roots[] = {0, 9, 5, 7};
    for (app::IdeaPart& part : idea.parts) {
        for (int j = 0; j < 4; ++j) {
            const double root = roots[j];
            app::IdeaNotes& bar = part.bars[j];
            if (part.slot == 0) {
                for (double step : {0.0, 3.0, 8.0, 11.0}) bar.push_back({step, 2, 36 + root, 0.9});
            } else if (part.slot == 1) {
                for (double step : {0.0, 8.0}) {
                    for (double tone : {0.0, root == 0 || root == 5 || root == 7 ? 4.0 : 3.0, 7.0}) {
                        bar.push_back({step, 6, 60 + root + tone, 0.7});
                    }
                }
            } else if (part.slot == 2) {
                const double lines[2][6] = {{72, 74, 76, 79, 76, 74}, {71, 72, 74, 77, 74, 72}};
                for (int i = 0; i < 6; ++i) bar.push_back({i * 2.5, 2, lines[j % 2][i], 0.8});
            } else {
                for (double tone : {0.0, 7.0, 16.0}) bar.push_back({0, 16, 48 + root + tone, 0.5});
            }
        }
    }
    for (int j = 0; j < 4; ++j) {
        for (double step : {0.0, 8.0, 10.0}) app::setDrumHit(idea.drums[j], "BD", step, 1);
        for (double step : {4.0, 12.0}) app::setDrumHit(idea.drums[j], "SD", step, 0.9);
        for (double step = 0; step < 16; step += 2) app::setDrumHit(idea.drums[j], "CH", step, 0.6);
    }
    app::completeIdea(idea);
    return idea;
}

// A random but musical-enough idea from a seed: 1..4 bars of 16, 12, 8 or 6
// steps, each slot playing or silent, notes starting inside their bars (of
// any length), drums sometimes.
inline app::IdeaSnapshot randomIdea(double seed) {
    const chaos::Generator r = chaos::makeMulberry32(seed);
    const auto pick = [&r](int n) { return static_cast<int>(r() * n); };
    app::IdeaSnapshot idea = rawIdea();
    const int bars = 1 + pick(4);
    const double lengths[] = {16, 12, 8, 6};
    std::vector<int> barLength;
    for (int j = 0; j < bars; ++j) {
        barLength.push_back(static_cast<int>(lengths[pick(4)]));
        idea.parts[0].played[j]->length = barLength[j];
    }
    for (app::IdeaPart& part : idea.parts) {
        if (r() < 0.35) continue;
        const double low = 30 + 12 * part.slot;
        for (int j = 0; j < bars; ++j) {
            const int notes = pick(6);
            for (int i = 0; i < notes; ++i) {
                part.bars[j].push_back(
                    {pick(barLength[j]) + 0.5 * pick(2), 0.25 + pick(8), low + pick(24), 0.3 + 0.7 * r()});
            }
        }
    }
    if (r() < 0.6) {
        for (int j = 0; j < bars; ++j) {
            for (const char* lane : {"BD", "SD", "CH", "HC", "RS"}) {
                for (int s = 0; s < 16; ++s) {
                    if (r() < 0.2) app::setDrumHit(idea.drums[j], lane, s, 0.4 + 0.6 * r());
                }
            }
        }
    }
    app::completeIdea(idea);
    return idea;
}

// The generator's part switches with just the given roles on.
inline std::map<std::string, bool> switchesOn(std::initializer_list<const char*> roles) {
    std::map<std::string, bool> switches;
    for (const char* role : roles) switches[role] = true;
    return switches;
}

}  // namespace lr8::test
