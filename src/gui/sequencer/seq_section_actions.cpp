/*
 * Turns clicks, menu choices and ruler presses into calls on the model. The install functions give
 * the controls their callbacks, and those that change the model pass a small lambda to act; the
 * evolve button goes through actUnlocked instead. The evolve menu is built afresh when it opens,
 * and its answer arrives later in evolveChosen. Folding the voice, chip or velocity parts and
 * focusing the roll leave the model alone and just lay out the panel again or move the roll.
 */
#include "gui/sequencer/seq_section.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "gui/kit/model_access.h"
#include "gui/look/lyrane_light.h"
#include "gui/sequencer/seq_section_rules.h"
#include "session/lyrane.h"

// Every action is one locked call (gui/kit/model_access.h): the controls
// change when the next refresh sees the new model, never here. The panel's
// own fold-outs, Focus and the velocity lane's fold are view settings.

namespace lr8::gui {

namespace {
// Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
enum EvolveMenuItem { kPatternItem = 1, kDrumsItem = 2, kCurvesItem = 3, kCopyItem = 4 };
}  // namespace

void SeqSection::installSetsActions() {
    // Button i chooses word i of kSetWords, and refreshSets lights button i for the set with row
    // number i, so the three orders have to agree.
    for (int i = 0; i < 3; ++i)
        setButtons[static_cast<std::size_t>(i)].onClick = [this, i] {
            act(*ctx, [i](app::Lyrane& model) { model.chooseSet(model::kSetWords[static_cast<std::size_t>(i)]); });
        };
    acceptBuild.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.acceptBuild(); }); };
    sync.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleFollowPlayback(); }); };
    play.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.togglePlay(); }); };
    back.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.rewind(); }); };
    next.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleNextChain(); }); };
    rec.onClick = [this] {
        // The lambda writes onCopy by reference and it is read right after, so this relies on act
        // running the lambda before it returns. While a copy is shown, recording is not toggled
        // and the hint appears instead.
        bool onCopy = false;
        act(*ctx, [&onCopy](app::Lyrane& model) {
            onCopy = model.isShowingCopy();
            if (!onCopy) model.toggleRecord();
        });
        if (onCopy && showRecordHint) showRecordHint(rec);
    };
    overdub.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleRecMode(); }); };
    quant.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleRecQuantize(); }); };
    velMode.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleVelocityMode(); }); };
    // The id is the division itself, without the shift by one that the key selects use.
    clockDivision.onSelect = [this](int id) { act(*ctx, [id](app::Lyrane& model) { model.setClockDiv(id); }); };
    // A JUCE combo box keeps id 0 for "nothing selected", so ids are one above the model's value:
    // id 1 sets root 0. The scale is read inside the lambda, so the call passes the model's
    // current one back unchanged.
    keyRoot.onSelect = [this](int id) {
        act(*ctx, [id](app::Lyrane& model) { model.setKey(id - 1, model.keyScale); });
    };
    keyScale.onSelect = [this](int id) {
        act(*ctx, [id](app::Lyrane& model) { model.setKey(model.keyRoot, id - 1); });
    };
    apply.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.applyNoteOffset(); }); };
}

void SeqSection::installEvolveActions() {
    evolve.onClick = [this] { actUnlocked(*ctx, [](app::Lyrane& model) { model.evolve(); }); };
    evolveReseed.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.reseedEvolve(); }); };
    evolveAmount.onValueChange = [this] {
        const double value = evolveAmount.getValue();
        const juce::String text = juce::String(juce::roundToInt(value)) + " %";
        // Set here because refreshTempoAndEvolve leaves slider and label alone while the mouse
        // button is down; without this the text would stand still during a drag.
        if (evolveAmountLabel.getText() != text) evolveAmountLabel.setText(text, juce::dontSendNotification);
        act(*ctx, [value](app::Lyrane& model) { model.setEvolveAmount(value); });
    };
    evolveMenu.onClick = [this] { showEvolveMenu(); };
}

juce::PopupMenu SeqSection::evolveMenuItems() {
    // Both flags are copied out in one read, and the menu is built from the copies afterwards.
    const auto [pattern, drums] = read(*ctx, [](const app::Lyrane& model) {
        return std::pair{model.devPattern, model.devDrums};
    });
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lightLook());
    menu.addItem(kPatternItem, "Pattern", true, pattern);
    menu.addItem(kDrumsItem, "Drums", true, drums);
    menu.addSeparator();
    // This tick comes from the curvesShaped member, which the last refresh worked out, not from
    // the read above.
    menu.addItem(kCurvesItem, "Energy / Groove...", true, curvesShaped);
    menu.addSeparator();
    menu.addItem(kCopyItem, "Copy selected pattern to all");
    return menu;
}

void SeqSection::showEvolveMenu() {
    juce::PopupMenu menu = evolveMenuItems();
    // The menu answers after this function has returned, and the panel may be gone by then; the
    // SafePointer turns null in that case and the choice is dropped.
    juce::Component::SafePointer<SeqSection> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&evolveMenu), [self](int item) {
        if (self != nullptr) self->evolveChosen(item);
    });
}

// A dismissed menu gives 0 and falls to default. The two toggles negate what the model holds when
// the lambda runs, not the tick the menu showed.
void SeqSection::evolveChosen(int item) {
    switch (item) {
        case kPatternItem: act(*ctx, [](app::Lyrane& m) { m.setEvolvePattern(!m.devPattern); }); break;
        case kDrumsItem: act(*ctx, [](app::Lyrane& m) { m.setEvolveDrums(!m.devDrums); }); break;
        case kCurvesItem: openEnergyCurves(); break;
        case kCopyItem: act(*ctx, [](app::Lyrane& m) { m.copySettingsToAllPatterns(); }); break;
        default: break;
    }
}

void SeqSection::installFoldActions() {
    cauldronTitle.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleCauldron(); }); };
    voiceTitle.onClick = [this] { flipBodyFold(voiceOpen); };
    chipTitle.onClick = [this] { flipBodyFold(chipOpen); };
}

// The reference is to voiceOpen or chipOpen. It is flipped first because refreshBodyPanels and
// layoutFoldHosts read those same flags; the listener is told last, once the panel has been laid
// out.
void SeqSection::flipBodyFold(bool& open) {
    open = !open;
    if (open) refreshBodyPanels();
    resized();
    repaint();
    if (onFoldChanged) onFoldChanged();
}

void SeqSection::installEditorActions() {
    rulerHit.onPress = [this](int x) {
        const int step = RulerHit::stepAt(x, rulerHit.getWidth());
        act(*ctx, [step](app::Lyrane& model) { model.selectStep(step); });
    };
    clearStep.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.clearPatternNotes(); }); };
    scaleToGrid.onClick = [this] {
        act(*ctx, [](app::Lyrane& model) {
            // The choice between undoing and scaling is made inside the lambda, so it rests on the
            // same model state that the chosen call then changes.
            if (model.canUndoScale())
                model.undoScale();
            else
                model.scaleToGrid();
        });
    };
    for (std::size_t i = 0; i < noteLengths.size(); ++i)
        noteLengths[i].onClick = [this, length = kDrawLengths[i]] {
            act(*ctx, [length](app::Lyrane& model) { model.rollSnap = length; });
        };
    focus.onClick = [this] { focusRoll(); };
    vel->onToggle = [this] {
        resized();
        repaint();
    };
}

// Scans for the pitch span of the drawn notes: pitches 48, 60 and 55 give lowest 48 and highest
// 60. Without the early return an empty roll would pass INT_MAX and INT_MIN on to focusTopPitch.
void SeqSection::focusRoll() {
    const std::vector<DrawnNote>& notes = roll->drawnNotes();
    if (notes.empty()) return;
    int lowest = INT_MAX, highest = INT_MIN;
    for (const DrawnNote& drawn : notes) {
        lowest = std::min(lowest, static_cast<int>(drawn.displayPitch));
        highest = std::max(highest, static_cast<int>(drawn.displayPitch));
    }
    roll->setTopPitch(focusTopPitch(roll->geometry(), lowest, highest));
}

}  // namespace lr8::gui
