#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/gen_variation.h"
#include "model/pattern.h"

namespace lr8::app {

// What the last CONVERT replaced: clones of every slot's ORIGINAL patterns
// and, for a slot with sets, its (source, view) set names.
struct ConvertUndo {
    std::array<model::PatternSet, 4> original;
    std::array<std::optional<std::pair<std::string, std::string>>, 4> setNames;
};

// The idea generator's whole state, made on first use.
struct GenState {
    std::map<std::string, bool> parts;  // part switches by role word; missing is off
    std::vector<GenEntry> variations;   // the last GENERATE's eight, in display order
    int selected = -1;                  // -1 none
    int playing = -1;                   // -1 nothing, -2 the seed, 0..7 a variation
    std::optional<ConvertUndo> convertUndo;
    double valence = 0;  // SAD -1 .. HAPPY +1
    double energy = 0;   // CALM -1 .. ENERGY +1
    bool open = false;   // shown; every generator action waits for it
    std::string status;
    bool error = false;  // the status reports a failure
    double keyRoot = 0;  // of the last GENERATE
    bool minor = false;
    bool previewPlaying = false;  // the sequencer runs with the preview installed
};

// One part button of the generator panel.
struct GenPartRow {
    std::string role;
    std::string label;
    bool hasMaterial = false;
    bool on = false;
    bool available = false;
};

// One cell of the variation grid.
struct GenVariationRow {
    bool measured = false;
    double similarity = -1;  // -1 when not measured
    std::vector<std::string> lines;
    bool keySwapped = false;
    bool minor = false;
};

// What the generator panel draws, copied under the model lock.
struct GenPanelState {
    bool open = false;
    bool error = false;
    bool canGenerate = false;
    bool canUndo = false;
    std::string status;
    int selected = -1;
    int playing = -1;
    std::vector<GenPartRow> parts;
    std::vector<GenVariationRow> variations;
};

}  // namespace lr8::app
