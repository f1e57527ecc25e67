#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/page_window.h"
#include "model/player/play_direction.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// After the project's headers: X's macros (None, Status, ...) would spoil their names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "gui/support/test_display.h"

// A computer key held on a real display with X auto-repeat on, as on every
// desktop: one press, one note, one step in step recording.

namespace lr8::app {
namespace {

constexpr int kQNote = 36;  // C2 at keyboard octave 0
constexpr int kHoldMs = 3000;
constexpr int kRepeatDelayMs = 660;
constexpr int kRepeatIntervalMs = 40;  // 25 a second

// The message loop for `ms` milliseconds as the program runs it: woken the
// moment the display has something to say. (The tests' usual loop rests a
// few milliseconds when nothing waits, so the framework gets each false
// release together with the repeat after it and pairs them.)
void computerKeysProgramLoop(int ms) {
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < until) juce::dispatchNextMessageOnSystemQueue(false);
}

// The display's keyboard repeats held keys at the usual desktop rate.
void switchAutoRepeatOn() {
    Display* display = test::connectToTestDisplay();
    ASSERT_NE(display, nullptr);
    XKeyboardControl control{};
    control.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, kRepeatDelayMs, kRepeatIntervalMs);
    XSync(display, False);
    XCloseDisplay(display);
}

bool xdotool(const char* arguments) { return std::system((std::string("xdotool ") + arguments).c_str()) == 0; }

struct Recorded {
    std::size_t notes = 0;
    double step = 0;
};

Recorded recorded(Lyrane& model) {
    const std::lock_guard<ModelLock> lock(model.lock);
    const model::Pattern* pattern = model::patternAt(*model.viewList, model.editingSeq);
    return {pattern ? pattern->part.notes.size() : 0, model.selectedStep};
}

bool held(Lyrane& model, int note) {
    const std::lock_guard<ModelLock> lock(model.lock);
    return model.heldNotes.count(note) != 0;
}

TEST(ComputerKeysWindow, AKeyHeldThreeSecondsIsOneSteadyNoteAndOneRecordedStep) {
    switchAutoRepeatOn();
    WindowFixture f;
    // The sequencer's clock thread runs, as in the program.
    f.host->start();
    Lyrane& model = *f.host->app;
    ASSERT_TRUE(runMessageLoopUntil(
        [&] {
            f.view->grabKeyboardFocus();
            return f.view->hasKeyboardFocus(true);
        },
        5000))
        << "the virtual display gave no focus";
    {
        const std::lock_guard<ModelLock> lock(model.lock);
        model.setRecording(true);
        ASSERT_FALSE(model.transportRunning());
    }
    const Recorded before = recorded(model);

    ASSERT_TRUE(xdotool("keydown q"));
    ASSERT_TRUE(runMessageLoopUntil([&] { return held(model, kQNote); }, 5000)) << "the key press never arrived";
    int gaps = 0;
    for (int waited = 0; waited < kHoldMs; waited += 10) {
        computerKeysProgramLoop(10);
        if (!held(model, kQNote)) ++gaps;
    }
    ASSERT_TRUE(xdotool("keyup q"));
    EXPECT_TRUE(runMessageLoopUntil([&] { return !held(model, kQNote); }, 5000)) << "the note was never let go";

    runMessageLoop(100);
    writePng(f.view->getPage().createComponentSnapshot(f.view->getSeqSection().getBounds()),
             outputFile("computer_key_held_three_seconds.png"));
    EXPECT_EQ(gaps, 0) << "the note stopped while the key was held";
    const Recorded after = recorded(model);
    EXPECT_EQ(after.notes, before.notes + 1) << "one press records one note";
    EXPECT_EQ(after.step, model::shiftStep(before.step, 1)) << "and moves on by one step";
}

}  // namespace
}  // namespace lr8::app
