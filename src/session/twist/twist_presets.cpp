/*
 * Applies a preset to the captured pattern in one go: it tries the preset's recipes with new seeds
 * until a twist is live, cuts the notes if the preset asks for it, then keeps the result. The
 * tries go through editTwistSettings, so each one runs a full twist from the committed line. Twist
 * and cut share one undo step, because committed still holds the line from before both when
 * keepTwist is called at the end.
 */
#include "chaos/note_list_functions.h"
#include "chaos/twist/twist_pass.h"
#include "chaos/twist/twist_presets.h"
#include "json/number_text.h"
#include "model/note_edits.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

constexpr int kPresetTries = 4;

bool isLive(const model::Pattern& pattern) { return pattern.chaos && pattern.chaos->live; }

// The message of a preset whose own recipes found nothing in every try.
std::string nothingToDoMessage(const chaos::TwistPreset& preset, bool live, const std::string& desc) {
    if (live) return preset.name + ": its own moves had nothing to do here -- CHAOS's own move instead: " + desc;
    return preset.name + " has nothing to do here." +
           (preset.cutsNotes() ? " Only the notes are cut." : " Try another preset.");
}

}  // namespace

void Lyrane::applyTwistPreset(int index) {
    if (index < 0 || index >= chaos::kTwistPresetCount) return;
    const chaos::TwistPreset& preset = chaos::twistPresets()[static_cast<std::size_t>(index)];
    if (!twistPanelOpen) {
        openTwistPanel();
    } else if (!isCapturedView()) {
        workOnCaptured();
        playCaptured();
    }
    if (!hasCapturedNotes()) return;
    // A twist that is still live is kept first, with its own undo step; otherwise the loop below
    // would see a live pattern and not try the preset at all.
    if (isLive(*currentPattern())) keepTwist();

    model::Pattern& pattern = *currentPattern();
    // The user's own keep switches, put back at the end if no twist is live, since the tries add
    // the preset's to them.
    const std::array<bool, 4> savedKeep = pattern.chaos ? pattern.chaos->set.keep : std::array<bool, 4>{};
    const std::vector<model::Note> before = model::noteValues(pattern.part.notes);

    int tries = 0;
    std::string desc;
    // Stops at the first live twist. Live after the second try leaves tries at 2; tries reaches 4
    // when only the last try worked or none did.
    for (int t = 0; t < kPresetTries && !isLive(pattern); ++t, ++tries) {
        editTwistSettings([this, &preset, &savedKeep, t](model::ChaosState& state) {
            state.seed = newTwistSeed(state.seed);
            for (int f = 0; f < 3; ++f) {
                const std::optional<std::string>& id = preset.family(f);
                state.set.groups[f] = id.has_value();
                // The last try, t = 3, falls back to auto in every family, so a preset whose named
                // recipes find nothing still gets a chance to move the line.
                state.set.algo[f] = id && t < kPresetTries - 1 ? *id : "auto";
            }
            state.set.amount = preset.amount;
            for (std::size_t k = 0; k < savedKeep.size(); ++k) state.set.keep[k] = preset.keep[k] || savedKeep[k];
        });
        if (pattern.chaos && pattern.chaos->res) desc = pattern.chaos->res->desc;
    }

    std::string message;
    // Reaching the last try means the named recipes found nothing. A preset that is all auto has
    // none to report on, and a message from the engine takes precedence.
    if (tries == kPresetTries && twistMessage.empty() && !preset.isAllAuto()) {
        message = nothingToDoMessage(preset, isLive(pattern), desc);
    }
    // Copied now because keepTwist below can run another twist, which overwrites twistMessage.
    const std::string engineMessage = twistMessage;

    if (preset.cutsNotes()) {
        const double asked = chaos::askedPieces(preset);
        const double n = chaos::fittingPieces(asked, static_cast<double>(pattern.part.notes.size()));
        // Fewer than two pieces would leave each note whole, so the cut is skipped and only the
        // message is set.
        if (n < 2) {
            message = preset.name + ": too many notes to cut them (a pattern holds 64).";
        } else {
            if (n < asked) {
                message = preset.name + ": every note cut in " + json::numberToString(n) + ", not " +
                          json::numberToString(asked) + " -- a pattern holds 64 notes.";
            }
            const bool ends = preset.keep[model::kKeepEnds] || savedKeep[model::kKeepEnds];
            std::vector<model::Note> pieces = chaos::cutNotes(model::noteValues(pattern.part.notes), pattern.start, n, ends);
            chaos::normalizeNotes(pieces);
            pieces = chaos::plainNoteCopy(pieces);
            pattern.part.notes = chaos::notesFromValues(pieces);
            pattern.part.usesNotes = true;
            model::ChaosState& state = twistStateOf(pattern);
            // Recorded as the twist's output, so that adoptEditedNotes does not take the cut for a
            // hand edit.
            state.out = pieces;
            // A cut that differs from the committed line counts as live even if no recipe moved
            // anything, so it is kept below.
            state.live = !chaos::sameNotes(pieces, state.committed);
        }
    }
    if (isLive(pattern)) keepTwist();
    // The engine had too few notes to twist but the cut did change the line, so the message says
    // what was done.
    if (message.empty() && !engineMessage.empty() && preset.cutsNotes() &&
        !chaos::sameNotes(model::noteValues(pattern.part.notes), before)) {
        message = preset.name + ": too few notes for its moves (TWIST IT needs at least 3) -- only the notes are cut.";
    }
    if (!message.empty()) twistMessage = message;
    if (pattern.chaos && !pattern.chaos->live) pattern.chaos->set.keep = savedKeep;
    twistPresetIndex = index;
    hooks->changed();
}

}  // namespace lr8::app
