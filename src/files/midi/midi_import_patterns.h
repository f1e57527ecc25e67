#pragma once

#include "files/midi/midi_import_plan.h"
#include "model/pattern.h"

#include <vector>

namespace lr8::files {

// Turns a slot's ORIGINAL patterns into empty note patterns (forward over all
// 16 steps, no scale or offset, no division, twist state or cached view) and
// writes the imported part's notes into them.
void writeImportedNotes(const SlotImport& part, model::PatternSet& original);

// Clears every drum lane of the patterns that carry the drum grid (slot 1's
// ORIGINAL set), marks the lanes used and switches the imported hits on; a
// later hit on the same step sets the velocity again.
void writeImportedDrums(const std::vector<ImportedDrumHit>& hits, model::PatternSet& drumPatterns);

}  // namespace lr8::files
