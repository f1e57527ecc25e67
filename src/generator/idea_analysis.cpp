/*
 * Derives a key, the chords of each bar and a 16-step groove profile with kicks and backbeats from
 * an idea's notes and drums. The stages share one IdeaAnalysis and must run in order, because
 * chord detection scores against the key found before it. Chords come from pitch-class histograms
 * weighted by sounding time and role, and bars without harmony are filled from a held chord or a
 * stock progression. The groove comes from the drums, or from bass and chord notes when no listed
 * lane has a hit.
 */
#include "generator/idea_analysis.h"

#include <cmath>
#include <limits>
#include <string>

#include "chaos/key_fit.h"
#include "chaos/pitch_class.h"
#include "chaos/seeded_generator.h"
#include "json/ecma_math.h"
#include "model/kinds.h"

namespace lr8::app {
namespace {

// How much a part's notes count towards the harmony; 0 skips the part.
double harmonyWeight(const std::string& role) {
    // These weights shape the chord histogram only; findKey takes the notes of all parts without
    // them.
    if (role == model::kRoleBass) return 1.3;
    if (role == model::kRoleChords || role == model::kRolePad) return 1;
    if (role == model::kRoleMelody) return 0.35;
    return 0;
}

// The key's scale from what the analysis has found so far.
std::vector<double> keyScale(const IdeaAnalysis& analysis) {
    const auto& degrees = analysis.minor ? kMinorScale : kMajorScale;
    std::vector<double> scale;
    // Wrapped so that it can be compared with chord tones: degree 5 over root 9 gives 14, which
    // becomes 2.
    for (double degree : degrees) scale.push_back(chaos::pitchClass(degree + analysis.root));
    return scale;
}

struct Histogram {
    std::array<double, 12> weights{};
    // Also counts notes whose pitch is not a whole number, so it can exceed the sum of the
    // weights.
    double total = 0;
    std::optional<IdeaNote> bass;  // the earliest-starting bass note
};

Histogram windowHistogram(const IdeaSnapshot& idea, int bar, double from, double to) {
    Histogram h;
    for (const IdeaPart& part : idea.parts) {
        const double weight = harmonyWeight(part.roleWord);
        if (weight == 0) continue;
        for (const IdeaNote& note : part.bars[bar]) {
            // The time the note sounds inside the window. A note from 6 to 10 in the window 0 to 8
            // overlaps by 2, which adds 2.6 for a bass note.
            const double overlap =
                json::mathMin(to, note.start + note.length) - json::mathMax(from, note.start);
            // A NaN overlap is skipped too: it says nothing about the harmony.
            if (!(overlap > 0)) continue;
            const double pc = chaos::pitchClass(note.pitch);
            if (chaos::isWholeNumber(pc)) h.weights[static_cast<int>(pc)] += overlap * weight;
            h.total += overlap * weight;
            // A bass note that began before the window counts as well, as long as it reaches into
            // it. Of notes with equal starts the first one stays.
            if (part.roleWord == model::kRoleBass && (!h.bass || note.start < h.bass->start)) h.bass = note;
        }
    }
    return h;
}

// Rewards weight on the chord's tones and takes off 0.3 of all other weight. The bonuses scale
// with the total, so louder evidence in one window does not change their share. With weight 4 each
// on 0, 4 and 7, bass on 0 and a C major key, root 0 major gets 9.8 + 4.2 + 0.96 = 14.96, while
// root 9 minor gets only 4.6 + 0.96 = 5.56.
double chordScore(const Histogram& h, double root, ChordQuality quality, const std::vector<double>& scale) {
    const std::array<double, 3> shape = chordShape(quality);
    std::array<int, 3> tones{};
    for (int i = 0; i < 3; ++i) tones[i] = static_cast<int>(chaos::pitchClass(root + shape[i]));
    double score = h.weights[tones[1]] * 0.85 + h.weights[tones[0]] + h.weights[tones[2]] * 0.6;
    for (int pc = 0; pc < 12; ++pc) {
        if (pc != tones[0] && pc != tones[1] && pc != tones[2]) score -= 0.3 * h.weights[pc];
    }
    if (h.bass && chaos::pitchClass(h.bass->pitch) == root) score += 0.35 * h.total;
    bool inKey = true;
    for (int tone : tones) inKey = inKey && chaos::contains(scale, tone);
    if (inKey) score += 0.08 * h.total;
    if (quality == ChordQuality::dim) score -= 0.1 * h.total;
    return score;
}

void findKey(const IdeaSnapshot& idea, const GenMood& mood, IdeaAnalysis& out) {
    std::vector<chaos::LineNote> notes;
    for (const IdeaPart& part : idea.parts) {
        for (int k = 0; k < idea.barCount; ++k) {
            // Starts count from the note's own bar, so the notes of all bars are pooled over one
            // another.
            for (const IdeaNote& n : part.bars[k]) notes.push_back({n.start, n.length, n.pitch, n.velocity});
        }
    }
    if (notes.empty()) {
        // Without notes the mood decides: root 9 minor below valence 0, else root 0 major, also at
        // exactly 0.
        out.minor = mood.valence < 0;
        out.root = out.minor ? 9 : 0;
        return;
    }
    const chaos::KeyFit key = chaos::estimateKey(notes);
    out.root = key.root;
    out.minor = key.minor;
}

// The chords the bar's own notes give: two when the halves differ, else one
// for the whole bar, else none.
BarChords ownChords(const IdeaSnapshot& idea, const IdeaAnalysis& analysis, int k) {
    const double length = idea.barLengths[k];
    const auto whole = detectChord(idea, analysis, k, 0, length);
    const auto first = detectChord(idea, analysis, k, 0, length / 2);
    const auto second = detectChord(idea, analysis, k, length / 2, length);
    // A change of quality on the same root also splits the bar. If either half has too little
    // weight, the whole bar decides: two halves of 0.3 each are refused, but their 0.6 together
    // passes.
    if (first && second && (first->root != second->root || first->quality != second->quality)) {
        return {{0, length / 2, first->root, first->quality}, {length / 2, length, second->root, second->quality}};
    }
    if (whole) return {{0, length, whole->root, whole->quality}};
    return {};
}

// Scale degrees (0-based) for the bars before the first bar with harmony.
std::array<int, 4> fallbackProgression(const IdeaSnapshot& idea, const IdeaAnalysis& analysis,
                                       const GenMood& mood) {
    using Progression = std::array<int, 4>;
    Progression first{0, 4, 5, 3};
    Progression second{0, 5, 3, 4};
    // A minor key takes its own pair whatever the mood; valence matters only in major.
    if (analysis.minor) {
        first = {0, 5, 2, 6};
        second = {0, 3, 5, 4};
    } else if (mood.valence < -0.2) {
        first = {0, 5, 3, 4};
        second = {5, 3, 0, 4};
    }
    // Seeded from the bar count and the root, so the same idea draws the same progression each
    // time.
    const chaos::Generator draw = chaos::makeMulberry32(chaos::deriveSeed(idea.barCount, analysis.root, 7));
    return draw() < 0.5 ? first : second;
}

// Gives out.chords one entry for each bar. With harmony only in bar 2 of six, bars 0 and 1 take
// the progression's first two degrees and bars 3 to 5 repeat the last chord of bar 2.
void findChords(const IdeaSnapshot& idea, const GenMood& mood, IdeaAnalysis& out) {
    const std::array<int, 4> progression = fallbackProgression(idea, out, mood);
    const auto& scale = out.minor ? kMinorScale : kMajorScale;
    const auto& qualities = out.minor ? kMinorDegreeChords : kMajorDegreeChords;
    std::optional<ChordSpan> held;  // the last chord of the latest bar with harmony
    for (int k = 0; k < idea.barCount; ++k) {
        const double length = idea.barLengths[k];
        BarChords chords = ownChords(idea, out, k);
        if (!chords.empty()) {
            held = chords.back();
        } else if (held) {
            chords.push_back({0, length, held->root, held->quality});
        } else {
            const int degree = progression[k % 4];
            // Degree 4 in a major key on root 7 gives 7 + 7 = 14, so pitch class 2, with the
            // quality listed for that degree.
            chords.push_back({0, length, chaos::pitchClass(scale[degree] + out.root), qualities[degree]});
        }
        out.chords.push_back(std::move(chords));
    }
}

struct GrooveLane {
    const char* id;
    double weight;
};
// Only these lanes shape the groove. Each id must be a lane name, because the index looked up for
// it is used unchecked.
constexpr std::array<GrooveLane, 11> kGrooveLanes = {{{"BD", 1},
                                                      {"SD", 0.9},
                                                      {"HC", 0.7},
                                                      {"RS", 0.4},
                                                      {"CH", 0.35},
                                                      {"OH", 0.45},
                                                      {"LT", 0.4},
                                                      {"MT", 0.4},
                                                      {"HT", 0.4},
                                                      {"CY", 0.5},
                                                      {"RD", 0.35}}};
// Added after scaling, so steps without any hit keep a small weight on the beats and even steps.
constexpr std::array<double, 16> kGroovePrior = {0.3, 0, 0.06, 0, 0.165, 0, 0.06, 0,
                                                 0.24, 0, 0.06, 0, 0.165, 0, 0.06, 0.015};

// Raw step weights, kicks and backbeats from the drums; false when no bar is drummed.
bool grooveFromDrums(const IdeaSnapshot& idea, IdeaAnalysis& out) {
    // One hit in any bar is enough to rule out the bass and chord fallback for the whole idea.
    bool drummed = false;
    for (int k = 0; k < idea.barCount; ++k) {
        for (const GrooveLane& lane : kGrooveLanes) {
            const std::string id = lane.id;
            const DrumBarLane& steps = idea.drums[k].lanes[laneIndexByName(id)];
            for (int s = 0; s < 16; ++s) {
                if (!steps.on[s]) continue;
                drummed = true;
                out.stepWeights[s] += lane.weight;
                if (id == "BD") out.kicks[k].push_back(s);
                // Lanes are walked one after the other, so a step with both SD and HC appears
                // twice and the steps need not ascend.
                if (id == "SD" || id == "HC") out.backbeats[k].push_back(s);
            }
        }
    }
    return drummed;
}

// Bass notes stand in for kicks here, and backbeats stay empty. A start of 3.7 counts for step 3.
void grooveFromBassAndChords(const IdeaSnapshot& idea, IdeaAnalysis& out) {
    for (int k = 0; k < idea.barCount; ++k) {
        for (const IdeaPart& part : idea.parts) {
            if (part.roleWord != model::kRoleBass && part.roleWord != model::kRoleChords) continue;
            for (const IdeaNote& note : part.bars[k]) {
                const double f = std::floor(note.start);
                // A negative step would lie outside the profile: it is no step of the bar.
                if (!(f < 16 && f >= 0)) continue;
                out.stepWeights[static_cast<int>(f)] += 0.6;
                if (part.roleWord == model::kRoleBass) out.kicks[k].push_back(f);
            }
        }
    }
}

void normaliseGroove(IdeaAnalysis& out) {
    double m = -std::numeric_limits<double>::infinity();
    for (double w : out.stepWeights) m = json::mathMax(m, w);
    // Avoids dividing by zero when no step has weight; the profile is then kGroovePrior alone.
    if (m == 0 || std::isnan(m)) m = 1;
    // The strongest step gets 0.7 before the prior is added. With a peak of 4, weight 4 on step 0
    // gives 0.7 + 0.3 = 1.0 and weight 2 on step 4 gives 0.35 + 0.165 = 0.515.
    for (int s = 0; s < 16; ++s) out.stepWeights[s] = out.stepWeights[s] * 0.7 / m + kGroovePrior[s];
}

}  // namespace

// Semitones of root, third and fifth, in the order chordScore weighs them.
std::array<double, 3> chordShape(ChordQuality quality) {
    switch (quality) {
        case ChordQuality::maj: return {0, 4, 7};
        case ChordQuality::min: return {0, 3, 7};
        case ChordQuality::dim: break;
    }
    return {0, 3, 6};
}

std::optional<DetectedChord> detectChord(const IdeaSnapshot& idea, const IdeaAnalysis& analysis, int bar,
                                         double from, double to) {
    const Histogram h = windowHistogram(idea, bar, from, to);
    // Too little sound to name a chord: a melody note of length 1 weighs 0.35 and gives none, a
    // bass note of that length weighs 1.3 and does.
    if (h.total < 0.5) return std::nullopt;
    const std::vector<double> scale = keyScale(analysis);
    std::optional<DetectedChord> best;
    for (int root = 0; root < 12; ++root) {
        for (ChordQuality quality : {ChordQuality::maj, ChordQuality::min, ChordQuality::dim}) {
            const double score = chordScore(h, root, quality, scale);
            // Only a strictly higher score replaces the best, so ties go to the lower root, then
            // to major before minor before diminished.
            if (!best || score > best->score) best = DetectedChord{static_cast<double>(root), quality, score};
        }
    }
    return best;
}

IdeaAnalysis analyseIdea(const IdeaSnapshot& idea, const GenMood& mood) {
    IdeaAnalysis out;
    findKey(idea, mood, out);
    findChords(idea, mood, out);
    // Both lists need their bars before the groove functions run, as those index them by bar.
    out.kicks.resize(idea.barCount);
    out.backbeats.resize(idea.barCount);
    if (!grooveFromDrums(idea, out)) grooveFromBassAndChords(idea, out);
    normaliseGroove(out);
    // Bars still without kicks get steps 0 and 8, as far as they fit: a bar of length 8 gets only
    // 0. This comes after the profile is finished, so these kicks add no step weight.
    for (int k = 0; k < idea.barCount; ++k) {
        if (!out.kicks[k].empty()) continue;
        for (double step : {0.0, 8.0}) {
            if (step < idea.barLengths[k]) out.kicks[k].push_back(step);
        }
    }
    out.modeMinor = out.minor;
    return out;
}

}  // namespace lr8::app
