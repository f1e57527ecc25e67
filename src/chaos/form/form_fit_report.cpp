#include "chaos/form/form_fit_report.h"

#include <algorithm>

#include "json/number_text.h"
#include "model/note_room.h"

namespace lr8::chaos {
namespace {

const std::string kBoundReason = " -- a pattern holds " + std::to_string(model::kTransformNoteLimit) + " notes.";

bool isCut(FitCut cut, const PassFit& fit) {
    switch (cut) {
        case FitCut::RepeatsCut: return fit.given < fit.asked;
        case FitCut::LeftOut: return fit.leftOut > 0;
        case FitCut::TwistSkipped: return fit.twistSkipped;
        case FitCut::FillCut: return fit.fillCut;
    }
    return false;
}

// "2", or "1 to 3" where the passes differ.
std::string spanText(double lowest, double highest) {
    if (lowest == highest) return json::numberToString(lowest);
    return json::numberToString(lowest) + " to " + json::numberToString(highest);
}

std::string repeatsCutText(const std::vector<const PassFit*>& fits) {
    const auto [fewestGiven, mostGiven] = std::minmax_element(
        fits.begin(), fits.end(), [](const PassFit* a, const PassFit* b) { return a->given < b->given; });
    const auto [fewestAsked, mostAsked] = std::minmax_element(
        fits.begin(), fits.end(), [](const PassFit* a, const PassFit* b) { return a->asked < b->asked; });
    return "repeats cut in " + spanText((*fewestGiven)->given, (*mostGiven)->given) + ", not " +
           spanText((*fewestAsked)->asked, (*mostAsked)->asked) + kBoundReason;
}

std::string leftOutText(const std::vector<const PassFit*>& fits) {
    double count = 0;
    for (const PassFit* fit : fits) count += fit->leftOut;
    return model::notesLeftOutText(static_cast<std::size_t>(count)) + ".";
}

}  // namespace

std::string positionsText(const std::vector<int>& positions) {
    std::string text;
    for (std::size_t i = 0; i < positions.size();) {
        std::size_t last = i;
        while (last + 1 < positions.size() && positions[last + 1] == positions[last] + 1) ++last;
        text += (text.empty() ? "P" : ", P") + std::to_string(positions[i] + 1);
        if (last > i) text += "-" + std::to_string(positions[last] + 1);
        i = last + 1;
    }
    return text;
}

std::string formFitSentence(FitCut cut, const std::array<PassFit, 16>& fits, const std::vector<int>& written) {
    std::vector<int> positions;
    std::vector<const PassFit*> cutFits;
    for (int position : written) {
        const PassFit& fit = fits[static_cast<std::size_t>(position)];
        if (!isCut(cut, fit)) continue;
        positions.push_back(position);
        cutFits.push_back(&fit);
    }
    if (positions.empty()) return {};
    const std::string where = "FORM " + positionsText(positions) + ": ";
    switch (cut) {
        case FitCut::RepeatsCut: return where + repeatsCutText(cutFits);
        case FitCut::LeftOut: return where + leftOutText(cutFits);
        case FitCut::TwistSkipped: return where + "twist skipped" + kBoundReason;
        case FitCut::FillCut: return where + "ENERGY fill cut short" + kBoundReason;
    }
    return {};
}

}  // namespace lr8::chaos
