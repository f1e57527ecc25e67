#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "generator/parts/drum_bar.h"
#include "generator/idea_analysis.h"
#include "generator/idea_note.h"
#include "generator/idea_snapshot.h"
#include "support/idea_builder.h"

// Exact tables for the part generators: a small two-bar idea in C major whose
// harmony and groove are set by hand, and note lists written as text, so a
// table row reads as the notes a musician would write down.
namespace lr8::test {

// "start length pitch velocity" per note, notes separated by " | ". Numbers
// in the stream's default form (up to six significant digits).
inline std::string notesText(const app::IdeaNotes& notes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const app::IdeaNote& n = notes[i];
        out << (i == 0 ? "" : " | ") << n.start << ' ' << n.length << ' ' << n.pitch << ' ' << n.velocity;
    }
    return out.str();
}

// The text of one chord struck at `start`: a note per pitch, as notesText.
inline std::string stackText(double start, double length, const std::vector<double>& pitches, double velocity) {
    app::IdeaNotes notes;
    for (double pitch : pitches) notes.push_back({start, length, pitch, velocity});
    return notesText(notes);
}

// Texts joined as notesText joins notes.
inline std::string joinedText(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : " | ") + part;
    return out;
}

// The on steps of one lane as "step:velocity" separated by blanks.
inline std::string laneText(const app::DrumBar& bar, const char* lane) {
    std::ostringstream out;
    const app::DrumBarLane& steps = bar.lanes[app::laneIndexByName(lane)];
    bool first = true;
    for (int s = 0; s < 16; ++s) {
        if (!steps.on[s]) continue;
        out << (first ? "" : " ") << s << ':' << steps.velocity[s];
        first = false;
    }
    return out.str();
}

// Every lane of the bar with a step on, in lane order, as "LANE steps"
// joined by "; ".
inline std::string drumBarText(const app::DrumBar& bar) {
    static const char* const kLanes[] = {"BD", "SD", "LT", "MT", "HT", "RS", "HC", "CH", "OH", "CY", "RD"};
    std::string out;
    for (const char* lane : kLanes) {
        const std::string steps = laneText(bar, lane);
        if (steps.empty()) continue;
        out += (out.empty() ? "" : "; ") + std::string(lane) + " " + steps;
    }
    return out;
}

// Two bars in C major: bar 0 of 16 steps holds C (steps 0..8) then G (8..16),
// bar 1 of 12 steps holds A minor. Kicks on 0, 6, 8, 14 and on 0, 7;
// backbeats on 4, 12 and none. The groove weights are zero but for the steps
// given.
struct TwoBarIdea {
    app::IdeaSnapshot idea = emptyIdea(2);
    app::IdeaAnalysis analysis;

    TwoBarIdea() {
        idea.barLengths[0] = 16;
        idea.barLengths[1] = 12;
        analysis.root = 0;
        analysis.chords = {{{0, 8, 0, app::ChordQuality::maj}, {8, 16, 7, app::ChordQuality::maj}},
                           {{0, 12, 9, app::ChordQuality::min}}};
        analysis.kicks = {{0, 6, 8, 14}, {0, 7}};
        analysis.backbeats = {{4, 12}, {}};
        analysis.stepWeights = {};
        analysis.stepWeights[3] = 0.5;
        analysis.stepWeights[6] = 0.6;
        analysis.stepWeights[10] = 0.55;
        analysis.stepWeights[11] = 0.2;
        analysis.stepWeights[14] = 0.4;
    }
};

}  // namespace lr8::test
