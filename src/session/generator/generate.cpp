#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "generator/ladder/variation_ladder.h"
#include "generator/part_switches.h"
#include "session/lyrane.h"
#include "session/runtime/unlocked_scope.h"

// GENERATE: from what the slots and the drums play now to eight variations,
// closest first.
namespace lr8::app {

namespace {

constexpr std::array<const char*, 12> kKeyNames = {"C",       "C\u266F", "D",       "E\u266D", "E",       "F",
                                                   "F\u266F", "G",       "A\u266D", "A",       "B\u266D", "B"};
constexpr const char* kNothingToDevelop = "Nothing to develop yet \u2014 make an idea in Lyrane first.";
constexpr const char* kLadderSentence =
    ". 1 stays closest to your idea, 8 goes furthest. Double-click a variation to play it.";

// "Key A minor · 4 bars" and the fixed sentence.
std::string generatedStatus(double keyRoot, bool minor, int bars) {
    const int pitchClass = ((static_cast<int>(std::trunc(keyRoot)) % 12) + 12) % 12;
    return std::string("Key ") + kKeyNames[static_cast<std::size_t>(pitchClass)] + (minor ? " minor" : " major") +
           " \u00B7 " + std::to_string(bars) + " bar" + (bars >= 2 ? "s" : "") + kLadderSentence;
}

}  // namespace

void Lyrane::generate() {
    const std::lock_guard<ModelLock> guard(lock);
    ensureGenState();
    if (!gen->open || !anyPartSwitchOn(gen, idea)) return;
    const int wasPlaying = gen->playing;
    refreshIdea();
    if (idea->barCount == 0) {
        gen->status = kNothingToDevelop;
        gen->error = true;
        return;
    }
    // The ladder reads only the snapshot, which owns copies of the played
    // patterns, the switches, the mood and one draw of the random source,
    // made here: it is built on these with the lock released, while the clock
    // and recording go on changing the slots' own patterns.
    const std::shared_ptr<const IdeaSnapshot> snapshot = idea;
    GenState built;
    built.parts = gen->parts;
    built.valence = gen->valence;
    built.energy = gen->energy;
    const double draw = random();
    {
        const UnlockedScope unlocked(*this);
        generateVariations(*snapshot, built, [draw] { return draw; });
    }
    gen->variations = std::move(built.variations);
    gen->keyRoot = built.keyRoot;
    gen->minor = built.minor;
    gen->status = generatedStatus(gen->keyRoot, gen->minor, snapshot->barCount);
    gen->error = false;
    if (gen->selected < 0) gen->selected = 0;
    if (wasPlaying >= 0) {
        // A running audition follows the new list.
        playVariation(gen->selected);
    } else {
        updatePreviewPlaying();
    }
}

}  // namespace lr8::app
