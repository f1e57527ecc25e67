// One variation worked out beside the builder at every edge of the mood: the
// test draws from its own Mulberry32 with the variation's seed and follows
// the rules (mood jitter, closeness, major/minor swap, the style picks, the
// order of the draws, notes into patterns, drum lanes from the kit and the
// percussion) with the part generators as the only shared pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "chaos/seeded_generator.h"
#include "generator/parts/bass_part.h"
#include "generator/parts/drum_part.h"
#include "generator/idea_roles.h"
#include "generator/ladder/variation_builder.h"
#include "support/generator_tables.h"

namespace lr8::app {
namespace {

// Two bars of 16 and 12 steps; the drums play kick and snare, no slot plays:
// the bass is written anew and no melodic role is held.
IdeaSnapshot drumsOnlyIdea() {
    IdeaSnapshot idea = test::rawIdea();
    idea.parts[0].played[1]->length = 12;
    for (int j = 0; j < 2; ++j) {
        setDrumHit(idea.drums[j], "BD", 0, 0.9);
        setDrumHit(idea.drums[j], "SD", 4, 0.8);
    }
    completeIdea(idea);
    return idea;
}

// C then G; A minor, as in the part tables, or its minor-key twin: A minor
// then E minor; F.
IdeaAnalysis keyAnalysis(bool minor) {
    test::TwoBarIdea f;
    if (minor) {
        f.analysis.root = 9;
        f.analysis.chords = {{{0, 8, 9, ChordQuality::min}, {8, 16, 4, ChordQuality::min}},
                             {{0, 12, 5, ChordQuality::maj}}};
    }
    f.analysis.minor = f.analysis.modeMinor = minor;
    return f.analysis;
}

// Major and minor chords trade places, as a swapped variation hears them.
IdeaAnalysis swapped(IdeaAnalysis analysis) {
    analysis.modeMinor = !analysis.modeMinor;
    analysis.flipped = true;
    for (BarChords& bar : analysis.chords) {
        for (ChordSpan& chord : bar) {
            if (chord.quality == ChordQuality::maj) chord.quality = ChordQuality::min;
            else if (chord.quality == ChordQuality::min) chord.quality = ChordQuality::maj;
        }
    }
    return analysis;
}

const std::vector<std::string> kBassNew = {"kick", "rootFifth", "octave", "sync", "walk", "sustain"};
const std::vector<std::string> kDrumsOwn = {"hats", "ghost", "fill", "open", "keep"};
const std::vector<std::string> kPerc = {"clap", "rim", "ride", "toms", "crash"};
const std::map<std::string, std::string> kWords = {
    {"kick", "on the kick"}, {"rootFifth", "root\u2013fifth"}, {"octave", "octaves"}, {"sync", "syncopated"},
    {"walk", "walking"}, {"sustain", "sustain"}, {"hats", "busier hats"}, {"ghost", "ghost kicks"},
    {"fill", "yours + filled in"}, {"open", "open hats"}, {"keep", "yours, lightly moved"}, {"clap", "claps"},
    {"rim", "rim ghosts"}, {"ride", "ride"}, {"toms", "tom fill"}, {"crash", "crash + claps"}};
constexpr double kCloseness[] = {0.8, 0.7, 0.62, 0.55, 0.45, 0.38, 0.3, 0.22};

std::string picked(int level, const chaos::Generator& random, const std::vector<std::string>& words, int offset) {
    const int index = static_cast<int>(std::floor(2 * random())) + level + offset;
    return words[static_cast<std::size_t>(index) % words.size()];
}

double clamped(double x) { return std::max(-1.0, std::min(1.0, x)); }

TEST(BuildVariationTable, EveryMoodEdgeOnAMajorAndAMinorIdea) {
    const IdeaSnapshot idea = drumsOnlyIdea();
    ASSERT_EQ(idea.barCount, 2);
    ASSERT_EQ(idea.barLengths[1], 12);
    const std::map<std::string, bool> switches = {{"bass", true}, {"drums", true}, {"perc", true}};
    struct Case {
        double valence;
        double energy;
        int level;
        double seed;
    };
    const Case cases[] = {{1, 1, 0, 11}, {-1, -1, 3, 22}, {1, -1, 5, 33}, {-1, 1, 7, 44},
                          {0.5, 0, 2, 55}, {-0.5, 0, 4, 66}, {0, 0, 6, 77}, {0, 0, 1, 88}};
    int swaps = 0;
    for (bool minor : {false, true}) {
        const IdeaAnalysis analysis = keyAnalysis(minor);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (minor ? "minor" : "major") << " idea, mood " << c.valence << "/"
                                            << c.energy << ", level " << c.level);
            const GenVariationPtr v = buildVariation(idea, analysis, switches, c.valence, c.energy, c.level, c.seed);

            const chaos::Generator r = chaos::makeMulberry32(chaos::deriveSeed(c.seed, c.level, 28177));
            const double valence = clamped((r() - 0.5) * 0.3 + c.valence);
            const double energy = clamped((r() - 0.5) * 0.3 + c.energy);
            EXPECT_EQ(v->valence, valence);
            EXPECT_EQ(v->energy, energy);
            EXPECT_EQ(v->closeness, kCloseness[c.level]);
            const bool swap = minor ? valence > 0.45 : valence < -0.45;
            swaps += swap ? 1 : 0;
            EXPECT_EQ(v->keySwapped, swap);
            EXPECT_EQ(v->minor, swap ? !minor : minor);
            const IdeaAnalysis heard = swap ? swapped(analysis) : analysis;

            // The bass (offset 0), then the drums (offset 3), then the
            // percussion (offset 4), each a style draw and its generator's.
            const std::string bassStyle = picked(c.level, r, kBassNew, 0);
            const PartBars bass = makeBassPart({heard, {valence, energy}, idea, nullptr, r, bassStyle, v->closeness});
            const DrumBars ideaDrums(idea.drums.begin(), idea.drums.begin() + 2);
            const std::string kitStyle = picked(c.level, r, kDrumsOwn, 3);
            const DrumBars kit =
                makeDrumPart({heard, {valence, energy}, idea, nullptr, r, kitStyle, v->closeness}, ideaDrums, true, true);
            const std::string percStyle = picked(c.level, r, kPerc, 4);
            const DrumBars perc = makeDrumPart({heard, {valence, energy}, idea, nullptr, r, percStyle, v->closeness},
                                               ideaDrums, false, false);
            EXPECT_EQ(v->lines, (std::vector<std::string>{"Bass: " + kWords.at(bassStyle),
                                                         "Drums: " + kWords.at(kitStyle),
                                                         "Perc: " + kWords.at(percStyle)}));

            for (int j = 0; j < 16; ++j) {
                const model::Pattern& p = *v->slotPatterns[0][j];
                if (j >= 2) {
                    EXPECT_TRUE(p.part.notes.empty()) << j;
                    continue;
                }
                EXPECT_EQ(p.start, 1);
                EXPECT_EQ(p.length, idea.barLengths[j]);
                EXPECT_EQ(p.direction, 3);
                ASSERT_EQ(p.part.notes.size(), bass[j].size()) << "bar " << j;
                for (std::size_t i = 0; i < bass[j].size(); ++i) {
                    const IdeaNote& n = bass[j][i];
                    const model::Note& written = *p.part.notes[i];
                    EXPECT_EQ(written.s, std::round(n.start * 1000) / 1000);
                    EXPECT_EQ(written.l, std::round(std::max(n.length, 0.25) * 1000) / 1000);
                    EXPECT_EQ(written.p, std::max(12.0, std::min(108.0, std::round(n.pitch))));
                    EXPECT_EQ(written.v, n.velocity);
                }
            }
            for (int s = 1; s < 4; ++s) EXPECT_TRUE(v->slotPatterns[s][0]->part.notes.empty()) << s;

            for (int j = 0; j < 16; ++j) {
                const model::Pattern& d = *v->drumPatterns[j];
                EXPECT_EQ(d.start, v->slotPatterns[0][j]->start);
                EXPECT_EQ(d.length, v->slotPatterns[0][j]->length);
                EXPECT_EQ(d.direction, 3);
                for (const char* lane : {"BD", "SD", "LT", "MT", "HT", "RS", "HC", "CH", "OH", "CY", "RD"}) {
                    const int index = laneIndexByName(lane);
                    const bool fromKit = std::string("BD SD CH OH").find(lane) != std::string::npos;
                    const DrumBarLane made = j < 2 ? (fromKit ? kit : perc)[j].lanes[index] : DrumBarLane{};
                    EXPECT_TRUE(d.drums[index].used);
                    for (int step = 0; step < 16; ++step) {
                        EXPECT_EQ(d.drums[index].on[step] != 0, made.on[step] != 0) << lane << " " << j << ":" << step;
                        EXPECT_EQ(d.drums[index].velocity[step], made.velocity[step]) << lane << " " << j << ":" << step;
                    }
                }
            }
        }
    }
    EXPECT_GE(swaps, 3) << "the edges should turn some variations round";
}

// A held role, the slot's own material with its switch off, keeps the mode
// whatever the mood; the swap is decided on the jittered valence.
TEST(BuildVariationTable, AHeldRoleKeepsTheModeAndTheSwapReadsTheJitteredValence) {
    IdeaSnapshot idea = drumsOnlyIdea();
    idea.parts[2].bars[0] = {{0, 4, 72, 0.8}};
    completeIdea(idea);
    ASSERT_TRUE(idea.roles.at("melody").hasMaterial);
    const std::map<std::string, bool> bassOnly = {{"bass", true}};
    const std::map<std::string, bool> withMelody = {{"bass", true}, {"melody", true}};
    for (double seed = 1; seed <= 40; ++seed) {
        const chaos::Generator r = chaos::makeMulberry32(chaos::deriveSeed(seed, 2, 28177));
        const double valence = -0.4 + (r() - 0.5) * 0.3;  // -0.55 .. -0.25: either side of -0.45
        EXPECT_FALSE(buildVariation(idea, keyAnalysis(false), bassOnly, -0.4, 0, 2, seed)->keySwapped) << seed;
        EXPECT_EQ(buildVariation(idea, keyAnalysis(false), withMelody, -0.4, 0, 2, seed)->keySwapped, valence < -0.45)
            << seed;
    }
}

}  // namespace
}  // namespace lr8::app
