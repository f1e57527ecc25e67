/*
 * Scores how alike two analysed lines are by blending partial scores for onsets, pitches, pitch
 * classes, contour, intervals, range and motif. The family picks the blend, and the weights of
 * each blend add up to 1. Rhythm and interval comparison go through histograms and
 * cosineSimilarity, contour through lcsLength. The histogram keys follow JavaScript property
 * order, which orderedKeys reproduces. Empty input gets a fixed score in place of a division by
 * zero.
 */
#include "chaos/similarity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chaos/pitch_class.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;

// 4294967294 is 2^32 - 2, the largest array index in JavaScript.
bool isArrayIndex(double x) { return isWholeNumber(x) && x >= 0 && x <= 4294967294.0; }

// max(A.count, B.count), or 1 when that is 0.
double eventScale(const Analysis& a, const Analysis& b) {
    const double n = std::max(a.count, b.count);
    return n == 0 ? 1 : n;
}

double onsetScore(const Analysis& a, const Analysis& b) {
    std::vector<bool> matched(b.starts.size(), false);
    double matches = 0;
    for (double s : a.starts) {
        for (std::size_t j = 0; j < b.starts.size(); ++j) {
            // An onset of b is used up by its first match, so a doubled onset in a cannot count it
            // twice. Onsets 0, 4, 8 against 0, 4.1, 9 give 2 of 3.
            if (!matched[j] && std::abs(b.starts[j] - s) < 0.13) {
                matched[j] = true;
                matches += 1;
                break;
            }
        }
    }
    return matches / eventScale(a, b);
}

double pitchScore(const Analysis& a, const Analysis& b) {
    double same = 0;
    // Pitches are compared by position, so one inserted note shifts all that follow it.
    for (int i = 0; i < std::min(a.count, b.count); ++i) same += a.pitches[i] == b.pitches[i] ? 1 : 0;
    return same / eventScale(a, b);
}

double pitchClassOverlap(const Analysis& a, const Analysis& b) {
    double shared = 0;
    for (double pc : a.pitchClasses) shared += contains(b.pitchClasses, pc) ? 1 : 0;
    // Shared classes over the size of the union: 0, 4, 7 against 0, 4, 9 gives 2 / (6 - 2) = 0.5.
    // This expects no class twice in a list.
    const double denominator = a.pitchClasses.size() + b.pitchClasses.size() - shared;
    return denominator == 0 ? 1 : shared / denominator;
}

double contourScore(const Analysis& a, const Analysis& b) {
    const double m = static_cast<double>(std::max(a.contour.size(), b.contour.size()));
    return m == 0 ? 1 : lcsLength(a.contour, b.contour) / m;
}

std::vector<double> intervalHistogram(const Analysis& a) {
    std::vector<double> bins(13, 0.0);
    for (double interval : a.intervals) {
        // Direction is dropped and wide leaps share the last bin: -5 and 5 go to bin 5, 19 to bin
        // 12.
        const double bin = mathMin(std::abs(interval), 12);
        if (isWholeNumber(bin)) bins[static_cast<int>(bin)] += 1;
    }
    return bins;
}

bool motifSurvives(const Analysis& a, const Analysis& b) {
    if (!a.motif) return true;
    const int length = a.motif->length;
    const std::vector<double>& figure = a.motif->intervals;
    for (int i = 0; i + length <= b.count; ++i) {
        // std::equal reads as many intervals of b as the figure holds, so b must have that many
        // from i on.
        if (std::equal(figure.begin(), figure.end(), b.intervals.begin() + i)) return true;
    }
    return false;
}

double rangeScore(const Analysis& a, const Analysis& b) {
    const double overlap = mathMax(0, mathMin(a.highest, b.highest) - mathMax(a.lowest, b.lowest));
    const double span = mathMax(a.highest, b.highest) - mathMin(a.lowest, b.lowest);
    // Ranges 60 to 72 and 64 to 76 overlap by 8 in a span of 16, giving 0.5. Two lines on the same
    // single pitch have no span and score 1.
    return span > 0 ? overlap / span : 1;
}

// Gap counts keyed by quarter steps, keys in property order.
struct GapHistogram {
    std::vector<double> keys, counts;
};

GapHistogram gapHistogram(const Analysis& a) {
    std::vector<double> quarterKeys;
    // A gap of 1.5 becomes key 6; adding 0.0 turns -0 into 0.
    for (double gap : a.gaps) quarterKeys.push_back(json::mathRound(gap * 4) + 0.0);
    GapHistogram h;
    h.keys = orderedKeys(quarterKeys);
    for (double key : h.keys) {
        h.counts.push_back(static_cast<double>(std::count_if(quarterKeys.begin(), quarterKeys.end(), [key](double k) {
            // NaN does not equal itself, so it needs its own test to be counted.
            return k == key || (std::isnan(k) && std::isnan(key));
        })));
    }
    return h;
}

bool sameKey(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

double countOf(const GapHistogram& h, double key) {
    for (std::size_t i = 0; i < h.keys.size(); ++i) {
        if (sameKey(h.keys[i], key)) return h.counts[i];
    }
    return 0;
}

}  // namespace

double similarity(const Analysis& a, const Analysis& b, const std::string& family) {
    const double onsets = onsetScore(a, b);
    // Returns before the pitch scores, which a rhythm change would not affect.
    if (family == "rhythm") return 0.35 * rhythmSimilarity(a, b) + 0.65 * onsets;
    const double pitch = pitchScore(a, b);
    const double overlap = pitchClassOverlap(a, b);
    const double contour = contourScore(a, b);
    const double intervals = cosineSimilarity(intervalHistogram(a), intervalHistogram(b));
    const double range = rangeScore(a, b);
    if (family == "melody") return 0.2 * contour + 0.35 * pitch + 0.2 * intervals + 0.15 * overlap + 0.1 * range;
    return 0.24 * onsets + 0.22 * pitch + 0.12 * overlap + 0.16 * contour + 0.12 * intervals +
           0.08 * (motifSurvives(a, b) ? 1 : 0) + 0.06 * range;
}

double rhythmSimilarity(const Analysis& a, const Analysis& b) {
    const GapHistogram ha = gapHistogram(a), hb = gapHistogram(b);
    std::vector<double> keys = ha.keys;
    for (double key : hb.keys) {
        // Both count vectors need the same keys in the same places. Gaps 2, 2, 4 against 2, 4, 4
        // give (2, 1) and (1, 2), a cosine of 4 / 5.
        if (std::none_of(keys.begin(), keys.end(), [key](double k) { return sameKey(k, key); })) keys.push_back(key);
    }
    std::vector<double> va, vb;
    for (double key : keys) {
        va.push_back(countOf(ha, key));
        vb.push_back(countOf(hb, key));
    }
    return cosineSimilarity(va, vb);
}

double cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b) {
    double aa = 0, bb = 0, ab = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        aa += a[i] * a[i];
        bb += b[i] * b[i];
        ab += a[i] * b[i];
    }
    if (aa != 0 && bb != 0 && !std::isnan(aa) && !std::isnan(bb)) return ab / std::sqrt(aa * bb);
    // Two all-zero vectors count as equal; one zero vector, or a NaN, gives 0.
    return aa == bb ? 1 : 0;
}

double lcsLength(const std::vector<double>& a, const std::vector<double>& b) {
    // One row replaces the full table: row[j] is the longest common subsequence of the part of a
    // read so far and the first j values of b. The extra cell lets an empty b return 0.
    std::vector<double> row(b.size() + 1, 0.0);
    for (double x : a) {
        double diagonal = 0;  // the previous row's cell up and to the left
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const double above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : mathMax(above, row[j - 1]);
            diagonal = above;
        }
    }
    return row.back();
}

std::vector<double> orderedKeys(const std::vector<double>& values) {
    std::vector<double> indices, others;
    for (double v : values) {
        const double key = v + 0.0;  // -0 reads as 0
        std::vector<double>& list = isArrayIndex(key) ? indices : others;
        if (std::none_of(list.begin(), list.end(), [key](double k) { return sameKey(k, key); })) list.push_back(key);
    }
    // NaN is never in this list, so the sort has a valid order. 8, 2.5, 2, 8, -1 comes out as 2,
    // 8, 2.5, -1.
    std::sort(indices.begin(), indices.end());
    indices.insert(indices.end(), others.begin(), others.end());
    return indices;
}

}  // namespace lr8::chaos
