#pragma once

#include <atomic>
#include <cstdint>

#include "gui/work_keeping.h"
#include "session/ui_hooks.h"

namespace lr8::gui {

// The program's UI hooks: whatever the application object changes that the
// page shows raises one atomic flag, which the page's refresh pass takes.
// Notifications the page does not need a redraw for (a tick's end, the
// selected step, parameter moves, the note display, held keys and their
// clears) leave it down.
//
// Beside the flag, a count of the model's edits. Every notification that
// raises the flag raises it too, except the playhead's progress (a step, a
// drum step, the roll's playhead, and the selection that follows the playing
// pattern at every step); every write of the page raises it as well (the
// road into the model calls edited()). What the page works out from every
// note of a pattern (the FORM states, the roll's copy) is worked out again
// only when the count moved, so a pass while the transport plays costs the
// same however full the patterns are.
// Called with the model lock held from any thread; never blocks.
class DirtyHooks : public app::UiHooks {
public:
    void changed() override { raise(); }
    void sequenceChanged() override { raise(); }
    void stepAdvanced() override { moved(); }
    void seqParamChanged() override { raise(); }
    void chainChanged() override { raise(); }
    void selectionChanged() override { moved(); }
    void transportOptionsChanged() override { raise(); }
    void drumPatternChanged() override { raise(); }
    void drumStepPlayed(int) override { moved(); }
    void lanesChanged() override { raise(); }
    void laneValuesChanged(const std::string&, bool) override { raise(); }
    void playheadMoved() override { moved(); }
    void notesChanged() override { raise(); }
    void mixChanged() override { raise(); }
    void playingChanged(bool playing) override;
    void drumVoicesChanged() override { raise(); }
    void slotSoundChanged(int) override { raise(); }
    void paramChanged(app::Param*) override { paramMoves.fetch_add(1, std::memory_order_relaxed); }
    void allKeysReleased() override { keyClears.fetch_add(1); }
    // Whether the work reaches the disk goes to `keeping`, which the page
    // reads; the page's own flag stays down.
    void storageSaveFailed(const std::string& path, const std::string& reason) override {
        keeping.failed(WorkKeeping::Place::Storage, path, reason);
    }
    void storageSaveRecovered(const std::string&) override { keeping.worked(WorkKeeping::Place::Storage); }
    void sessionUnreadable(const std::string& keptUnder) override { keeping.sessionSetAside(keptUnder); }

    // A write of the page into the model, or a test's own write: the flag
    // and the count go up.
    void edited() { raise(); }

    // Up at start so the first refresh pass draws everything.
    std::atomic<bool> dirty{true};
    // Raised with the flag by everything but the playhead's progress.
    std::atomic<std::uint64_t> edits{0};
    // Counts parameter moves, which leave the flag down; views that show
    // what a move may change without drawing it (a sound's changed mark)
    // look at it.
    std::atomic<std::uint64_t> paramMoves{0};
    // Counts the model's clears of its held keys (all notes off, PANIC, the
    // slot switch), sent under the model lock: a key the page held before a
    // clear sends nothing when it is let go, for its note has ended.
    std::atomic<std::uint64_t> keyClears{0};
    // Whether the transport runs, as the last playingChanged said; lets
    // threads without the model lock (the timing monitor) read it safely.
    std::atomic<bool> transportPlaying{false};
    // What could not be written or read, for the page to tell the musician;
    // the autosave and the shell write to it too.
    WorkKeeping keeping;

private:
    void raise() {
        edits.fetch_add(1);
        dirty.exchange(true);
    }
    void moved() { dirty.exchange(true); }
};

}  // namespace lr8::gui
