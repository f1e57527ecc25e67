/*
 * Reads the twist state and patterns out of the model for the steps, the patterns as plain strings
 * that can be kept and compared with ==. Pattern texts go through the model's own JSON writer,
 * while the notes text takes four numbers per note and so does not show a change outside them.
 * None of the functions takes the model lock; callers run them inside withModel.
 */
#include "selftest/steps/sequencer/twist_step_support.h"

#include "gui/page/lyrane_view.h"

#include "json/number_text.h"
#include "model/storage/pattern_json.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

namespace lr8::gui::steps {

namespace {
std::string compactText(const model::Pattern* pattern) {
    if (pattern == nullptr) return {};
    return json::stringifyJson(model::patternToJson(*pattern, false), 0);
}
}  // namespace

TwistFoldOut& twistFoldOut(SelfTestRunner& runner) { return runner.getView().getSeqSection().twistFoldOut(); }

// The pointer leads into the pattern itself, so it must not be kept past the lock.
const model::ChaosState* currentTwistState(const app::Lyrane& model) {
    const model::Pattern* pattern = model.currentPattern();
    return pattern != nullptr && pattern->chaos ? &*pattern->chaos : nullptr;
}

std::string originalPatternText(const app::Lyrane& model) {
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    return compactText(model::patternAt(slot.original, model.editingSeq));
}

std::string currentPatternText(const app::Lyrane& model) { return compactText(model.currentPattern()); }

std::string currentNotesText(const app::Lyrane& model) {
    std::string text;
    const model::Pattern* pattern = model.currentPattern();
    if (pattern == nullptr) return text;
    // Stored order counts: the same notes in another order give another text.
    for (const model::NotePtr& note : pattern->part.notes)
        text += json::numberToString(note->s) + "/" + json::numberToString(note->l) + "/" +
                json::numberToString(note->p) + "/" + json::numberToString(note->v) + " ";
    return text;
}

// A ComboBox keeps id 0 for "nothing selected", so 0 cannot be mistaken for a real item.
int itemIdOf(const juce::ComboBox& select, const juce::String& text) {
    for (int i = 0; i < select.getNumItems(); ++i)
        if (select.getItemText(i) == text) return select.getItemId(i);
    return 0;
}

}  // namespace lr8::gui::steps
