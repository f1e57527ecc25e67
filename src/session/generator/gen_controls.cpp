#include <algorithm>
#include <cmath>
#include <utility>

#include "generator/part_switches.h"
#include "json/ecma_math.h"
#include "model/kinds.h"
#include "session/lyrane.h"

// The mood sliders, the part switches and the state the generator panel draws.
namespace lr8::app {

namespace {

// A slider value -100..100 as a mood of -1..1 in steps of 0.01; a value that
// is not a number keeps the mood as it is.
void setMood(double& mood, double x) {
    if (!std::isfinite(x)) return;
    mood = std::max(-100.0, std::min(100.0, json::mathRound(x))) / 100;
}

// The role can be switched: the idea has material or a slot for it, and bars.
bool partAvailable(const IdeaSnapshot& idea, const RoleInfo& role) {
    return (role.hasMaterial || role.slot >= 0) && idea.barCount != 0;
}

}  // namespace

void Lyrane::setGenValence(double x) {
    ensureGenState();
    if (gen->open) setMood(gen->valence, x);
}

void Lyrane::setGenEnergy(double x) {
    ensureGenState();
    if (gen->open) setMood(gen->energy, x);
}

void Lyrane::setGenPart(const std::string& role, bool on) {
    ensureGenState();
    if (!gen->open || !idea) return;
    const auto found = idea->roles.find(role);
    if (found != idea->roles.end() && partAvailable(*idea, found->second)) gen->parts[role] = on;
    updatePreviewPlaying();
}

GenPanelState Lyrane::genPanelState() {
    ensureGenState();
    return std::as_const(*this).genPanelState();
}

GenPanelState Lyrane::genPanelState() const {
    const std::shared_ptr<GenState> shown = gen ? gen : std::make_shared<GenState>();
    GenPanelState state;
    state.open = shown->open;
    state.error = shown->error;
    state.canGenerate = anyPartSwitchOn(shown, idea);
    state.canUndo = shown->convertUndo.has_value();
    state.status = shown->status;
    state.selected = shown->selected;
    state.playing = shown->playing;
    if (idea) {
        for (const char* word : model::kRoleWords) {
            const RoleInfo& role = idea->roles.at(word);
            state.parts.push_back({word, partLabel(word), role.hasMaterial, partSwitchOn(shown->parts, word),
                                   partAvailable(*idea, role)});
        }
    }
    for (const GenEntry& entry : shown->variations) {
        GenVariationRow row;
        row.measured = entry.measured;
        row.similarity = entry.measured ? entry.similarity : -1;
        if (entry.variation) {
            row.lines = entry.variation->lines;
            row.keySwapped = entry.variation->keySwapped;
            row.minor = entry.variation->minor;
        }
        state.variations.push_back(std::move(row));
    }
    return state;
}

}  // namespace lr8::app
