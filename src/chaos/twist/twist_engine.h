#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/recipes/recipe.h"
#include "chaos/twist_context.h"

namespace lr8::chaos {

struct TwistRequest {
    bool rhythm = false;
    bool melody = false;
    bool motif = false;
    std::map<std::string, std::string> algos;  // recipe id or "auto" per family name
    double amount = 0;                         // 0..1
    Keep keep;
    double seed = 0;
    IntervalCorpus intervalCorpus;
    std::optional<Context> context;
    std::string role;
};

struct TwistResult {
    bool unchanged = false;
    bool tooFew = false;
    bool changed = false;
    std::string message;
    std::string sentence;
    std::vector<LineNote> notes;
    double identity = 0;
    std::vector<std::pair<std::string, std::string>> recipes;  // family, recipe id
};

// One twist of a line: a recipe per switched-on family (rhythm, melody, motif,
// each on the line the previous one left), fitted to the other slots, brought
// back into its register and into the role's, with one report sentence and how
// much of the line is left. The same line, request and seed give the same result.
TwistResult twistIt(const std::vector<LineNote>& notes, double loopLength, const TwistRequest& request);

// What a twist says when the line it made, tidied, is the line it was given:
// each recipe it used had nothing to do here, in the words of a recipe that
// finds nothing ("MOTIF: Long/short has nothing to do here.").
std::string nothingChangedSentence(const std::vector<std::pair<std::string, std::string>>& recipes);

// The register of a role, widened to hold the line as it was.
std::pair<double, double> roleRegister(const std::string& role, double lowest, double highest);

}  // namespace lr8::chaos
