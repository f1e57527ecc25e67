/*
 * Makes a variation of a line by running up to three recipe families in a fixed order: rhythm,
 * melody, motif. The events one family leaves are turned into notes and analysed again, so the
 * next family works on that result, while the analysis of the input is kept for the comparisons at
 * the end. With a context present, the new line is fitted to the other slots before two octave
 * corrections. These steps append to one report sentence, and the similarity is measured last, on
 * the finished notes.
 */
#include "chaos/twist/twist_engine.h"

#include <algorithm>
#include <cmath>

#include "chaos/key_fit.h"
#include "chaos/note_list_functions.h"
#include "chaos/recipes/recipe_choice.h"
#include "chaos/recipes/recipe_tables.h"
#include "chaos/similarity.h"
#include "chaos/twist/fit_to_slots.h"
#include "json/ascii_case.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;
using json::numberToString;

using RecipePairs = std::vector<std::pair<std::string, std::string>>;

// Family and id must match as one pair, so the same id under another family does not count.
bool holds(const RecipePairs& recipes, const char* family, const char* id) {
    return std::find(recipes.begin(), recipes.end(), std::pair<std::string, std::string>{family, id}) != recipes.end();
}

std::string notesWord(int n) { return n < 2 ? " note" : " notes"; }

std::string familySentence(const std::string& family, const std::string& why) {
    return json::toUpperCase(family) + ": " + why;
}

std::string nothingToDo(const std::string& family, const std::string& recipeId) {
    return familySentence(family, recipeLabel(family, recipeId) + " has nothing to do here.");
}

// The order of the tests picks the wording: a KEEP that blocks wins over a lack of room, and both
// win over the sentence naming the recipe. The last one serves a failure without a recipe id.
std::string failureSentence(const std::string& family, const PickResult& r) {
    if (r.keepBlocked) return familySentence(family, "KEEP holds it back.");
    if (r.blocked) return familySentence(family, "no room for it here.");
    if (!r.recipeId.empty()) return nothingToDo(family, r.recipeId);
    return familySentence(family, "nothing to do here.");
}

std::string joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (std::size_t i = 0; i < sentences.size(); ++i) text += (i > 0 ? " " : "") + sentences[i];
    return text;
}

// Per note of the new line (event by event, tone by tone): did its pitch change?
std::vector<bool> changedFlags(const Analysis& before, const std::vector<LineNote>& line,
                               const std::vector<Event>& events, const RecipePairs& recipes) {
    // With these recipes an event can differ from the old one at its index merely because the
    // order changed.
    const bool reordered = holds(recipes, "motif", "reverse") || holds(recipes, "motif", "retro");
    std::vector<bool> flags;
    for (std::size_t m = 0; m < events.size(); ++m) {
        // Events are compared by index, and one past the old count is taken as moved; that test
        // must stay first because it guards the index.
        const bool moved = static_cast<int>(m) >= before.count || events[m].pitch != before.events[m].pitch;
        for (const Tone& t : events[m].tones) {
            const double pitch = events[m].pitch + t.offset;
            const bool ownPitch =
                std::any_of(line.begin(), line.end(), [pitch](const LineNote& n) { return n.pitch == pitch; });
            flags.push_back(moved && !(reordered && ownPitch));
        }
    }
    return flags;
}

// Per note: its pitch before the colour recipe moved its event, else NaN.
std::vector<double> pitchesBeforeColour(const Analysis& before, const std::vector<Event>& events) {
    // One entry per tone keeps this list parallel to the one from changedFlags. An event moved
    // from 60 to 63 with old tone offsets 0 and 7 gives 60 and 67; an added event, an added tone
    // or an unmoved event gives NaN.
    std::vector<double> pitches;
    for (std::size_t m = 0; m < events.size(); ++m) {
        for (std::size_t j = 0; j < events[m].tones.size(); ++j) {
            const bool known = static_cast<int>(m) < before.count && j < before.events[m].tones.size() &&
                               events[m].pitch != before.events[m].pitch;
            pitches.push_back(known ? before.events[m].pitch + before.events[m].tones[j].offset : NAN);
        }
    }
    return pitches;
}

std::string fitSentence(const FitStats& stats) {
    std::string text;
    if (stats.colourReverted > 0) {
        text += stats.colourKept > 0 ? " Part of the colour clashes with the other slots: that part left out."
                                     : " The colour clashes with the other slots: left out.";
    }
    if (stats.fitted > 0) {
        text += " " + numberToString(stats.fitted) + notesWord(stats.fitted) + " fitted to the other slots.";
    }
    return text;
}

// Compares the average pitches and moves the whole line by full octaves, so its intervals stay
// intact. An average that went from 60 to 67 gives -7 / 12, rounded to -1, hence a shift of -12.
// Keeping the range or the ends rules the move out, since it would change both.
std::string backIntoRegister(std::vector<LineNote>& notes, const std::vector<LineNote>& before, const Keep& keep) {
    double beforeSum = 0, afterSum = 0;
    for (const LineNote& n : before) beforeSum += n.pitch;
    for (const LineNote& n : notes) afterSum += n.pitch;
    const double mean = beforeSum / before.size();
    const double after = afterSum / std::max<double>(1, notes.size());
    const double shift = json::mathRound((mean - after) / 12) * 12;
    if (shift == 0 || keep.range || keep.ends) return "";
    for (LineNote& n : notes) n.pitch += shift;
    return shift > 0 ? " The line moved back up into its register." : " The line moved back down into its register.";
}

// Folds single notes by octaves, which can bend the line's contour; that is why keeping the
// contour skips it.
std::string intoRoleRegister(std::vector<LineNote>& notes, const std::vector<LineNote>& before, const std::string& role,
                             const Keep& keep) {
    if (keep.contour) return "";
    double lowest = 1e9, highest = -1e9;
    for (const LineNote& n : before) {
        lowest = mathMin(lowest, n.pitch);
        highest = mathMax(highest, n.pitch);
    }
    // The bounds are widened by the old line, so a pitch the line already had is never folded.
    const auto [low, high] = roleRegister(role, lowest, highest);
    int moved = 0;
    // An octave step is taken only if it does not overshoot the far bound, so the two loops cannot
    // undo each other. With bounds 24 to 60, a 67 becomes 55.
    for (LineNote& n : notes) {
        const double was = n.pitch;
        while (n.pitch < low && n.pitch + 12 <= high) n.pitch += 12;
        while (n.pitch > high && n.pitch - 12 >= low) n.pitch -= 12;
        if (n.pitch != was) ++moved;
    }
    if (moved == 0) return "";
    return " " + numberToString(moved) + notesWord(moved) + " folded into the " + json::toUpperCase(role) +
           " register.";
}

}  // namespace

std::string nothingChangedSentence(const std::vector<std::pair<std::string, std::string>>& recipes) {
    std::vector<std::string> sentences;
    for (const auto& [family, id] : recipes) sentences.push_back(nothingToDo(family, id));
    return joined(sentences);
}

// The role is compared in upper case, and an unlisted one gets 0 to 127. A bass line spanning 20
// to 50 gives 20 to 60: the bounds only ever grow.
std::pair<double, double> roleRegister(const std::string& role, double lowest, double highest) {
    const std::string upper = json::toUpperCase(role);
    double low = 0, high = 127;
    if (upper == "BASS") {
        low = 24;
        high = 60;
    } else if (upper == "LEAD") {
        low = 48;
        high = 96;
    } else if (upper == "CHORDS" || upper == "PAD") {
        low = 36;
        high = 84;
    }
    return {mathMin(low, lowest), mathMax(high, highest)};
}

TwistResult twistIt(const std::vector<LineNote>& notes, double loopLength, const TwistRequest& request) {
    TwistResult result;
    const double amount = mathMax(0, mathMin(1, request.amount));
    std::vector<std::string> families;
    if (request.rhythm) families.push_back("rhythm");
    if (request.melody) families.push_back("melody");
    if (request.motif) families.push_back("motif");
    // Returns with empty notes and no sentence, so a caller has to look at the flags before using
    // the notes.
    if (families.empty() || amount <= 0) {
        result.unchanged = true;
        return result;
    }

    // An empty context is treated like none, and the later steps depend on this one flag. The key
    // is fitted once, from the input notes, and reused for the re-analysed lines.
    const bool listens = request.context && !contextIsEmpty(*request.context);
    KeyFit key;
    if (listens) key = fitKeyWithContext(notes, *request.context);
    Analysis a = analyseLine(notes, loopLength);
    if (listens) {
        const Context& c = *request.context;
        a.key = key;
        // A scale that was estimated while other slots were sounding is not trusted; a given
        // scale, or one estimated without them, is.
        a.keyTrusted = !c.scale.empty() && (!c.scaleEstimated || c.others.empty());
    }
    if (a.count < 3) {
        result.tooFew = true;
        result.message = "Too few notes here for TWIST IT (it needs at least 3).";
        return result;
    }

    // Only this copy advances from family to family; the first analysis stays as the reference for
    // changedFlags, pitchesBeforeColour and similarity.
    Analysis working = a;
    std::vector<std::string> sentences;
    std::optional<std::vector<Event>> newLine;
    for (const std::string& family : families) {
        const auto requested = request.algos.find(family);
        const std::string id = requested == request.algos.end() ? "" : requested->second;
        PickResult r = pickRecipe(working, family, id, amount, request.keep, request.seed, request.intervalCorpus);
        // A failure leaves the working line alone, so the next family continues from the last
        // success. The recipe is still listed if it has an id.
        if (r.failed) {
            sentences.push_back(failureSentence(family, r));
            if (!r.recipeId.empty()) result.recipes.emplace_back(family, r.recipeId);
            continue;
        }
        result.recipes.emplace_back(family, r.recipeId);
        sentences.push_back(r.sentence);
        newLine = std::move(r.events);
        // The new analysis knows nothing of the context, so the key and its trust have to be set
        // again.
        working = analyseLine(eventsToNotes(*newLine), loopLength);
        if (listens) {
            working.key = key;
            working.keyTrusted = a.keyTrusted;
        }
    }
    result.sentence = joined(sentences);
    if (!newLine) {
        result.unchanged = true;
        return result;
    }

    result.changed = true;
    result.notes = eventsToNotes(*newLine);
    if (listens) {
        const RecipePairs& used = result.recipes;
        const std::vector<bool> flags = changedFlags(a, notes, *newLine, used);
        const std::vector<double> prePitches =
            holds(used, "melody", "colour") ? pitchesBeforeColour(a, *newLine) : std::vector<double>{};
        const bool inverted = holds(used, "melody", "mirror") || holds(used, "motif", "invert");
        // Copied before the fitting replaces the notes, so that the inverted shape remains
        // available as it was.
        const std::vector<LineNote> invertedLine = result.notes;
        FitStats stats;
        result.notes = fitToSlots(result.notes, notes, loopLength, *request.context, key, request.keep, flags,
                                  prePitches, &stats, inverted ? &invertedLine : nullptr);
        result.sentence += fitSentence(stats);
    }
    // The whole line moves first, so the folding only has to treat single notes that still lie
    // outside the role's register.
    result.sentence += backIntoRegister(result.notes, notes, request.keep);
    result.sentence += intoRoleRegister(result.notes, notes, request.role, request.keep);
    // The family name is passed only when exactly one family was requested.
    result.identity = similarity(a, analyseLine(result.notes, loopLength), families.size() == 1 ? families[0] : "");
    return result;
}

}  // namespace lr8::chaos
