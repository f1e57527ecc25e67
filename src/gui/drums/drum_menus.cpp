// The KIT and BEATS menus of the drum panel and the beat arrows. The library
// lists are read without the model lock; the lock is taken only to read the
// kit name or the edited pattern and to apply a kit or a beat.

#include "gui/drums/drum_library_menus.h"
#include "gui/drums/drum_section.h"
#include "gui/kit/model_access.h"
#include "gui/look/lyrane_light.h"
#include "session/drums/builtin_library.h"

namespace lr8::gui {

namespace {

// The menu in the light look, shown without waiting, at `target`.
void showMenuAt(juce::PopupMenu& menu, juce::Component& target, std::function<void(int)> chosen) {
    menu.setLookAndFeel(&lightLook());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target), std::move(chosen));
}

}  // namespace

void DrumSection::showKitMenu() {
    const std::string kitName = read(*ctx, [](const app::Lyrane& model) { return model.drumKitName; });
    juce::PopupMenu menu = kitMenu(app::builtinDrumKits(), kitName);
    juce::Component::SafePointer<DrumSection> self(this);
    showMenuAt(menu, kitButton, [self](int item) {
        if (self != nullptr) self->kitChosen(item);
    });
}

void DrumSection::kitChosen(int item) {
    if (item <= 0) return;
    act(*ctx, [item](app::Lyrane& model) { model.applyDrumKit(item - 2); });
}

void DrumSection::showBeatMenu() {
    const double editing = read(*ctx, [](const app::Lyrane& model) { return model.editingSeq; });
    juce::PopupMenu menu = beatMenu(app::builtinDrumBeats(), beatIndex, editing);
    juce::Component::SafePointer<DrumSection> self(this);
    showMenuAt(menu, beatsButton, [self](int item) {
        if (self != nullptr) self->beatChosen(item);
    });
}

void DrumSection::beatChosen(int item) {
    if (item <= 0) return;
    beatIndex = item - 2;
    stepBeat(+1);
}

void DrumSection::stepBeat(int delta) {
    const json::Value& beats = app::builtinDrumBeats();
    const int count = static_cast<int>(beats.items.size());
    if (count == 0) return;
    beatIndex = steppedBeatIndex(beatIndex, delta, count);
    beatsButton.setTooltip(beatTooltip(beats.items[static_cast<size_t>(beatIndex)]));
    const int index = beatIndex;
    act(*ctx, [index](app::Lyrane& model) { model.applyDrumBeat(index); });
}

}  // namespace lr8::gui
