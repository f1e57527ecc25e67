#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/note.h"
#include "model/pattern.h"

// The TWIST IT presets and the rule that cuts notes into pieces.
namespace lr8::chaos {

struct TwistPreset {
    std::string name;
    std::string sentence;  // what the panel shows for it
    std::optional<std::string> rhythm;  // recipe id; none switches the family off
    std::optional<std::string> melody;
    std::optional<std::string> motif;
    double amount = 0;             // 0..100
    std::array<bool, 4> keep{};    // PITCH, CONTOUR, RANGE, ENDS
    double cut = 0;                // pieces each note is cut into; 0 or 1: none
    double repeat = 0;             // how often each note fires; multiplies cut

    // The recipe id of family 0..2 (rhythm, melody, motif).
    const std::optional<std::string>& family(int f) const;
    // All three families on "auto": the preset that lets the engine choose.
    bool isAllAuto() const;
    bool cutsNotes() const { return cut > 1 || repeat > 1; }
};

inline constexpr int kTwistPresetCount = 21;
// The transformations' bound on a pattern's notes, as the cuts count it.
inline constexpr auto kTransformNotes = static_cast<double>(model::kTransformNoteLimit);

// The twenty-one presets in menu order, built once.
const std::vector<TwistPreset>& twistPresets();

// The pieces per note a cutting preset asks for (cut × repeat, each at least 1).
double askedPieces(const TwistPreset& preset);
// The most pieces up to `asked` that keep noteCount notes within 64; below 2
// when no cut fits.
double fittingPieces(double asked, double noteCount);

// Every note cut into n pieces (the last full length, the others 85 %),
// starts and lengths in thousandths; with `ends`, a note that reaches the
// last note of the window (counted from the pattern's start) stays whole.
std::vector<model::Note> cutNotes(const std::vector<model::Note>& notes, double patternStart, double n, bool ends);

}  // namespace lr8::chaos
