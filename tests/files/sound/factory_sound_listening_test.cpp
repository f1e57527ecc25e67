// Every factory sound played once through its engine and slot host: C3 for a
// bass, C4 for the others, one second held and one second of release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>

#include "files/sound/sound_library.h"
#include "support/parallel_for.h"
#include "support/signal_checks.h"
#include "support/sound_audition.h"
#include "support/sound_measures.h"
#include "support/wav_writer.h"

namespace lr8::files {
namespace {

constexpr double kHeldSeconds = 1.0;
constexpr double kReleaseSeconds = 1.0;
constexpr float kOutputGuard = 32.0f;  // the slot host silences anything louder
constexpr double kAudibleDb = -40.0;
constexpr double kLoudnessWindowDb = 12.0;
constexpr double kPitchToleranceCents = 50.0;
constexpr int kPresetsPerWav = 4;
constexpr double kLargestOffset = 0.01;
constexpr double kQuietestStopDb = -60.0;  // a sound may stop dead only below this
constexpr double kLowestBassHz = 40.0;     // what small monitors still play
constexpr double kAlikeDb = 1.5;
constexpr std::size_t kFewestDistinctSounds = 700;
constexpr double kDarkOfBrightCentroid = 0.8;

struct Heard {
    bool finite = false;
    float peak = 0.0f;
    double heldDb = 0.0;
    double loudnessDb = 0.0;
    double onsetDb = 0.0;  // the first 50 ms
    double lateDb = 0.0;   // the last 200 ms before the release
    double fundamentalHz = 0.0;
    test::SoundPrint print;
};

Heard listen(const test::Stereo& out) {
    Heard h;
    h.finite = test::signal::allFinite(out.left) && test::signal::allFinite(out.right);
    h.peak = std::max(test::signal::peak(out.left), test::signal::peak(out.right));
    h.heldDb = test::heldLevelDb(out, kHeldSeconds);
    h.loudnessDb = test::loudnessDb(out, kHeldSeconds);
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * test::kAuditionRate); };
    h.onsetDb = test::stereoRmsDb(out, 0, at(0.05));
    h.lateDb = test::stereoRmsDb(out, at(kHeldSeconds - 0.2), at(kHeldSeconds));
    // Late in the held note, past attacks and glides; periods of 30 Hz .. 2 kHz.
    const auto from = static_cast<std::size_t>(0.6 * test::kAuditionRate);
    h.fundamentalHz = test::signal::fundamentalFrequency(out.left, test::kAuditionRate, from, 4096, 30.0, 2000.0);
    h.print = test::soundPrint(out, kHeldSeconds);
    return h;
}

// Distance of a measured fundamental from the key, in cents, after whole
// octaves are taken out: a sub oscillator or an octave switch moves the
// period of a sound by octaves without putting it out of tune. More than two
// octaves away counts as wrong by the whole distance.
double centsOffKey(double hz, int key) {
    if (hz <= 0.0) return 1e9;
    const double cents = test::signal::cents(hz, 440.0 * std::pow(2.0, (key - 69) / 12.0));
    const double octaves = std::round(cents / 1200.0);
    return std::fabs(octaves) > 2.0 ? std::fabs(cents) : std::fabs(cents - 1200.0 * octaves);
}

// What the last word of a name promises about the level over the held second.
enum class Shape { Struck, Swelling, Held, Free };

Shape promisedShape(const Sound& sound) {
    const std::string noun = sound.name.substr(sound.name.rfind(' ') + 1);
    for (const char* struck : {"Pluck", "Stab", "Hits", "Clav", "Mallets", "Arp", "Bells", "Tines", "Piano", "Harp"}) {
        if (noun == struck) return Shape::Struck;
    }
    for (const char* held : {"Organ", "Flute", "Reed"}) {
        if (noun == held) return Shape::Held;
    }
    return sound.hasTag("pad") ? Shape::Swelling : Shape::Free;
}

bool isPitched(const Sound& sound) { return !sound.hasTag("noise") && !sound.hasTag("atonal"); }

std::string category(const Sound& sound) { return sound.tags.empty() ? "" : sound.tags.front(); }

// Renders every sound on all cores; the renders of each category's first few
// sounds are kept for the listening WAVs.
std::vector<Heard> renderAll(const std::vector<Sound>& sounds, std::map<std::string, test::Stereo>& wavs) {
    std::vector<Heard> heard(sounds.size());
    std::vector<test::Stereo> kept(sounds.size());
    std::map<std::string, int> seen;
    std::vector<bool> keep(sounds.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) keep[i] = seen[category(sounds[i])]++ < kPresetsPerWav;

    test::parallelFor(sounds.size(), [&](std::size_t i) {
        test::Stereo out =
            test::auditionSound(sounds[i], test::auditionKey(sounds[i]), kHeldSeconds, kReleaseSeconds);
        heard[i] = listen(out);
        if (keep[i]) kept[i] = std::move(out);
    });
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (!keep[i]) continue;
        test::Stereo& wav = wavs[category(sounds[i])];
        wav.left.insert(wav.left.end(), kept[i].left.begin(), kept[i].left.end());
        wav.right.insert(wav.right.end(), kept[i].right.begin(), kept[i].right.end());
    }
    return heard;
}

// The factory sounds and what was heard of each, rendered once for all the
// tests below; the first few of each category are written as WAVs.
class FactorySoundListeningTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sounds_ = loadFactorySounds();
        std::map<std::string, test::Stereo> wavs;
        heard_ = renderAll(sounds_, wavs);
        for (const auto& [name, wav] : wavs) {
            EXPECT_FALSE(test::writeWav("factory_sounds_" + name, wav.left, wav.right, 48000).empty()) << name;
        }
    }
    static std::string who(std::size_t i) { return sounds_[i].name + " (" + sounds_[i].engine + ")"; }

    static inline std::vector<Sound> sounds_;
    static inline std::vector<Heard> heard_;
};

TEST_F(FactorySoundListeningTest, EverySoundIsSafeAudibleLevelMatchedInTuneAndShapedLikeItsName) {
    ASSERT_EQ(sounds_.size(), 768u);
    double quietest = 0.0, loudest = -200.0;
    std::string quietestName, loudestName;
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        const Sound& s = sounds_[i];
        const Heard& h = heard_[i];
        EXPECT_TRUE(h.finite) << who(i);
        EXPECT_LE(h.peak, kOutputGuard) << who(i);
        EXPECT_GT(h.heldDb, kAudibleDb) << who(i);
        if (isPitched(s)) {
            EXPECT_LE(centsOffKey(h.fundamentalHz, test::auditionKey(s)), kPitchToleranceCents)
                << who(i) << " sounds at " << h.fundamentalHz << " Hz";
        }
        if (s.hasTag("bass")) {
            EXPECT_GE(h.fundamentalHz, kLowestBassHz) << who(i) << " sounds below the monitors";
        }
        switch (promisedShape(s)) {
            case Shape::Struck: EXPECT_LT(h.lateDb, h.loudnessDb - 10.0) << who(i) << " rings on"; break;
            case Shape::Swelling: EXPECT_LT(h.onsetDb, h.loudnessDb - 12.0) << who(i) << " starts at once"; break;
            case Shape::Held: EXPECT_GT(h.lateDb, h.loudnessDb - 4.0) << who(i) << " dies away"; break;
            case Shape::Free: break;
        }
        if (h.loudnessDb < quietest || quietestName.empty()) quietest = h.loudnessDb, quietestName = who(i);
        if (h.loudnessDb > loudest) loudest = h.loudnessDb, loudestName = who(i);
    }
    EXPECT_LE(loudest - quietest, kLoudnessWindowDb)
        << "loudest " << loudestName << " " << loudest << " dB, quietest " << quietestName << " " << quietest << " dB";
}

TEST_F(FactorySoundListeningTest, NoSoundCarriesAnOffsetOrStopsDead) {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        EXPECT_LE(std::fabs(heard_[i].print.dc), kLargestOffset) << who(i);
        EXPECT_LE(heard_[i].print.stopDb, kQuietestStopDb) << who(i) << " stops dead";
    }
}

TEST_F(FactorySoundListeningTest, TheNamesAreDistinctSounds) {
    std::map<std::uint64_t, std::size_t> firstWithSamples;
    std::vector<test::SoundPrint> prints;
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        const auto [at, fresh] = firstWithSamples.emplace(heard_[i].print.samplesHash, i);
        EXPECT_TRUE(fresh) << who(i) << " plays exactly as " << who(at->second);
        prints.push_back(heard_[i].print);
    }
    const std::vector<std::size_t> groups = test::alikeGroups(prints, kAlikeDb);
    std::map<std::size_t, std::string> alike;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i] != i) alike[groups[i]] += ", " + sounds_[i].name;
    }
    std::string listed;
    for (const auto& [first, others] : alike) listed += sounds_[first].name + others + "\n";
    const auto distinct = static_cast<std::size_t>(std::count_if(
        groups.begin(), groups.end(), [i = std::size_t{0}](std::size_t g) mutable { return g == i++; }));
    EXPECT_GE(distinct, kFewestDistinctSounds) << "sounds heard as one:\n" << listed;
    std::cout << "distinct sounds: " << distinct << " of " << sounds_.size() << "\n";
}

// Within one category and noun, "Dark" and "Bright" name a measurable order.
TEST_F(FactorySoundListeningTest, DarkIsDarkerThanBrightWithinANoun) {
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < sounds_.size(); ++i) byName[category(sounds_[i]) + "/" + sounds_[i].name] = i;
    int pairs = 0;
    for (const auto& [rowName, dark] : byName) {
        const std::size_t slash = rowName.find('/');
        if (rowName.compare(slash + 1, 5, "Dark ") != 0) continue;
        const auto bright = byName.find(rowName.substr(0, slash + 1) + "Bright " + rowName.substr(slash + 6));
        if (bright == byName.end()) continue;
        ++pairs;
        EXPECT_LE(heard_[dark].print.centroidHz, kDarkOfBrightCentroid * heard_[bright->second].print.centroidHz)
            << who(dark) << " " << heard_[dark].print.centroidHz << " Hz against " << who(bright->second) << " "
            << heard_[bright->second].print.centroidHz << " Hz";
    }
    EXPECT_GT(pairs, 0);
}

// Within a category, every sound tagged "bright" sounds brighter than every
// sound tagged "dark", and brighter than half of those called warm, soft or
// mellow.
TEST_F(FactorySoundListeningTest, ColourWordsFollowWhatIsHeard) {
    std::map<std::string, std::map<std::string, std::vector<double>>> centroids;  // category, tag
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        for (const std::string& tag : sounds_[i].tags) centroids[category(sounds_[i])][tag].push_back(heard_[i].print.centroidHz);
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    for (auto& [name, byTag] : centroids) {
        const std::vector<double>& bright = byTag["bright"];
        ASSERT_FALSE(bright.empty()) << name;
        const double dullestBright = *std::min_element(bright.begin(), bright.end());
        for (double dark : byTag["dark"]) EXPECT_LT(dark, dullestBright) << name;
        for (const char* duller : {"warm", "soft", "mellow"}) {
            if (!byTag[duller].empty()) {
                EXPECT_LT(median(byTag[duller]), median(bright)) << name << " " << duller;
            }
        }
    }
}

}  // namespace
}  // namespace lr8::files
