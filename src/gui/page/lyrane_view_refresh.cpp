#include "gui/page/lyrane_view.h"

#include "session/runtime/runtime_host.h"

namespace lr8::gui {

bool LyraneView::refreshPass() {
    // While computer keys hold notes: a handful of look-ups and one question
    // to the display a pass. None while none do.
    if (!heldKeys.empty()) {
        const KeyTest onDisplay = readDisplayKeys();
        releaseHeldKeys([&](int keyCode) { return !isKeyDown(keyCode) || !onDisplay(keyCode); });
    }
    focusWatch->takeBackIfLeftWithNobody();
    const bool dirty = context.hooks->dirty.exchange(false);
    app::RuntimeHost& core = *context.core;
    app::Lyrane& model = *core.app;
    const std::lock_guard<app::ModelLock> lock(model.lock);
    const double start = juce::Time::getMillisecondCounterHiRes();

    // The pass's one write, before the views copy the model: an open
    // cauldron drops its ingredients once nothing of them is left to cook.
    if (model.cauldronOpen) model.syncCauldron();
    topSection->refresh(model, dirty);
    refreshWheelValues(model, dirty);
    for (Section* section : sections) section->refresh(model, dirty);
    if (armMode && dirty) armLayer->rebuild(model);
    refreshStatusLine(model);
    syncKeyboard(model);

    app::RuntimeHost::raise(core.maxUiLockHold, juce::Time::getMillisecondCounterHiRes() - start);
    return dirty;
}

}  // namespace lr8::gui

namespace lr8::gui {

void LyraneView::takeKeepingNews() {
    // Two short looks at the writers' state a pass (30 a second), no disk.
    const bool unansweredBefore = keepingNotices->unansweredSaid();
    if (!keepingNotices->poll(juce::Time::getMillisecondCounterHiRes())) return;
    updateNotice();
    // A stuck write's outcome would judge the title only once the disk
    // answers: the title says now whether the work is in its file.
    if (keepingNotices->unansweredSaid() && !unansweredBefore) projectFiles->judgeTitleNow();
}

void LyraneView::showOutput(const juce::String& text) {
    outputText = text;
    updateNotice();
}

void LyraneView::updateNotice() {
    const juce::String& keeping = keepingNotices->line();
    topSection->showNotice(keeping.isNotEmpty() ? keeping : outputText, keepingNotices->lineIsTrouble());
}

}  // namespace lr8::gui
