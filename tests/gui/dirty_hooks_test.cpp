/*
 * Checks which notifications make a DirtyHooks object ask for a redraw and which also count as an
 * edit. The hooks hold three atomics that other code polls: `dirty` for the next refresh pass,
 * `edits` as a running count, and `transportPlaying` as a copy of the play state. The table test
 * sends the notifications one by one through the UiHooks interface and reads the first two back.
 * The other tests cover `playingChanged` and the page's own `edited` call.
 */
#include "gui/dirty_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace lr8::gui {
namespace {

// Every one that raises the flag counts an edit too, but for the playhead's
// progress (a step, a drum step, the roll's playhead, the selection kept on
// the playing pattern), which the transport sends at every step and which
// changes no pattern.
TEST(DirtyHooks, SeventeenNotificationsRaiseTheFlagAndTheRestLeaveItDown) {
    struct Case {
        const char* notification;
        std::function<void(app::UiHooks&)> call;
        bool raises;
    };
    // Names that raise the flag but must leave the edit count at zero. The lookup goes by the text
    // in the table, so a name spelled differently here would be expected to count as an edit.
    const std::set<std::string> progress = {"stepAdvanced", "drumStepPlayed", "playheadMoved", "selectionChanged"};
    const Case cases[] = {
        {"changed", [](app::UiHooks& h) { h.changed(); }, true},
        {"sequenceChanged", [](app::UiHooks& h) { h.sequenceChanged(); }, true},
        {"stepAdvanced", [](app::UiHooks& h) { h.stepAdvanced(); }, true},
        {"loopWindowChanged", [](app::UiHooks& h) { h.loopWindowChanged(); }, false},
        {"seqParamChanged", [](app::UiHooks& h) { h.seqParamChanged(); }, true},
        {"chainChanged", [](app::UiHooks& h) { h.chainChanged(); }, true},
        {"selectionChanged", [](app::UiHooks& h) { h.selectionChanged(); }, true},
        {"transportTicked", [](app::UiHooks& h) { h.transportTicked(); }, false},
        {"selectedStepChanged", [](app::UiHooks& h) { h.selectedStepChanged(); }, false},
        {"transportOptionsChanged", [](app::UiHooks& h) { h.transportOptionsChanged(); }, true},
        {"drumPatternChanged", [](app::UiHooks& h) { h.drumPatternChanged(); }, true},
        {"drumStepPlayed", [](app::UiHooks& h) { h.drumStepPlayed(3); }, true},
        {"lanesChanged", [](app::UiHooks& h) { h.lanesChanged(); }, true},
        {"laneValuesChanged", [](app::UiHooks& h) { h.laneValuesChanged("knobModWheel", true); }, true},
        {"playheadMoved", [](app::UiHooks& h) { h.playheadMoved(); }, true},
        {"notesChanged", [](app::UiHooks& h) { h.notesChanged(); }, true},
        {"mixChanged", [](app::UiHooks& h) { h.mixChanged(); }, true},
        {"paramChanged", [](app::UiHooks& h) { h.paramChanged(nullptr); }, false},
        {"noteShown", [](app::UiHooks& h) { h.noteShown(60, true); }, false},
        {"keyHeld", [](app::UiHooks& h) { h.keyHeld(60, true); }, false},
        {"allKeysReleased", [](app::UiHooks& h) { h.allKeysReleased(); }, false},
        {"playingChanged", [](app::UiHooks& h) { h.playingChanged(true); }, true},
        {"drumVoicesChanged", [](app::UiHooks& h) { h.drumVoicesChanged(); }, true},
        {"slotSoundChanged", [](app::UiHooks& h) { h.slotSoundChanged(2); }, true},
        {"storageSaveFailed", [](app::UiHooks& h) { h.storageSaveFailed("/x/s.json", "No space left on device"); },
         false},
        {"storageSaveRecovered", [](app::UiHooks& h) { h.storageSaveRecovered("/x/s.json"); }, false},
        {"sessionUnreadable", [](app::UiHooks& h) { h.sessionUnreadable("v3-bench:lyrane8.session.unreadable"); },
         false},
    };
    int raising = 0;
    for (const Case& c : cases) {
        // A fresh object per row keeps the count at 0 or 1 and stops one notification's flag from
        // hiding that the next raises nothing.
        DirtyHooks hooks;
        EXPECT_TRUE(hooks.dirty.load()) << "the first refresh pass must draw";
        // The flag starts raised, so it has to be lowered first, or the rows that expect it down
        // would fail and the others would pass without any call.
        hooks.dirty = false;
        c.call(hooks);
        EXPECT_EQ(hooks.dirty.load(), c.raises) << c.notification;
        // The whole `&&` expression is the condition of the `?:`. For `changed` it is true and the
        // count must be 1; for `stepAdvanced` the name is in `progress`, so the count must be 0
        // although the flag is up.
        EXPECT_EQ(hooks.edits.load(), c.raises && progress.count(c.notification) == 0 ? 1u : 0u) << c.notification;
        raising += hooks.dirty.load() ? 1 : 0;
    }
    // The total holds the table itself to the test's name: flipping `raises` in a row together
    // with the hook would pass the loop but change this number.
    EXPECT_EQ(raising, 17);
}

TEST(DirtyHooks, MirrorsWhetherTheTransportRunsForOtherThreads) {
    DirtyHooks hooks;
    EXPECT_FALSE(hooks.transportPlaying.load());
    hooks.playingChanged(true);
    EXPECT_TRUE(hooks.transportPlaying.load());
    hooks.playingChanged(false);
    EXPECT_FALSE(hooks.transportPlaying.load());
}

TEST(DirtyHooks, AnEditOfThePageRaisesTheFlagAndTheCount) {
    DirtyHooks hooks;
    hooks.dirty = false;
    // Two calls tell the flag from the counter: the flag just stays up, while the count has to
    // reach 2.
    hooks.edited();
    hooks.edited();
    EXPECT_TRUE(hooks.dirty.load());
    EXPECT_EQ(hooks.edits.load(), 2u);
}

}  // namespace
}  // namespace lr8::gui
