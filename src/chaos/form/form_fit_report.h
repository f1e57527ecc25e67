#pragma once

#include <array>
#include <string>
#include <vector>

#include "chaos/form/pattern_pass.h"

// What FORM says of the passes it wrote but could not make whole: one
// sentence for each kind of cut, naming every position it applies to, so a
// range of sixteen passes cut alike reads as one sentence.
namespace lr8::chaos {

enum class FitCut { RepeatsCut, LeftOut, TwistSkipped, FillCut };
inline constexpr std::array<FitCut, 4> kFitCuts{FitCut::RepeatsCut, FitCut::LeftOut, FitCut::TwistSkipped,
                                                FitCut::FillCut};

// The 0-based positions, ascending, as the page names them: "P3", "P1-16",
// "P2, P5-8".
std::string positionsText(const std::vector<int>& positions);

// The sentence of one kind of cut over the `written` positions (0-based,
// ascending), begun with what the musician pressed ("FORM", "EVOLVE"), e.g.
// "FORM P2-16: 2 repeats → 1 -- a pattern holds 64 notes."; empty when no
// written pass was cut that way.
std::string formFitSentence(const std::string& pressed, FitCut cut, const std::array<PassFit, 16>& fits,
                            const std::vector<int>& written);

}  // namespace lr8::chaos
