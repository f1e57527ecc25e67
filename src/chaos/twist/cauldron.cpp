/*
 * Cooks a pot of numbered ingredients into a changed copy of a note line. cookCauldron looks up
 * each pot number in a table built once and runs its moves in order through applyCauldronMove, so
 * later moves and ingredients work on what earlier ones left. Codes with a colon in second place
 * go to the twist functions as recipes; the direct codes cut, echo or shift notes by an octave
 * here. An ingredient that leaves the line as it was gets another try with new seeds, three in
 * all.
 */
#include "chaos/twist/cauldron.h"

#include <algorithm>
#include <cmath>

#include "chaos/note_list_functions.h"
#include "chaos/recipes/recipe_tables.h"
#include "chaos/seeded_generator.h"
#include "chaos/twist/twist_pass.h"
#include "chaos/twist/twist_presets.h"
#include "json/number_text.h"
#include "model/chaos_state.h"

namespace lr8::chaos {
namespace {

constexpr std::array<bool, 4> kNoKeep{};
constexpr std::array<bool, 4> kEndsKept{false, false, false, true};
constexpr double kEpsilon = 0.000001;

bool isRecipeCode(const std::string& code) { return code.size() > 2 && code[1] == ':'; }

int familyOf(char c) { return c == 'r' ? model::kRhythm : c == 'm' ? model::kMelody : model::kMotif; }

std::string plain(double x) { return json::numberToString(x); }

std::vector<model::Note> applyRecipe(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                                     const CauldronMove& move, const std::array<bool, 4>& keep, double seed,
                                     int attempt, double strength, const IntervalCorpus& corpus,
                                     const Context& context) {
    const int family = familyOf(move.code[0]);
    model::ChaosSettings settings;
    settings.groups = {false, false, false};
    settings.groups[family] = true;
    // The first two attempts ask for the named recipe. The third (attempt 2) leaves the family's
    // algo at its default, so the ingredient is not tied to a recipe after two tries without a
    // change.
    if (attempt < 2) settings.algo[family] = move.code.substr(2);
    settings.amount = strength;
    settings.keep = keep;
    settings.listen = true;
    const TwistRequest request = makeTwistRequest(settings, seed, corpus, context);
    LoopTwist twist = twistInLoop(notes, pattern, request);
    if (!twist.result.changed) return notes;
    carryDivisions(twist.notes, notes);
    return twist.notes;
}

std::vector<model::Note> applyCut(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                                  double number, bool ends, std::vector<std::string>& extras) {
    const double pieces = std::max(number, 2.0);
    const double count = static_cast<double>(notes.size());
    double p = 1;
    // The largest cut that fits is taken, counting down from the wanted pieces: 30 notes in 3
    // would make 90, over 64, so k drops to 2 and 60 fits. With 33 notes even 2 gives 66, p stays
    // 1 and the notes go back uncut.
    for (double k = pieces; k >= 2; --k) {
        if (count * k <= kTransformNotes) {
            p = k;
            break;
        }
    }
    if (p == 1) extras.push_back("too many notes to cut (64 at most)");
    else if (p < pieces) extras.push_back("cut in " + plain(p) + ", not " + plain(pieces) + " (64 notes at most)");
    return p >= 2 ? cutNotes(notes, pattern.start, p, ends) : notes;
}

std::vector<double> startsOf(const std::vector<model::Note>& notes) {
    std::vector<double> starts;
    for (const model::Note& note : notes) starts.push_back(note.s);
    return starts;
}

std::vector<model::Note> applyEcho(const std::vector<model::Note>& notes, const model::Pattern& pattern, bool ends,
                                   std::vector<std::string>& extras) {
    // The check counts a full doubling, even where kept ends would leave some notes single: 32
    // notes pass, 33 come back untouched.
    if (2 * notes.size() > kTransformNotes) {
        extras.push_back("too many notes for an echo (64 at most)");
        return notes;
    }
    const double loopStart = stepBefore(pattern.start);
    const double lastStart = maxCyclicDistance(startsOf(notes), loopStart);
    std::vector<model::Note> out;
    for (const model::Note& note : notes) {
        const double h = note.l * 0.5;
        const double at = relativeStep(note.s, loopStart);
        // With the ends kept, the last start must stay the last one, so a note whose echo would
        // reach it also stays whole. With the last start at 14, a note at 12 of length 4 would
        // echo at 14 and is left alone.
        if (ends && (at >= lastStart - kEpsilon || at + h >= lastStart - kEpsilon)) {
            out.push_back(note);
            continue;
        }
        // The note is halved to make room for its echo: start 4, length 2, v 0.8 becomes length 1
        // at 4 and length 1 at 5 with v 0.48.
        model::Note first = note;
        first.l = roundThousandths(h);
        out.push_back(first);
        out.push_back(model::Note{roundThousandths(note.s + h), roundThousandths(h), note.p,
                                  roundThousandths(note.v * 0.6)});
    }
    return out;
}

// The first and last note by start within the LOOP window, earliest in list
// order among equals.
std::pair<std::size_t, std::size_t> endNotes(const std::vector<model::Note>& notes, double loopStart) {
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        const double at = relativeStep(notes[i].s, loopStart);
        if (at < relativeStep(notes[first].s, loopStart)) first = i;
        if (at > relativeStep(notes[last].s, loopStart)) last = i;
    }
    return {first, last};
}

std::vector<model::Note> applyOctave(std::vector<model::Note> notes, const model::Pattern& pattern, double shift,
                                     double strength, const std::array<bool, 4>& keep, double seed,
                                     const Context& context) {
    if (notes.empty()) return notes;
    const double chance = strength / 100;
    double lowest = notes[0].p, highest = notes[0].p;
    for (const model::Note& note : notes) {
        lowest = std::min(lowest, note.p);
        highest = std::max(highest, note.p);
    }
    const auto [first, last] = endNotes(notes, stepBefore(pattern.start));
    // Later rules override earlier ones: 12 to 96 widened to hold the line, then the role's
    // register, then the line's own span when the range is kept. Under that last rule a line from
    // 60 to 67 cannot be lifted at all, since 60 + 12 is above 67.
    std::pair<double, double> range{std::min(lowest, 12.0), std::max(highest, 96.0)};
    if (!context.role.empty()) range = roleRegister(context.role, lowest, highest);
    if (keep[model::kKeepRange]) range = {lowest, highest};
    // At most half the notes, rounded up, may move: 3 of 5, or 1 of 1.
    const double limit = std::max(1.0, std::ceil(static_cast<double>(notes.size()) * 0.5));
    const auto movable = [&](std::size_t i) {
        const double moved = notes[i].p + shift;
        const bool isEnd = i == first || i == last;
        return moved >= range.first && moved <= range.second && (!keep[model::kKeepEnds] || !isEnd);
    };
    const Generator draw = makeMulberry32(seed);
    double moved = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // One number is drawn for every note, movable or not, so a note that is out of range does
        // not shift the draws of those after it.
        const double r = draw();
        if (r < chance && movable(i) && moved < limit) {
            notes[i].p += shift;
            ++moved;
        }
    }
    // When the chances moved nothing, one more draw picks a single note to try: 0.7 of 5 notes
    // gives index 3. If that one may not move either, the line stays as it was.
    if (moved == 0) {
        const auto i = static_cast<std::size_t>(std::floor(static_cast<double>(notes.size()) * draw()));
        if (movable(i)) notes[i].p += shift;
    }
    return notes;
}

// A pot holds row numbers and the report letters are counted from them, so inserting a row
// renumbers those after it. The number beside a code is the starting strength for recipes, lift
// and drop, the piece count for cut, and unused by echo. An empty {} fills a slot without a move.
std::vector<CauldronIngredient> buildIngredients() {
    const auto ingredient = [](const char* name, const char* sentence, std::array<CauldronMove, 3> moves,
                               std::array<bool, 4> keep) { return CauldronIngredient{name, sentence, moves, keep}; };
    return {
        ingredient("Honey", "Notes held longer and shorter, a few step to a neighbour. The ends stay.",
                   {{{"t:stretch", 70}, {"m:neighbour", 50}, {}}}, kEndsKept),
        ingredient("Chili", "Every note cut in two, and some come early.", {{{"cut", 2}, {"r:push", 60}, {}}}, kNoKeep),
        ingredient("Moonwater", "The line and its rhythm played backwards, the melody turned upside down.",
                   {{{"r:retro", 100}, {"t:reverse", 100}, {"m:mirror", 100}}}, kNoKeep),
        ingredient("Pepper", "Some notes jump an octave up while the rhythm slides.",
                   {{{"lift", 40}, {"r:displace", 50}, {}}}, kNoKeep),
        ingredient("Smoke", "Other colours in the notes, the lengths change.",
                   {{{"m:colour", 80}, {"t:stretch", 60}, {}}}, kEndsKept),
        ingredient("Thunder", "Every note answered by a softer echo, the rhythm evened out.",
                   {{{"echo", 0}, {"r:even", 80}, {}}}, kNoKeep),
        ingredient("Dew", "The intervals open up and a few notes come early.",
                   {{{"m:widen", 70}, {"r:push", 40}, {}}}, kEndsKept),
        ingredient("Ember", "The rhythm turns round the bar and some notes jump up.",
                   {{{"r:rotate", 80}, {"lift", 30}, {}}}, kNoKeep),
        ingredient("Fog", "Your rhythm values trade places, a few notes step aside.",
                   {{{"r:swap", 70}, {"m:neighbour", 40}, {}}}, kNoKeep),
        ingredient("Mirror", "The melody turned upside down, the distances re-spaced, a note or two drop an octave.",
                   {{{"m:mirror", 100}, {"m:respace", 90}, {"drop", 30}}}, kNoKeep),
        ingredient("Seed", "The motif comes back as a sequence, pushed ahead of the beat.",
                   {{{"t:sequence", 90}, {"r:push", 40}, {}}}, kNoKeep),
        ingredient("Thorn", "Wide intervals, and some notes drop an octave.", {{{"m:widen", 100}, {"drop", 35}, {}}},
                   kNoKeep),
        ingredient("Spiral", "The rhythm rotates and a new melody grows from your intervals.",
                   {{{"r:rotate", 100}, {"m:markov", 60}, {}}}, kNoKeep),
        ingredient("Dust", "Every note cut in three, the motif turned into a riff.",
                   {{{"cut", 3}, {"t:fragment", 70}, {}}}, kNoKeep),
        ingredient("Wine", "A new melody from your patterns, the notes long and short.",
                   {{{"m:markov", 85}, {"t:stretch", 70}, {}}}, kNoKeep),
        ingredient("Lightning", "Rhythm off the beat, new colours, every note echoed.",
                   {{{"r:displace", 100}, {"m:colour", 100}, {"echo", 0}}}, kNoKeep),
    };
}

}  // namespace

const std::vector<CauldronIngredient>& cauldronIngredients() {
    static const std::vector<CauldronIngredient> table = buildIngredients();
    return table;
}

std::string describeMove(const std::string& code) {
    if (isRecipeCode(code)) {
        const std::string id = code.substr(2);
        const std::string label = recipeLabel(model::kTwistFamilyNames[familyOf(code[0])], id);
        return label == "undefined" ? id : label;
    }
    if (code == "cut") return "the cut";
    if (code == "echo") return "the echo";
    if (code == "lift") return "the octave up";
    if (code == "drop") return "the octave down";
    return code;
}

std::vector<model::Note> applyCauldronMove(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                                           const CauldronMove& move, const std::array<bool, 4>& keep, double seed,
                                           int attempt, const IntervalCorpus& corpus, const Context& context,
                                           std::vector<std::string>& extras) {
    // A move with number 60 runs at 60, 85 and then 100 over the three attempts. Cut and echo do
    // not use the strength, so a retry asks the same of them.
    const double strength = std::min(attempt * 25 + move.number, 100.0);
    const bool ends = keep[model::kKeepEnds];
    if (isRecipeCode(move.code)) {
        return applyRecipe(notes, pattern, move, keep, seed, attempt, strength, corpus, context);
    }
    if (move.code == "cut") return applyCut(notes, pattern, move.number, ends, extras);
    if (move.code == "echo") return applyEcho(notes, pattern, ends, extras);
    if (move.code == "lift") return applyOctave(notes, pattern, 12, strength, keep, seed, context);
    if (move.code == "drop") return applyOctave(notes, pattern, -12, strength, keep, seed, context);
    return notes;
}

CauldronDish cookCauldron(const std::vector<model::Note>& committed, const model::Pattern& pattern,
                          const std::vector<int>& pot, double stirSeed, const std::array<bool, 4>& patternKeep,
                          const IntervalCorpus& corpus, const Context& context) {
    const std::vector<CauldronIngredient>& table = cauldronIngredients();
    CauldronDish dish;
    dish.texts.assign(pot.size(), std::string());
    dish.notes = committed;
    for (std::size_t i = 0; i < pot.size(); ++i) {
        const int index = pot[i];
        // Pot entries must be row numbers of the table, since they index it directly; the same
        // number also picks the letter, 0 for A up to 15 for P.
        const CauldronIngredient& e = table[static_cast<std::size_t>(index)];
        std::array<bool, 4> keep = e.keep;
        // Flags only add up: the pattern can protect more than the ingredient does, but cannot
        // release what the ingredient keeps.
        for (std::size_t k = 0; k < keep.size(); ++k) keep[k] = keep[k] || patternKeep[k];
        dish.desc += (i == 0 ? "" : " + ") + std::string(1, static_cast<char>('A' + index)) + " " + e.name;

        const std::vector<model::Note> before = dish.notes;
        std::vector<std::string> extras, idle, busy;
        for (int a = 0; a < 3; ++a) {
            // The comparison is with the line as it was before this ingredient, not before the
            // last move. Moves that undo each other therefore count as no change and lead to
            // another attempt.
            if (!sameNotes(dish.notes, before)) break;
            dish.notes = before;
            // Cleared for each attempt, so the report describes just the last one that ran.
            extras.clear();
            idle.clear();
            busy.clear();
            for (std::size_t m = 0; m < e.moves.size(); ++m) {
                const CauldronMove& move = e.moves[m];
                if (move.code.empty()) continue;
                const std::vector<model::Note> remembered = dish.notes;
                const std::size_t extrasBefore = extras.size();
                // The middle number differs for each pot entry and move: entry 0 uses 1 to 3,
                // entry 1 uses 6 to 8. The same ingredient put in twice thus gets its own seeds,
                // and the attempt number changes them again.
                const double seed = deriveSeed(stirSeed, static_cast<double>(i * 5 + m + 1), a + 27197);
                dish.notes = applyCauldronMove(dish.notes, pattern, move, keep, seed, a, corpus, context, extras);
                // A move that changed nothing but left a remark has already explained itself, so
                // it is not listed as idle as well.
                if (!sameNotes(dish.notes, remembered)) busy.push_back(describeMove(move.code));
                else if (extras.size() == extrasBefore) idle.push_back(describeMove(move.code));
            }
        }
        for (const std::string& r : extras) dish.extras.push_back(e.name + ": " + r);
        // The text stays empty when no move was idle, which lets the ingredient's own sentence
        // stand.
        if (!idle.empty()) {
            dish.texts[i] = (busy.empty() ? "" : joinNames(busy) + " done; ") + joinNames(idle) +
                            " had nothing to do here.";
        }
    }
    return dish;
}

}  // namespace lr8::chaos
