#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/program_output.h"
#include "app/window/page_spots.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"
#include "app/window/window_manager.h"
// It calls the X library itself: compiled on its own, not batched with the
// other window tests.
#include <X11/Xlib.h>

// Playing on a desktop with a window manager, which holds the keyboard itself
// now and then (a drag of the window by its title bar, its window switcher)
// and stacks the windows: a key let go while it holds the keyboard ends its
// note as one let go on the page does, and every box and chooser of ours
// stays above the main window, so a key pressed on the main window either
// plays or goes to a box in plain sight. Measured as a musician hears it, in
// the program's output, and as the display shows it.

namespace lr8::app {
namespace {

using test::Action;
using test::inTurn;
using test::nowNanoseconds;
using test::stampOf;
using test::waitFor;
using test::words;
using test::xdotool;

// Each wait ends as soon as the window shows or goes; a sanitizer build on two
// busy cores has taken more than 20 s to open one.
constexpr int kShownMs = 60000;
constexpr int kQuitMs = test::RunningProgram::kExitedMs;
// How long a step of the window manager (a window placed, raised, focused)
// may take on a busy machine.
constexpr int kManagerMs = 5000;
// A window that has not moved for this many polls, 50 ms apart, stays put.
constexpr int kStillPolls = 6;
// Long enough for a busy page to take a press before the grab starts.
constexpr int kPressTakenMs = 400;
constexpr int kGrabTakenMs = 300;
// The key goes up this long before the grab ends, and the next case starts
// this long after, so that the quiet after each note is there.
constexpr int kGrabbedMs = 1000;
constexpr int kQuietMs = 600;
constexpr const char* kHeldKey = "z";
constexpr int kHeldNote = 24;
constexpr const char* kTappedKey = "x";
constexpr int kTappedNote = 26;
// Quieter than this is no sound (-60 dB).
constexpr double kSilence = 1e-3;
constexpr double kFindOnsetSeconds = 0.2;
// The framework's popup menus take no click this soon after they open.
constexpr int kMenuDeafMs = 400;
const juce::String kMainTitle = "Lyrane 8 - Untitled";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct UnderAWindowManager : ::testing::Test {
    void SetUp() override {
        folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("window_manager");
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        spots = test::pageSpots();
        // The program's home, with the documents folder where its choosers
        // start, is the scratch folder.
        program = std::make_unique<test::RunningProgram>(
            std::vector<std::string>{"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(),
                                     "--null-audio-wav", wav().getFullPathName().toStdString(), "--null-audio-block",
                                     "480", "--note-probe", probe().getFullPathName().toStdString()},
            std::string(),
            std::vector<test::RunningProgram::Variable>{{"HOME", folder.getFullPathName().toStdString()}});
        ASSERT_TRUE(program->started());
        const auto window = program->waitForWindow(kMainTitle.toStdString());
        ASSERT_TRUE(window) << program->state();
        page = *window;
        display = program->xDisplay();
        windows = std::make_unique<test::ManagedWindows>(display);
        ASSERT_TRUE(windows->staysPut(page, kShownMs, kStillPolls)) << "the window never stayed put";
        // The manager comes once the window has its size, and takes it as it
        // is. (Taking a window that was still being sized, it now and then
        // handed back the size the window had before the page filled it.)
        manager = std::make_unique<test::WindowManager>(folder);
        ASSERT_TRUE(manager->managing()) << "the window manager did not start";
        ASSERT_TRUE(waitFor([this] { return windows->frameOf(page) != page; }, kShownMs))
            << "the window manager never framed the window";
        ASSERT_TRUE(windows->staysPut(page, kShownMs, kStillPolls)) << "the framed window never stayed put";
        // The display repeats held keys, as every desktop does.
        XKeyboardControl control{};
        control.auto_repeat_mode = AutoRepeatModeOn;
        XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
        XSync(display, False);
        ASSERT_TRUE(pageFocused()) << "the page never had the keyboard";
    }

    void TearDown() override {
        if (program && page != 0 && !program->exited(0)) program->closeAndWaitForExit(page, kQuitMs);
        program.reset();
        manager.reset();
    }

    juce::File wav() const { return folder.getChildFile("out.wav"); }
    juce::File probe() const { return folder.getChildFile("probe.txt"); }

    // A spot of the page on the screen, wherever the manager has put the window.
    juce::Point<int> onScreen(juce::Point<int> inPage) const { return windows->bounds(page).getPosition() + inPage; }
    static std::string pointAt(juce::Point<int> at) {
        return "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y);
    }
    Action click(juce::Point<int> inPage) const {
        return [this, inPage] { return xdotool(pointAt(onScreen(inPage)) + " click 1"); };
    }
    Action shown(const juce::String& title) const {
        return [this, title] { return waitFor([&] { return windows->titled(title).has_value(); }, kShownMs); };
    }
    // A click on the `row`th of `rows` items of the menu shown.
    Action pickItem(int row, int rows) const {
        return [this, row, rows] {
            const auto menu = windows->titled(test::kMenuWindow);
            if (!menu) return false;
            const juce::Rectangle<int> bounds = windows->bounds(*menu);
            const juce::Point<int> item(bounds.getCentreX(),
                                        bounds.getY() + bounds.getHeight() * (2 * row + 1) / (2 * rows));
            return xdotool(pointAt(item) + " sleep " + std::to_string(kMenuDeafMs / 1000.0) + " click 1");
        };
    }
    // The page has the keyboard, from a click on a plain spot of it.
    bool pageFocused() const {
        return xdotool(pointAt(onScreen(spots.plain)) + " click 1") &&
               waitFor([this] { return windows->hasKeyboard(page); }, kManagerMs);
    }

    juce::File folder;
    test::PageSpots spots;
    std::unique_ptr<test::WindowManager> manager;
    std::unique_ptr<test::RunningProgram> program;
    std::unique_ptr<test::ManagedWindows> windows;
    Display* display = nullptr;
    Window page = 0;
};

// One way the window manager, or another program, holds the keyboard.
struct Grab {
    const char* name;
    Action start;  // none for the control, a key let go on the page itself
    Action end;
};

struct GrabMoments {
    std::int64_t down = 0, up = 0, ungrabbed = 0, end = 0;
};

TEST_F(UnderAWindowManager, AKeyLetGoWhileTheKeyboardIsHeldElsewhereEndsItsNoteAsOnThePage) {
    const auto titleBar = [this] {
        const juce::Rectangle<int> frame = windows->bounds(windows->frameOf(page));
        const juce::Rectangle<int> client = windows->bounds(page);
        return juce::Point<int>(frame.getCentreX(), (frame.getY() + client.getY()) / 2);
    };
    const std::vector<Grab> grabs = {
        {"control: let go on the page", {}, {}},
        {"title-bar drag",
         [&] {
             const juce::Point<int> at = titleBar();
             return xdotool(pointAt(at) + " mousedown 1 " + pointAt(at + juce::Point<int>(20, 10)) + " " +
                            pointAt(at + juce::Point<int>(60, 30)));
         },
         words("mouseup 1")},
        {"window switcher (alt-tab)", words("keydown alt key Tab"), words("keyup alt")},
        {"another program's keyboard grab",
         [this] {
             return XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
         },
         [this] {
             XUngrabKeyboard(display, CurrentTime);
             XSync(display, False);
             return true;
         }},
    };
    std::vector<GrabMoments> moments;
    for (const Grab& grab : grabs) {
        SCOPED_TRACE(grab.name);
        GrabMoments m;
        EXPECT_TRUE(pageFocused());
        m.down = nowNanoseconds();
        EXPECT_TRUE(xdotool(std::string("keydown ") + kHeldKey));
        sleepMs(kPressTakenMs);
        if (grab.start) {
            EXPECT_TRUE(grab.start());
            sleepMs(kGrabTakenMs);
        }
        m.up = nowNanoseconds();
        EXPECT_TRUE(xdotool(std::string("keyup ") + kHeldKey));
        sleepMs(kGrabbedMs);
        m.ungrabbed = nowNanoseconds();
        if (grab.end) {
            EXPECT_TRUE(grab.end());
        }
        sleepMs(kQuietMs);
        m.end = nowNanoseconds();
        moments.push_back(m);
    }
    ASSERT_TRUE(program->closeAndWaitForExit(page, kQuitMs));

    const auto applied = test::probeStage(probe(), test::kProbeQuantumStage);
    const test::Output output = test::readOutput(wav());
    ASSERT_GT(output.rate, 0.0) << "no readable WAV";
    ASSERT_FALSE(applied.empty()) << "no note reached the engine";
    double lead = static_cast<double>(output.firstSound()) / output.rate - applied.front().engineTime;
    std::optional<double> control;
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        SCOPED_TRACE(grabs[i].name);
        const GrabMoments& m = moments[i];
        const auto held = stampOf(applied, kHeldNote, m.down, m.up);
        ASSERT_TRUE(held) << "the held key's note did not reach the engine before the grab";
        const auto onset = output.soundNear(held->engineTime + lead, kFindOnsetSeconds);
        ASSERT_TRUE(onset) << "the held key's note is not in the output";
        lead = static_cast<double>(*onset) / output.rate - held->engineTime;
        const auto frameAt = [&](std::int64_t nanoseconds) {
            return *onset + output.frames(static_cast<double>(nanoseconds - held->nanoseconds) * 1e-6);
        };
        const double sounded = output.soundsUntil(frameAt(m.up), frameAt(m.end), kSilence);
        if (!control) control = sounded;
        // The page reads the keys the display has down at its next pass, 1/30 s
        // later, or a busy machine's pass seconds after: how much later than on
        // the page is printed, not held to a bound. The fault is a note that
        // sounds on until the keyboard comes back, or for ever.
        std::printf("%-34s sounded %5.0f ms after its key went up (%+5.0f ms on the control)\n", grabs[i].name,
                    sounded * 1000.0, (sounded - *control) * 1000.0);
        EXPECT_LT(sounded, static_cast<double>(m.ungrabbed - m.up) * 1e-9)
            << "the note sounded on until the keyboard came back";
    }
}

// A box or chooser of ours, opened on the main window.
struct Box {
    const char* name;
    Action open;
    juce::String title;
    // Whether the window manager draws its frame and title; a message box
    // or question draws its title itself.
    bool framed;
};

TEST_F(UnderAWindowManager, EveryBoxStaysAboveTheMainWindowAndAKeyPlaysOrGoesToTheBoxInSight) {
    const std::vector<Box> boxes = {
        {"About box", click(spots.about), "About Lyrane 8", true},
        {"Audio/MIDI", click(spots.connectMidi), "Audio / MIDI", true},
        {"Open chooser", words("key ctrl+o"), "Open a project", true},
        {"Save As chooser", words("key ctrl+shift+s"), "Save the project as", true},
        // A picked clock division is an unsaved change: New asks first.
        {"question box",
         inTurn({click(spots.clockDivision), shown(test::kMenuWindow), pickItem(1, 6), words("key ctrl+n")}),
         "Unsaved changes", false},
    };
    // Focus coming to the main window tells that the switcher activated it.
    XSelectInput(display, page, FocusChangeMask);
    struct Seen {
        std::int64_t tap = 0;
        bool boxInFront = false;
    };
    std::vector<Seen> seen;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        Seen s;
        EXPECT_TRUE(pageFocused());
        EXPECT_TRUE(b.open());
        const std::optional<Window> box = waitFor([&] { return windows->titled(b.title).has_value(); }, kShownMs)
                                              ? windows->titled(b.title)
                                              : std::nullopt;
        if (!box) {
            ADD_FAILURE() << "it never opened";
            seen.push_back(s);
            continue;
        }
        EXPECT_EQ(windows->ownerOf(*box), page) << "it does not say it belongs to the main window";
        const juce::Rectangle<int> frame = windows->bounds(windows->frameOf(*box));
        if (b.framed) {
            EXPECT_GT(frame.getHeight(), windows->bounds(*box).getHeight()) << "it has no frame with a title";
        }

        XSync(display, True);  // forget the focus changes so far
        EXPECT_TRUE(xdotool("keydown alt key Tab keyup alt"));
        const bool activated = waitFor(
            [&] {
                XEvent event;
                bool focusIn = false;
                while (XCheckTypedWindowEvent(display, page, FocusIn, &event)) focusIn = true;
                return focusIn;
            },
            kManagerMs);
        EXPECT_TRUE(activated) << "the switcher never activated the main window";
        EXPECT_TRUE(waitFor([&] { return windows->above(*box, page); }, kManagerMs)) << "the main window hides it";
        // The manager raises the box with the main window at once; the
        // program then hands it the keyboard, which a slow build takes a
        // moment to do. A box that never gets it fails below.
        waitFor([&] { return windows->hasKeyboard(*box); }, kManagerMs);
        s.tap = nowNanoseconds();
        EXPECT_TRUE(xdotool(std::string("key ") + kTappedKey));
        s.boxInFront = windows->above(*box, page) && windows->hasKeyboard(*box);
        // Closed as the window manager's close button closes it.
        program->closeWindow(*box);
        EXPECT_TRUE(waitFor([&] { return !windows->titled(b.title).has_value(); }, kShownMs)) << "it never closed";
        seen.push_back(s);
    }
    ASSERT_TRUE(program->closeAndWaitForExit(page, kQuitMs));

    const auto applied = test::probeStage(probe(), test::kProbeQuantumStage);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].name);
        const std::int64_t next = i + 1 < seen.size() ? seen[i + 1].tap : std::numeric_limits<std::int64_t>::max();
        const bool played = seen[i].tap != 0 && stampOf(applied, kTappedNote, seen[i].tap, next).has_value();
        std::printf("%-16s key after alt-tab: %s\n", boxes[i].name,
                    played               ? "played"
                    : seen[i].boxInFront ? "went to the box in front"
                                         : "lost");
        EXPECT_TRUE(played || seen[i].boxInFront) << "the key played nothing and the box was not in front";
    }
}

// From one picture of a spot of the screen to the next: the pixels that
// changed, and those that turned white or black.
struct Turned {
    int changed = 0;
    int white = 0;
    int black = 0;
};

Turned turned(const juce::Image& before, const juce::Image& after) {
    const auto isWhite = [](juce::Colour c) { return c.getRed() == 255 && c.getGreen() == 255 && c.getBlue() == 255; };
    const auto isBlack = [](juce::Colour c) { return c.getRed() < 8 && c.getGreen() < 8 && c.getBlue() < 8; };
    Turned t;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x) {
            const juce::Colour was = before.getPixelAt(x, y), is = after.getPixelAt(x, y);
            t.changed += is != was;
            t.white += isWhite(is) && !isWhite(was);
            t.black += isBlack(is) && !isBlack(was);
        }
    return t;
}

// The REC hint on a desktop without a compositor: drawn on the page, whose
// pixels show round the bubble (as a window of its own it stood on a black
// rectangle), and no window of its own for the manager to frame or focus.
TEST_F(UnderAWindowManager, TheRecHintIsDrawnOnThePageNotAsAWindowOfItsOwn) {
    // Beside REC, where the bubble goes: the page has room to its right.
    const juce::Point<int> rec = onScreen(spots.rec);
    const juce::Rectangle<int> beside(rec - juce::Point<int>(60, 90), rec + juce::Point<int>(480, 90));
    // The spot once the page has stopped drawing it anew.
    const auto settled = [&] {
        juce::Image shot = windows->grab(beside);
        waitFor(
            [&] {
                juce::Image next = windows->grab(beside);
                const bool still = turned(shot, next).changed == 0;
                shot = next;
                return still;
            },
            kManagerMs);
        return shot;
    };
    const juce::Image onOriginal = settled();
    ASSERT_TRUE(xdotool(pointAt(onScreen(spots.captured)) + " click 1 " + pointAt(onScreen(spots.plain))));
    ASSERT_TRUE(waitFor([&] { return turned(onOriginal, windows->grab(beside)).changed > 0; }, kShownMs))
        << "REC never dimmed: CAPTURED was not shown";
    const juce::Image onCopy = settled();
    const std::size_t windowsBefore = windows->others(page).size();

    ASSERT_TRUE(xdotool(pointAt(rec) + " click 1 " + pointAt(onScreen(spots.plain))));
    // Its white face: some 250 by 30 pixels.
    constexpr int kFacePixels = 3000;
    // Until its face shows: the most windows and black pixels seen meanwhile.
    juce::Image withHint;
    std::size_t mostWindows = 0;
    int mostBlack = 0;
    const bool showed = waitFor(
        [&] {
            withHint = windows->grab(beside);
            const Turned now = turned(onCopy, withHint);
            mostWindows = std::max(mostWindows, windows->others(page).size());
            mostBlack = std::max(mostBlack, now.black);
            return now.white > kFacePixels;
        },
        kShownMs);
    juce::FileOutputStream picture(folder.getChildFile("rec_hint.png"));
    if (picture.openedOk()) juce::PNGImageFormat().writeImageToStream(withHint, picture);
    EXPECT_EQ(mostWindows, windowsBefore) << "the hint is a window of its own";
    EXPECT_EQ(mostBlack, 0) << "the hint stands on black, not on the page";
    EXPECT_TRUE(showed) << "the hint never showed";
}

}  // namespace
}  // namespace lr8::app
