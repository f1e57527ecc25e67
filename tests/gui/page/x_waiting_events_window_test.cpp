#include "gui/page/x_waiting_events.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <utility>

#include "gui/support/focused_window.h"
#include "gui/support/message_loop.h"

// Last: with its X declarations, which the framework gives only when asked,
// come X's macros (None, Status, ...), which would spoil the project's names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A key press the X library read ahead, during another call, waits in its
// queue: the framework only reads the display when the connection has bytes.

// JUCE's own step of the message loop.
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {
namespace {

constexpr int kWaitMs = 300;
// What a slow machine may take to bring an event from one connection to another.
constexpr int kArriveLimitMs = 10000;
// Every message the message thread has, handled without resting: what it
// does before it next sleeps.
void handleWaitingMessages() {
    while (juce::dispatchNextMessageOnSystemQueue(true)) {
    }
}

TEST(XWaitingEventsWindow, AKeyReadAheadWaitsUntilTakenAndIsTakenAtOnce) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.shown());

    // A round trip on the framework's connection (the modifier keys as they
    // are now, asked of the display): the press is read into its queue
    // before the reply, and the connection has nothing more to read.
    pressFromAnotherConnection(focused.window());
    (void)juce::ModifierKeys::getCurrentModifiersRealtime();

    runMessageLoop(kWaitMs);
    EXPECT_EQ(focused.presses(), 0) << "the press did not wait: the fault is not shown";
    EXPECT_TRUE(takeWaitingXEvents());
    EXPECT_EQ(focused.presses(), 1) << "taken at once";
    EXPECT_FALSE(takeWaitingXEvents()) << "and nothing left waiting";
}

// Each way the framework reads its connection outside the run loop's own
// handler of it: a request with a reply, a sync, and the two looks for one
// window's events. Watched, the press is taken before the message thread
// rests, with no timer.
TEST(XWaitingEventsWindow, WatchedAKeyReadAheadIsTakenBeforeTheMessageThreadRests) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.shown());
    auto* x = juce::X11Symbols::getInstance();
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    const Window window = static_cast<Window>(focused.window());
    struct Case {
        const char* name;
        std::function<void()> readAhead;
    };
    const Case cases[] = {
        {"a round trip (the pointer asked for)", [] { (void)juce::ModifierKeys::getCurrentModifiersRealtime(); }},
        {"a sync", [&] { x->xSync(display, False); }},
        {"a look for the window's events by mask",
         [&] {
             XEvent event{};
             (void)x->xCheckWindowEvent(display, window, ButtonPressMask, &event);
         }},
        {"a look for the window's events by type",
         [&] {
             XEvent event{};
             (void)x->xCheckTypedWindowEvent(display, window, ButtonPress, &event);
         }},
    };
    WaitingXEventsWatch watch;
    ASSERT_TRUE(watch.watching());
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressFromAnotherConnection(window);
        // The press has reached the connection: each call below reads it.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ASSERT_EQ(poll(&connection, 1, kArriveLimitMs), 1);
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            c.readAhead();
            ASSERT_GT(XQLength(display), 0) << "the press was not read ahead: the case shows nothing";
        }
        handleWaitingMessages();
        EXPECT_EQ(focused.presses(), ++sent) << "still waiting when the message thread would rest";
    }
}

// Counts the takes that run: each begins by asking the library how many
// events wait in its queue, which nothing else here asks that way.
struct TakeCounter {
    TakeCounter() { replaced = std::exchange(juce::X11Symbols::getInstance()->xEventsQueued, counting); }
    ~TakeCounter() { juce::X11Symbols::getInstance()->xEventsQueued = replaced; }
    static int counting(::Display* display, int mode) {
        if (mode == QueuedAlready) ++takes;
        return replaced(display, mode);
    }
    static inline int takes = 0;
    static inline juce::X11Symbols::XEventsQueued replaced = nullptr;
};

// A page at rest asks the display where the pointer is ten times a second
// (the tooltip window, the mouse's polling): with nothing read ahead, the
// watch runs no take for it. One that read a press ahead is the control.
TEST(XWaitingEventsWindow, WatchedACallThatReadNothingAheadRunsNoTake) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.shown());
    WaitingXEventsWatch watch;
    ASSERT_TRUE(watch.watching());
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto askForThePointer = [] { (void)juce::ModifierKeys::getCurrentModifiersRealtime(); };
    handleWaitingMessages();
    TakeCounter counter;
    TakeCounter::takes = 0;
    constexpr int kQueries = 20;
    for (int i = 0; i < kQueries; ++i) {
        askForThePointer();
        handleWaitingMessages();
    }
    EXPECT_EQ(TakeCounter::takes, 0) << "pointer queries that read nothing ahead ran takes";

    pressFromAnotherConnection(focused.window());
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    ASSERT_EQ(poll(&connection, 1, kArriveLimitMs), 1);
    askForThePointer();
    handleWaitingMessages();
    EXPECT_EQ(TakeCounter::takes, 1);
    EXPECT_EQ(focused.presses(), 1) << "the press read ahead was taken";
}

}  // namespace
}  // namespace lr8::gui
