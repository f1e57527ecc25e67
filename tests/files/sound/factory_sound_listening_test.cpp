// Every factory sound played once through its engine and slot host: C3 for a
// bass, C4 for the others, one second held and one second of release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "files/sound/sound_library.h"
#include "support/parallel_for.h"
#include "support/signal_checks.h"
#include "support/sound_audition.h"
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

struct Heard {
    bool finite = false;
    float peak = 0.0f;
    double heldDb = 0.0;
    double loudnessDb = 0.0;
    double onsetDb = 0.0;  // the first 50 ms
    double lateDb = 0.0;   // the last 200 ms before the release
    double fundamentalHz = 0.0;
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
    for (const char* struck : {"Pluck", "Stab", "Hits", "Clav", "Mallets", "Arp"}) {
        if (noun == struck) return Shape::Struck;
    }
    for (const char* held : {"Organ", "Flute", "Reed"}) {
        if (noun == held) return Shape::Held;
    }
    return sound.hasTag("pad") && noun != "Bells" ? Shape::Swelling : Shape::Free;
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

TEST(FactorySoundListeningTest, EverySoundIsSafeAudibleLevelMatchedInTuneAndShapedLikeItsName) {
    const std::vector<Sound> sounds = loadFactorySounds();
    ASSERT_EQ(sounds.size(), 768u);
    std::map<std::string, test::Stereo> wavs;
    const std::vector<Heard> heard = renderAll(sounds, wavs);

    double quietest = 0.0, loudest = -200.0;
    std::string quietestName, loudestName;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        const Heard& h = heard[i];
        const std::string who = s.name + " (" + s.engine + ")";
        EXPECT_TRUE(h.finite) << who;
        EXPECT_LE(h.peak, kOutputGuard) << who;
        EXPECT_GT(h.heldDb, kAudibleDb) << who;
        if (isPitched(s)) {
            EXPECT_LE(centsOffKey(h.fundamentalHz, test::auditionKey(s)), kPitchToleranceCents)
                << who << " sounds at " << h.fundamentalHz << " Hz";
        }
        switch (promisedShape(s)) {
            case Shape::Struck: EXPECT_LT(h.lateDb, h.loudnessDb - 10.0) << who << " rings on"; break;
            case Shape::Swelling: EXPECT_LT(h.onsetDb, h.loudnessDb - 12.0) << who << " starts at once"; break;
            case Shape::Held: EXPECT_GT(h.lateDb, h.loudnessDb - 4.0) << who << " dies away"; break;
            case Shape::Free: break;
        }
        if (h.loudnessDb < quietest || quietestName.empty()) quietest = h.loudnessDb, quietestName = who;
        if (h.loudnessDb > loudest) loudest = h.loudnessDb, loudestName = who;
    }
    EXPECT_LE(loudest - quietest, kLoudnessWindowDb)
        << "loudest " << loudestName << " " << loudest << " dB, quietest " << quietestName << " " << quietest << " dB";

    for (const auto& [name, wav] : wavs) {
        EXPECT_FALSE(test::writeWav("factory_sounds_" + name, wav.left, wav.right, 48000).empty()) << name;
    }
}

}  // namespace
}  // namespace lr8::files
