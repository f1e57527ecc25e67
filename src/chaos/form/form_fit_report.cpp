/*
 * Puts the cuts noted in PassFit into words, one kind at a time. formFitSentence picks the written
 * passes that isCut accepts and keeps their positions and fits in two vectors with matching
 * indexes; positionsText then names the positions and the other helpers word the cut.
 */
#include "chaos/form/form_fit_report.h"

#include <algorithm>

#include "json/number_text.h"
#include "model/note_room.h"

namespace lr8::chaos {
namespace {

const std::string kBoundReason = " -- a pattern holds " + std::to_string(model::kTransformNoteLimit) + " notes.";

// Each kind is tested on its own, so a pass cut in two ways turns up in both sentences.
bool isCut(FitCut cut, const PassFit& fit) {
    switch (cut) {
        case FitCut::RepeatsCut: return fit.given < fit.asked;
        case FitCut::LeftOut: return fit.leftOut > 0;
        case FitCut::TwistSkipped: return fit.twistSkipped;
        case FitCut::FillCut: return fit.fillCut;
    }
    return false;
}

// "P1-16: 2 repeats → 1", a group for each count asked and given, in the
// order of their first positions: "P3: 4 repeats → 1, P4: 3 repeats → 2".
std::string repeatsCutText(const std::vector<int>& positions, const std::vector<const PassFit*>& fits) {
    struct Group {
        const PassFit* fit;
        std::vector<int> positions;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Both counts must match, but the passes need not be neighbours: positions 0 and 4, each
        // cut from 2 repeats to 1, share one group that reads P1, P5.
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.fit->asked == fits[i]->asked && g.fit->given == fits[i]->given;
        });
        if (same != groups.end())
            same->positions.push_back(positions[i]);
        else
            groups.push_back({fits[i], {positions[i]}});
    }
    std::string text;
    for (const Group& group : groups)
        text += (text.empty() ? "" : ", ") + positionsText(group.positions) + ": " +
                json::numberToString(group.fit->asked) + " repeats \u2192 " + json::numberToString(group.fit->given);
    return text + kBoundReason;
}

std::string leftOutText(const std::vector<const PassFit*>& fits) {
    double count = 0;
    for (const PassFit* fit : fits) count += fit->leftOut;
    // isCut lets in only passes with leftOut above 0, so the cast to unsigned gets no negative
    // sum.
    return model::notesLeftOutText(static_cast<std::size_t>(count)) + ".";
}

}  // namespace

std::string positionsText(const std::vector<int>& positions) {
    std::string text;
    for (std::size_t i = 0; i < positions.size();) {
        // Finds the end of a run of consecutive positions, which needs ascending input: 0, 1, 2, 5
        // gives P1-3, P6.
        std::size_t last = i;
        while (last + 1 < positions.size() && positions[last + 1] == positions[last] + 1) ++last;
        text += (text.empty() ? "P" : ", P") + std::to_string(positions[i] + 1);
        if (last > i) text += "-" + std::to_string(positions[last] + 1);
        i = last + 1;
    }
    return text;
}

std::string formFitSentence(const std::string& pressed, FitCut cut, const std::array<PassFit, 16>& fits,
                            const std::vector<int>& written) {
    std::vector<int> positions;
    std::vector<const PassFit*> cutFits;
    for (int position : written) {
        // The position indexes the array unchecked, so it has to be in 0..15.
        const PassFit& fit = fits[static_cast<std::size_t>(position)];
        if (!isCut(cut, fit)) continue;
        positions.push_back(position);
        cutFits.push_back(&fit);
    }
    if (positions.empty()) return {};
    const std::string where = pressed + " " + positionsText(positions) + ": ";
    switch (cut) {
        // Here the positions are named group by group, so the common opening in where is not used.
        case FitCut::RepeatsCut: return pressed + " " + repeatsCutText(positions, cutFits);
        case FitCut::LeftOut: return where + leftOutText(cutFits);
        case FitCut::TwistSkipped: return where + "twist skipped" + kBoundReason;
        case FitCut::FillCut: return where + "ENERGY fill cut short" + kBoundReason;
    }
    return {};
}

}  // namespace lr8::chaos
