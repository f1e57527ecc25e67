/*
 * Works in two phases: parallelFor fills one slot of a vector per sound, then a plain loop copies
 * the slots into the table, so no two tasks write to the table itself.
 */
#include "tools/factory_sounds/level_match.h"

#include <algorithm>
#include <cmath>

#include "support/parallel_for.h"
#include "support/sound_audition.h"
#include "support/sound_measures.h"

namespace lr8::tools {

namespace {

constexpr double kTrimDbPerUnit = 48.0;  // the trim spans -24 .. +24 dB

constexpr double kHeldSeconds = 1.0;

}  // namespace

LevelTable measureLevels(const std::vector<FactorySound>& sounds) {
    std::vector<Measured> measured(sounds.size());
    test::parallelFor(sounds.size(), [&](std::size_t i) {
        files::Sound unity = sounds[i].sound;
        unity.params["trim"] = 0.5;
        const test::Stereo heard = test::auditionSound(unity, test::auditionKey(unity), kHeldSeconds, 0.0);
        const double gainDb = kTargetLevelDb - test::loudnessDb(heard, kHeldSeconds);
        // A sound heard at -26 dB needs +6 dB, so its trim becomes 0.5 + 6 / 48 = 0.625; gains
        // beyond 24 dB either way stop at 0 or 1.
        measured[i].trim = std::round(std::clamp(0.5 + gainDb / kTrimDbPerUnit, 0.0, 1.0) * 1e4) / 1e4;
        measured[i].centroidHz = std::round(test::soundPrint(heard, kHeldSeconds).centroidHz);
    });
    LevelTable levels;
    for (std::size_t i = 0; i < sounds.size(); ++i) levels[sounds[i].rowName] = measured[i];
    return levels;
}

}  // namespace lr8::tools
