/*
 * Building blocks for the recipes: moving pitches along a scale, laying events out on new gaps,
 * measuring and generating onset patterns, and turning values into text. The scale functions
 * stack: scaleStepsBetween counts calls of scaleStep, which first snaps its start with scaleSnap.
 * They keep no state between calls, so the random draws and amounts come in from the recipes.
 */
#include "chaos/recipes/recipe_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chaos/pitch_class.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

constexpr std::array<const char*, 12> kPitchClassNames = {
    "C", "C\u266F", "D", "E\u266D", "E", "F", "F\u266F", "G", "A\u266D", "A", "B\u266D", "B"};

}  // namespace

double scaleSnap(double x, const std::vector<double>& pcs) {
    if (pcs.empty()) return x;
    // Looking down before up at each distance settles ties: 61 with classes 0 and 2 gives 60, not
    // 62.
    for (int k = 0; k <= 6; ++k) {
        if (contains(pcs, pitchClass(x - k))) return x - k;
        if (contains(pcs, pitchClass(x + k))) return x + k;
    }
    return x;
}

double scaleStep(double x, double n, const std::vector<double>& pcs) {
    double p = scaleSnap(x, pcs);
    const double steps = std::abs(n);
    // Zero and NaN both end here with just the snapped pitch.
    if (!(steps > 0)) return p;
    const double direction = n > 0 ? 1 : -1;
    for (double taken = 0; taken < steps; ++taken) {
        // With a single pitch class a step spans an octave; with an empty list the loop runs out
        // and still moves 12.
        for (int semitone = 0; semitone < 12; ++semitone) {
            p += direction;
            if (contains(pcs, pitchClass(p))) break;
        }
    }
    return p;
}

double scaleStepsBetween(double a, double b, const std::vector<double>& pcs) {
    double c = scaleSnap(a, pcs);
    const double d = scaleSnap(b, pcs);
    double count = 0;
    // The walk from 60 to 64 over classes 0, 2 and 4 visits 62 and 64, giving 2. The cap bounds it
    // for distant targets.
    while (d > c && count < 48) {
        c = scaleStep(c, 1, pcs);
        count += 1;
    }
    while (d < c && count > -48) {
        c = scaleStep(c, -1, pcs);
        count -= 1;
    }
    return count;
}

std::vector<double> recipeScale(const Analysis& line, double amount, const Keep& keep) {
    std::vector<double> scale = line.pitchClasses;
    // From amount 1, tryRecipe retries at 0.66 and 0.33, so its last try falls below this
    // threshold and stays with the line's own classes.
    if (!keep.pitch && amount >= 0.34) {
        for (double pc : line.key.scale) {
            if (!contains(scale, pc)) scale.push_back(pc);
        }
    }
    return scale;
}

std::vector<Event> retime(const Analysis& line, const std::vector<double>& gaps, double start) {
    std::vector<Event> events = line.events;
    double x = start;
    for (std::size_t i = 0; i < events.size(); ++i) {
        double oldGap = line.gaps[i];
        // A zero or NaN gap cannot serve as the divisor below.
        if (oldGap == 0 || std::isnan(oldGap)) oldGap = 1;
        events[i].start = x;
        // Length 1 in a gap of 2, moved to a gap of 3, becomes 1.5.
        events[i].length = json::mathMax(0.25, json::mathRound(events[i].length / oldGap * gaps[i] * 4) * 0.25);
        x += gaps[i];
    }
    return events;
}

double gapSpread(const Analysis& line) {
    const double n = std::max(1, line.count);
    double sum = 0;
    for (double gap : line.gaps) sum += (gap - line.loopLength / n) * (gap - line.loopLength / n);
    return std::sqrt(sum / n);
}

std::vector<double> maximallyEven(int n, double loopLength, double offset) {
    std::vector<double> onsets;
    // 3 onsets over 8 floor to 0, 2, 5; an offset of 4 turns them into 4, 6, 1, hence the sort.
    for (int i = 0; i < n; ++i) onsets.push_back(std::fmod(std::floor(i * loopLength / n) + offset, loopLength));
    std::sort(onsets.begin(), onsets.end());
    return onsets;
}

std::vector<int> motifRecurrences(const Analysis& line) {
    if (!line.motif || line.motif->starts.empty()) return {};
    const std::vector<int>& s = line.motif->starts;
    const int m = line.motif->length;
    if (s.size() >= 2) return std::vector<int>(s.begin() + 1, s.end());
    // These are event indices: a motif of 4 events at 0 in a line of 8 gives 4.
    if (line.count >= s[0] + 2 * m) return {s[0] + m};
    return {};
}

std::string pitchClassNames(const std::vector<double>& pitches) {
    std::string text;
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        if (i > 0) text += "\u2013";
        const double pc = pitchClass(pitches[i]);
        text += isWholeNumber(pc) ? kPitchClassNames[static_cast<int>(pc)] : "undefined";
    }
    return text;
}

std::string countWords(double n, const std::string& word) {
    return json::numberToString(n) + " " + word + (n > 1 ? "s" : "");
}

std::string joinNumbers(const std::vector<double>& values, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < values.size(); ++i) {
        if (i > from) text += ',';
        text += json::numberToString(values[i]);
    }
    return text;
}

int familyIndex(const std::string& family) {
    if (family == "rhythm") return 0;
    if (family == "melody") return 1;
    if (family == "motif") return 2;
    return -1;
}

int recipeIndex(const RecipeTable& table, const std::string& id) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

bool eventsDiffer(const Analysis& line, const std::vector<Event>& events) {
    if (events.empty()) return false;
    if (events.size() != line.events.size()) return true;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& a = line.events[i];
        const Event& b = events[i];
        // Tones are not compared. revoiceChords edits only events whose pitch moved, so its
        // changes come with a difference seen here.
        if (!(a.start == b.start) || !(a.length == b.length) || !(a.pitch == b.pitch)) return true;
    }
    return false;
}

// r must stay below 1, or the index could equal the size.
std::size_t pickIndex(std::size_t size, double r) { return static_cast<std::size_t>(std::floor(size * r)); }

bool isOnBeat(double position) {
    const double r = json::mathRound(position);
    return std::abs(r - position) < 0.01 && std::fmod(r, 4) == 0;
}

}  // namespace lr8::chaos
