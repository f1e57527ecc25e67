#pragma once

#include <memory>
#include <string>

#include "model/kinds.h"
#include "model/pattern.h"
#include "session/lyrane.h"

namespace lr8::test {

// Nothing in the program opens the idea generator: tests do it the way a
// front end that offered it would, opening it on a fresh idea snapshot.
inline void openGenerator(app::Lyrane& app) {
    app.ensureGenState();
    app.gen->open = true;
    app.refreshIdea();
}

// Every part switch the idea allows, on.
inline void switchAllParts(app::Lyrane& app) {
    for (const char* role : model::kRoleWords) app.setGenPart(role, true);
}

// A two-bar idea in C major: every slot plays at positions 1 and 2 (bass
// roots, chord stabs, a lead line, a held pad), slot 1 carries a kick and
// a backbeat there and nothing else anywhere.
inline void drawTwoBarIdea(app::Lyrane& app) {
    for (const model::PatternPtr& pattern : app.slots[0].original) pattern->drums = {};
    const double roots[] = {0, 7};
    for (int bar = 0; bar < 2; ++bar) {
        const double root = roots[bar];
        const int position = bar + 1;
        for (double step : {1.0, 5.0, 9.0, 13.0}) app.addNote(0, position, {step, 2, 36 + root, 0.9});
        for (double tone : {60.0, 64.0, 67.0}) app.addNote(1, position, {1, 4, tone + root, 0.7});
        for (int i = 0; i < 4; ++i) app.addNote(2, position, {1.0 + 4 * i, 2, 72.0 + 2 * i + root, 0.8});
        app.addNote(3, position, {1, 16, 55 + root, 0.5});
        for (int step : {0, 8}) app.setDrumStep(position, 0, step, true);
        for (int step : {4, 12}) app.setDrumStep(position, 1, step, true);
    }
}

// A variation made by hand so that what plays is plain to see: at position
// j + 1 slot 1 plays pitch 40 + 10 mark + j on step 1 (mark 0..7 tells the
// variations apart), the other slots s plays 40 + 12 s + j, and the drum
// list has a kick on step 0 of every position; `bars` positions.
inline std::shared_ptr<app::GenVariation> markedVariation(int bars, int mark) {
    auto variation = std::make_shared<app::GenVariation>();
    for (int s = 0; s < 4; ++s) {
        variation->slotPatterns[s] = model::makeDefaultPatterns();
        for (int j = 0; j < 16; ++j) {
            model::Pattern& pattern = *variation->slotPatterns[s][j];
            pattern.part.usesNotes = true;
            const double pitch = 40 + (s == 0 ? 10 * mark : 12 * s) + j;
            pattern.part.notes.push_back(std::make_shared<model::Note>(model::Note{1, 1, pitch, 0.8}));
        }
    }
    variation->drumPatterns = model::makeDefaultPatterns();
    for (const model::PatternPtr& pattern : variation->drumPatterns) {
        pattern->drums[0].used = true;
        pattern->drums[0].on[0] = true;
        pattern->drums[0].velocity[0] = 0.9;
    }
    variation->barCount = bars;
    variation->lines = {"Bass: marked " + std::to_string(mark + 1)};
    return variation;
}

// The generator's list replaced by `count` marked variations of `bars` bars.
inline void putVariations(app::Lyrane& app, int count, int bars) {
    app.gen->variations.clear();
    for (int mark = 0; mark < count; ++mark) {
        app::GenEntry entry;
        entry.variation = markedVariation(bars, mark);
        app.gen->variations.push_back(entry);
    }
}

}  // namespace lr8::test
