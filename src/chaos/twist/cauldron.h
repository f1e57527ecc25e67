#pragma once

#include <array>
#include <string>
#include <vector>

#include "chaos/recipes/recipe.h"
#include "chaos/twist_context.h"
#include "model/note.h"
#include "model/pattern.h"

// The MAGIC CAULDRON's cooking: sixteen ingredients, each up to three moves
// (a recipe of one family, or a direct cut / echo / lift / drop), applied to a
// line one ingredient after the other.
namespace lr8::chaos {

struct CauldronMove {
    std::string code;  // empty: no move
    double number = 0;
};

struct CauldronIngredient {
    std::string name;
    std::string sentence;
    std::array<CauldronMove, 3> moves;
    std::array<bool, 4> keep{};  // PITCH, CONTOUR, RANGE, ENDS
};

inline constexpr int kCauldronIngredients = 16;
inline constexpr std::size_t kCauldronCapacity = 5;

// The ingredient table, built once; index = ingredient number.
const std::vector<CauldronIngredient>& cauldronIngredients();

// The report name of a move code: a recipe by its menu label, the direct
// moves by a short phrase, anything else by itself.
std::string describeMove(const std::string& code);

// One move on the notes, at strength min(attempt × 25 + number, 100); a move
// that cannot run within 64 notes says so in `extras`.
std::vector<model::Note> applyCauldronMove(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                                           const CauldronMove& move, const std::array<bool, 4>& keep, double seed,
                                           int attempt, const IntervalCorpus& corpus, const Context& context,
                                           std::vector<std::string>& extras);

struct CauldronDish {
    std::vector<model::Note> notes;
    std::string desc;                 // "A Honey + C Moonwater"
    std::vector<std::string> extras;  // "Chili: too many notes to cut (64 at most)"
    std::vector<std::string> texts;   // per pot entry; empty: the ingredient's sentence stands
};

// The pot's ingredients cooked in order on the committed notes; each
// ingredient gets up to three attempts to change the line. `patternKeep`
// adds the pattern's own KEEP flags to every ingredient's.
CauldronDish cookCauldron(const std::vector<model::Note>& committed, const model::Pattern& pattern,
                          const std::vector<int>& pot, double stirSeed, const std::array<bool, 4>& patternKeep,
                          const IntervalCorpus& corpus, const Context& context);

}  // namespace lr8::chaos
