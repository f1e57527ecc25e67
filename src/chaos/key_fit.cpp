/*
 * Estimates the key a line is in. Sounding time is summed into twelve pitch-class weights, these
 * are correlated with the major and the minor profile at all twelve roots, and the best match
 * becomes a root, a mode and a seven-note scale. With a context, the notes of the other slots are
 * added to the same weights, scaled by their own factors, before the fit runs; a scale given there
 * then overrides the fitted one.
 */
#include "chaos/key_fit.h"

#include <algorithm>
#include <cmath>

#include "chaos/pitch_class.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

// Krumhansl-Kessler probe-tone profiles, by degree above the root.
constexpr std::array<double, 12> kMajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kMinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
constexpr std::array<double, 7> kMajorSteps = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<double, 7> kMinorSteps = {0, 2, 3, 5, 7, 8, 10};

void addWeight(std::vector<double>& weights, double pitch, double length, double factor) {
    const double pc = pitchClass(pitch);
    // The pitch class becomes an index on the next line, so a NaN or fractional pitch has to stop
    // here; its note simply has no say in the key.
    if (!isWholeNumber(pc)) return;
    weights[static_cast<int>(pc)] += json::mathMax(length, 0.25) * factor;
}

}  // namespace

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = a.size();
    if (n == 0) return 0;
    double meanA = 0, meanB = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;
    double sa = 0, sb = 0, c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double da = a[i] - meanA, db = b[i] - meanB;
        sa += da * da;
        sb += db * db;
        c += da * db;
    }
    // A flat list has no direction to compare, and dividing would give NaN. Silent weights
    // therefore score 0 against all 24 candidates; since the score starts at -2 and only a higher
    // one replaces it, fitKey then settles on root 0, major.
    if (sa == 0 || sb == 0 || std::isnan(sa) || std::isnan(sb)) return 0;
    return c / std::sqrt(sa * sb);
}

KeyFit fitKey(const std::vector<double>& weights) {
    KeyFit fit;
    std::vector<double> candidate(12);
    for (int root = 0; root < 12; ++root) {
        for (bool minor : {false, true}) {
            const auto& profile = minor ? kMinorProfile : kMajorProfile;
            // Rotates the profile so that its root value lands on `root`: for root 9, candidate[9]
            // takes profile[0] and candidate[0] takes profile[3]. Adding 12 keeps the index from
            // going negative.
            for (int k = 0; k < 12; ++k) candidate[k] = profile[(k - root + 12) % 12];
            const double score = correlation(weights, candidate);
            if (score > fit.score) {
                fit.score = score;
                fit.root = root;
                fit.minor = minor;
            }
        }
    }
    // Wraps past 12 but keeps the order from the root: root 9 minor gives 9, 11, 0, 2, 4, 5, 7.
    for (double step : fit.minor ? kMinorSteps : kMajorSteps) fit.scale.push_back(std::fmod(step + fit.root, 12));
    return fit;
}

std::vector<double> pitchClassWeights(const std::vector<LineNote>& notes) {
    std::vector<double> weights(12, 0.0);
    for (const LineNote& n : notes) addWeight(weights, n.pitch, n.length, 1);
    return weights;
}

KeyFit estimateKey(const std::vector<LineNote>& notes) { return fitKey(pitchClassWeights(notes)); }

KeyFit fitKeyWithContext(const std::vector<LineNote>& notes, const Context& context) {
    std::vector<double> weights = pitchClassWeights(notes);
    for (const OtherNote& o : context.others) addWeight(weights, o.pitch, o.length, o.weight);
    KeyFit fit = fitKey(weights);
    if (!context.scale.empty()) {
        fit.scale = context.scale;
        // The root has to belong to the scale in use, so a fitted root outside the given scale
        // gives way to that scale's first entry. Score and mode stay as fitted.
        if (!contains(fit.scale, fit.root)) fit.root = fit.scale.front();
    }
    return fit;
}

}  // namespace lr8::chaos
