/*
 * Shares a category's rows out among the three engines. Every row gets a score per engine from the
 * words of its name, and every pair of row and engine becomes a wish. The wishes are then granted
 * greedily, strongest first, until the engines' quotas are used up.
 */
#include "tools/factory_sounds/engine_choice.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "synths/synth_engine.h"
#include "tools/factory_sounds/name_text.h"

namespace lr8::tools {

namespace {

// The values index the scores, the quotas and engineIds(), so the order must agree in all three.
enum Engine { Bobby, Millie, Brown };  // the order of synths::engineIds()

struct Affinity {
    std::initializer_list<std::string_view> words;
    Engine engine;
    int weight;
};

// bobby: the chorused polysynth of pads, strings, brass and chords; brown: the
// mono analog with glide and distortion for basses, acid and dirt; millie:
// three oscillators with sync for sharp, metallic, wide and singing sounds.
const Affinity kAffinities[] = {
    {{"Pad", "Strings", "Chords", "Brass", "Organ", "Choir", "Bed", "Swell", "Comp", "Piano"}, Bobby, 3},
    {{"Lush", "Warm", "Velvet", "Satin", "Silky", "Soft", "Retro", "Vintage", "Churchy", "Jazzy", "Bowed",
      "Smooth", "Brassy", "Horny", "Honey", "Cotton", "Gentle"}, Bobby, 2},
    {{"Acid"}, Brown, 5},
    {{"Sub", "Thump", "Bassline", "Groove", "Riff", "Sequence", "Line", "Bottom"}, Brown, 3},
    {{"Dirty", "Angry", "Savage", "Tearing", "Fiery", "Rough", "Gritty", "Raw", "Rusty", "Hard", "Tough",
      "Rock", "Heavy", "Rezzy", "Rubber", "Funky", "Groovy", "Dusty", "Techno", "House", "Stepper", "Stepping",
      "Knock", "Boxy", "Square", "Saw", "Sawtooth", "Guitar"}, Brown, 2},
    {{"Bells", "Mallets", "Tines", "Harp", "Arp", "Lead", "Solo", "Voice", "Flute", "Reed", "Hook", "Melody",
      "Pluck", "Air", "Haze", "Wash", "Drift"}, Millie, 3},
    {{"Sync", "Metallic", "Glass", "Silver", "Copper", "Icy", "Frosty", "Prism", "Sparkly", "Starry", "Stellar",
      "Sizzling", "Fizzy", "Laser", "Alien", "Cyber", "Robotic", "Cosmic", "Orbit", "Wide", "Wobbly", "Neon",
      "Euphoric", "Electric", "Wired", "Pulse", "Pulsing", "Nasal", "Reedy", "Swooping", "Silly", "Soulful",
      "Liquid", "Breathy", "Airy", "Pixel", "Arcade", "Detuned"}, Millie, 2},
};

}  // namespace

std::vector<std::string> chooseEngines(const Category& category) {
    const std::size_t rows = category.rowNames.size();
    std::vector<std::array<int, 3>> score(rows, {0, 0, 0});
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::string_view word : nameWords(category.rowNames[r])) {
            for (const Affinity& a : kAffinities) {
                // Weights add up over the words: "Warm" and "Pad" give bobby 2 + 3 = 5.
                if (std::find(a.words.begin(), a.words.end(), word) != a.words.end()) score[r][a.engine] += a.weight;
            }
        }
    }
    // Strongest wishes first (ties in row order, then engine order).
    struct Wish {
        int score;
        std::size_t row;
        int engine;
    };
    std::vector<Wish> wishes;
    for (std::size_t r = 0; r < rows; ++r) {
        // Wishes of score 0 go in too, so a row whose favourite engine is full can still land on
        // another.
        for (int e = 0; e < 3; ++e) wishes.push_back({score[r][e], r, e});
    }
    // The sort must be stable, since the order of insertion is what breaks ties.
    std::stable_sort(wishes.begin(), wishes.end(), [](const Wish& a, const Wish& b) { return a.score > b.score; });
    std::array<int, 3> left = category.engineRows;
    std::vector<std::string> engines(rows);
    for (const Wish& w : wishes) {
        // With one place each for bobby and millie, a row scoring 5 for bobby takes it; a second
        // one scoring 3 is refused there and gets millie through a zero wish. Quotas that add up
        // to fewer than the rows leave empty names.
        if (!engines[w.row].empty() || left[w.engine] == 0) continue;
        engines[w.row] = synths::engineIds()[w.engine];
        --left[w.engine];
    }
    return engines;
}

}  // namespace lr8::tools
