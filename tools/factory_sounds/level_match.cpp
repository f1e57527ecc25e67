#include "tools/factory_sounds/level_match.h"

#include <algorithm>
#include <cmath>

#include "support/parallel_for.h"
#include "support/sound_audition.h"

namespace lr8::tools {

namespace {

constexpr double kTrimDbPerUnit = 48.0;  // the trim spans -24 .. +24 dB

double loudnessDb(const files::Sound& sound) {
    return test::loudnessDb(test::auditionSound(sound, test::auditionKey(sound), 1.0, 0.0), 1.0);
}

}  // namespace

LevelTable measureLevels(const std::vector<FactorySound>& sounds) {
    std::vector<double> trims(sounds.size());
    test::parallelFor(sounds.size(), [&](std::size_t i) {
        files::Sound unity = sounds[i].sound;
        unity.params["trim"] = 0.5;
        const double gainDb = kTargetLevelDb - loudnessDb(unity);
        trims[i] = std::round(std::clamp(0.5 + gainDb / kTrimDbPerUnit, 0.0, 1.0) * 1e4) / 1e4;
    });
    LevelTable levels;
    for (std::size_t i = 0; i < sounds.size(); ++i) levels[sounds[i].rowName] = trims[i];
    return levels;
}

}  // namespace lr8::tools
