#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/program_output.h"
#include "app/window/page_spots.h"
#include "files/silent_io.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"

// Playing live never leaves a note sounding: a computer key held while a
// menu, box, chooser, call-out or another window takes the keyboard, and let
// go while it is up, ends its note; and once it has gone, the page has the
// keyboard again, with no window manager to give it back. Measured as a
// musician hears it: in the program's output.

namespace lr8::app {
namespace {

using test::Action;
using test::inTurn;
using test::nowNanoseconds;
using test::Screen;
using test::stampOf;
using test::stampsOf;
using test::waitFor;
using test::words;
using test::xdotool;

// Each wait ends as soon as the window shows or goes; a sanitizer build on two
// busy cores has taken more than 20 s to open one.
constexpr int kShownMs = 60000;
constexpr int kQuitMs = test::RunningProgram::kExitedMs;
// The held key and the key tapped after the window has gone, at octave 0.
constexpr const char* kHoldDown = "keydown z";
constexpr const char* kLetGo = "keyup z";
constexpr int kHeldNote = 24;
constexpr const char* kTap = "keydown x sleep 0.06 keyup x";
constexpr int kTappedNote = 26;
// Long enough for a busy page to take the press before the window opens.
constexpr int kPressTakenMs = 400;
// The control's key is held into the display's key repeats, which start
// after 660 ms: still one note.
constexpr int kRepeatedHoldMs = 2000;
// Quieter than this is no sound (-60 dB).
constexpr double kSilence = 1e-3;
// The window stays up this long after the key went up: a note whose key went
// up while the keyboard was elsewhere ends while it is still up. The page
// finds such a key up at its next pass, 1/30 s later on a quiet machine; a
// sanitizer build on busy cores has taken 0.5 s, so how much later than the
// control it ended is printed, not held to a bound.
constexpr int kUpAfterLetGoMs = 2000;
// How far from where the engine put it the held note's first frame is looked
// for, and how long before the tap's first frame the quiet is measured up to.
constexpr double kFindOnsetSeconds = 0.2;
constexpr double kTapMarginMs = 10.0;
// The tap comes at least this long after the key went up, and the next
// case this long after the tap, so that every window of silence is there.
constexpr int kTapAfterUpMs = 800;
constexpr int kAfterTapMs = 700;
// The framework's popup menus take no click this soon after they open.
constexpr int kMenuDeafMs = 400;
const juce::String kElsewhere = "Elsewhere";

void sleepUntil(std::int64_t nanoseconds) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<std::int64_t>(0, nanoseconds - nowNanoseconds())));
}

// One way the keyboard leaves the page while a key is held.
struct Case {
    const char* name;
    Action open;
    // The title of the window that has it then ("" for the call-out); none
    // for the control, a key let go on the page itself.
    std::optional<juce::String> shown;
    Action close;
};

// What happened when, on the monotonic clock the program's probe stamps.
struct Moments {
    std::int64_t down = 0, shown = 0, up = 0, closing = 0, closed = 0, end = 0;
    bool keyboardBack = false;
};

struct HeldKeys : ::testing::Test {
    void SetUp() override {
        folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("held_keys");
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        // A recent project that is no longer there: opening it shows a box.
        const juce::String missing = folder.getChildFile("missing.lyrane").getFullPathName();
        juce::DynamicObject::Ptr settings = new juce::DynamicObject();
        settings->setProperty("v3-bench:lyrane.v1.recentProjects",
                              juce::JSON::toString(juce::Array<juce::var>{missing}));
        ASSERT_TRUE(storage().replaceWithText(juce::JSON::toString(juce::var(settings.get()))));
        spots = test::pageSpots();
        // The program's home, with the documents folder where its choosers
        // start, is the scratch folder.
        std::vector<std::string> arguments{"--storage",          storage().getFullPathName().toStdString(),
                                           "--null-audio-wav",   wav().getFullPathName().toStdString(),
                                           "--null-audio-block", "480",
                                           "--note-probe",       probe().getFullPathName().toStdString()};
        for (const std::string& more : moreArguments()) arguments.push_back(more);
        program = std::make_unique<test::RunningProgram>(
            arguments, std::string(),
            std::vector<test::RunningProgram::Variable>{{"HOME", folder.getFullPathName().toStdString()}});
        ASSERT_TRUE(program->started());
        const auto window = program->waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program->state();
        page = *window;
        display = program->xDisplay();
        screen = std::make_unique<Screen>(display);
        origin = screen->bounds(page).getPosition();
        // The display repeats held keys, as every desktop does.
        XKeyboardControl control{};
        control.auto_repeat_mode = AutoRepeatModeOn;
        XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
        XSync(display, False);
        ASSERT_TRUE(xdotool(pointAt(spots.plain)));
        ASSERT_TRUE(waitFor([this] { return screen->keyboardFocus() == page; }, kShownMs))
            << "the page never took the keyboard at its start";
    }

    virtual std::vector<std::string> moreArguments() const { return {}; }

    void TearDown() override {
        if (program && page != 0 && !program->exited(0)) program->closeAndWaitForExit(page, kQuitMs);
    }

    juce::File storage() const { return folder.getChildFile("s.json"); }
    juce::File wav() const { return folder.getChildFile("out.wav"); }
    juce::File probe() const { return folder.getChildFile("probe.txt"); }

    std::string pointAt(juce::Point<int> inWindow) const {
        const juce::Point<int> at = origin + inWindow;
        return "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y);
    }
    Action click(juce::Point<int> inWindow) const {
        return words(pointAt(inWindow) + " click 1 " + pointAt(spots.plain));
    }
    Action shown(const juce::String& title) const {
        return [this, title] { return waitFor([&] { return screen->shows(page, title); }, kShownMs); };
    }

    // A click on the `row`th of `rows` items of the one menu shown.
    Action pickItem(int row, int rows) const {
        return [this, row, rows] {
            const std::vector<Window> menus = screen->others(page);
            if (menus.size() != 1) return false;
            const juce::Rectangle<int> menu = screen->bounds(menus.front());
            const int y = menu.getY() + menu.getHeight() * (2 * row + 1) / (2 * rows);
            // A menu takes no click in its first 250 ms.
            return xdotool("mousemove " + std::to_string(menu.getCentreX()) + " " + std::to_string(y) + " sleep " +
                           std::to_string(kMenuDeafMs / 1000.0) + " click 1 " + pointAt(spots.plain));
        };
    }

    // A window of another program takes the keyboard; given back, as a window
    // manager gives it back when that window is left.
    Action focusElsewhere() {
        return [this] {
            elsewhere = XCreateSimpleWindow(display, DefaultRootWindow(display), 1300, 100, 300, 200, 0, 0, 0xffffff);
            XStoreName(display, elsewhere, kElsewhere.toRawUTF8());
            XMapWindow(display, elsewhere);
            XSync(display, False);
            if (!waitFor([this] { return screen->shows(page, kElsewhere); }, kShownMs)) return false;
            XSetInputFocus(display, elsewhere, RevertToParent, CurrentTime);
            XSync(display, False);
            return screen->keyboardFocus() == elsewhere;
        };
    }
    Action focusBack() {
        return [this] {
            XSetInputFocus(display, page, RevertToParent, CurrentTime);
            XDestroyWindow(display, elsewhere);
            XSync(display, False);
            return true;
        };
    }

    // Holds the key, opens the window, lets the key go while it is up, closes
    // it and taps another key once the page has the keyboard again.
    Moments play(const Case& c) {
        SCOPED_TRACE(c.name);
        Moments m;
        // Each case starts from the page holding the keyboard.
        EXPECT_TRUE(xdotool(pointAt(spots.plain) + " click 1"));
        EXPECT_TRUE(waitFor([this] { return screen->keyboardFocus() == page; }, kShownMs));
        m.down = nowNanoseconds();
        EXPECT_TRUE(xdotool(kHoldDown));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.shown ? kPressTakenMs : kRepeatedHoldMs));
        if (c.shown) {
            EXPECT_TRUE(c.open());
            EXPECT_TRUE(waitFor([&] { return screen->shows(page, c.shown); }, kShownMs)) << "nothing opened";
        }
        m.shown = nowNanoseconds();
        const juce::Rectangle<int> covered = coveredArea();
        m.up = nowNanoseconds();
        EXPECT_TRUE(xdotool(kLetGo));
        if (c.shown) {
            shot(covered, c.name);
            sleepUntil(m.up + std::int64_t{kUpAfterLetGoMs} * 1000000);
        }
        m.closing = nowNanoseconds();
        if (c.shown) {
            EXPECT_TRUE(c.close());
        }
        EXPECT_TRUE(waitFor([this] { return screen->others(page).empty(); }, kShownMs)) << "it never closed";
        m.closed = nowNanoseconds();
        m.keyboardBack = waitFor([this] { return screen->keyboardFocus() == page; }, kShownMs);
        sleepUntil(m.up + std::int64_t{kTapAfterUpMs} * 1000000);
        EXPECT_TRUE(xdotool(kTap));
        std::this_thread::sleep_for(std::chrono::milliseconds(kAfterTapMs));
        m.end = nowNanoseconds();
        return m;
    }

    juce::Rectangle<int> coveredArea() const {
        juce::Rectangle<int> covered;
        for (Window w : screen->others(page)) covered = covered.getUnion(screen->bounds(w));
        return covered;
    }

    // What the key was let go under, for a person to look at.
    void shot(juce::Rectangle<int> area, const char* name) const {
        area = area.getIntersection(screen->bounds(DefaultRootWindow(display)));
        if (area.isEmpty()) return;
        const juce::String file = juce::File::createLegalFileName(name).replaceCharacter(' ', '_');
        const juce::File png = folder.getSiblingFile("held_keys_" + file + ".png");
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::PNGImageFormat().writeImageToStream(screen->grab(area), out);
    }

    juce::File folder;
    test::PageSpots spots;
    std::unique_ptr<test::RunningProgram> program;
    std::unique_ptr<Screen> screen;
    Display* display = nullptr;
    Window page = 0;
    Window elsewhere = 0;
    juce::Point<int> origin;
};

TEST_F(HeldKeys, AKeyLetGoWhileTheKeyboardIsElsewhereEndsItsNoteAndThePageHasTheKeysBack) {
    const Action escape = words("key Escape");
    // A click on the page closes a menu or call-out without giving the page
    // the keyboard: the window takes the click.
    const Action clickPlain = words(pointAt(spots.plain) + " click 1");
    const std::vector<Case> cases = {
        {"control: let go on the page", {}, std::nullopt, {}},
        {"popup menu", click(spots.file), test::kMenuWindow, clickPlain},
        {"alert box",
         inTurn({click(spots.file), shown(test::kMenuWindow), words("key Down Down Down Right"), words("key Return")}),
         "The project was not found", escape},
        {"menu item picked with the mouse", click(spots.clockDivision), test::kMenuWindow, pickItem(1, 6)},
        {"question box", words("key ctrl+n"), "Unsaved changes", escape},
        {"call-out", inTurn({click(spots.evolveMenu), shown(test::kMenuWindow), words("key Down Down Down Return")}),
         "", clickPlain},
        {"file chooser", words("key ctrl+shift+s"), "Save the project as", escape},
        {"About box", click(spots.about), "About Lyrane 8", escape},
        {"another window", focusElsewhere(), kElsewhere, focusBack()},
    };
    std::vector<Moments> moments;
    for (const Case& c : cases) moments.push_back(play(c));
    ASSERT_TRUE(program->closeAndWaitForExit(page, kQuitMs));
    const std::int64_t quit = nowNanoseconds();

    const auto presses = test::probeStage(probe(), test::kProbeKeyStage);
    const auto applied = test::probeStage(probe(), test::kProbeQuantumStage);
    const test::Output output = test::readOutput(wav());
    ASSERT_GT(output.rate, 0.0) << "no readable WAV";
    ASSERT_FALSE(applied.empty()) << "no note reached the engine";
    // Where the file is against the engine's clock: the first note is the
    // first sound. The device may be opened again after the engine's first
    // quanta, which starts the file anew, so each case finds its own note.
    double lead = static_cast<double>(output.firstSound()) / output.rate - applied.front().engineTime;
    std::optional<double> control;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Moments& m = moments[i];
        // A program that runs behind takes a case's keys late: what it does
        // until the next case's key goes down is still this case's.
        const std::int64_t until = i + 1 < moments.size() ? moments[i + 1].down : quit;
        const auto press = stampOf(presses, kHeldNote, m.down, until);
        const auto held = stampOf(applied, kHeldNote, m.down, until);
        // The page takes the press before what opens the window, which the
        // display sends it after the press; a page running behind takes both
        // later than they were sent, but the press still before the window shows.
        // The control opens nothing: its press only has to come, however late
        // a starved page takes it (on busy cores, once after the 2 s it is held).
        if (!press || !held || (cases[i].shown && press->nanoseconds > m.shown)) {
            ADD_FAILURE() << "the held key's note did not reach the engine before the window opened";
            continue;
        }
        EXPECT_EQ(stampsOf(applied, kHeldNote, m.down, until), 1u) << "the held key started more than one note";
        const auto tap = stampOf(applied, kTappedNote, m.closed, until);
        const auto onset = output.soundNear(held->engineTime + lead, kFindOnsetSeconds);
        if (!onset) {
            ADD_FAILURE() << "the held key's note is not in the output";
            continue;
        }
        lead = static_cast<double>(*onset) / output.rate - held->engineTime;
        const auto frameAt = [&](double engineTime) {
            return *onset + static_cast<juce::int64>(std::llround((engineTime - held->engineTime) * output.rate));
        };
        // The moment the key went up, on the engine's clock, and the end of
        // the quiet that follows: the tap's first frame, or the case's end.
        const double up = held->engineTime + static_cast<double>(m.up - held->nanoseconds) * 1e-9;
        const double quietEnd =
            tap ? tap->engineTime : held->engineTime + static_cast<double>(m.end - held->nanoseconds) * 1e-9;
        const double sounded =
            output.soundsUntil(frameAt(up), frameAt(quietEnd) - output.frames(kTapMarginMs), kSilence);
        if (!control) control = sounded;
        std::printf(
            "%-32s sounded %6.0f ms after its key went up (%+5.0f ms on the control); keyboard back: %-3s; "
            "tap heard: %s\n",
            cases[i].name, sounded * 1000.0, (sounded - *control) * 1000.0, m.keyboardBack ? "yes" : "no",
            tap ? "yes" : "no");
        const double upUntilClosing = static_cast<double>(m.closing - m.up) * 1e-9;
        if (cases[i].shown) {
            EXPECT_LT(sounded, upUntilClosing) << "the note sounded on until the window closed";
        }
        EXPECT_TRUE(m.keyboardBack) << "the page never took the keyboard back";
        EXPECT_TRUE(tap) << "the key tapped after the window had gone never reached the engine";
    }
}

// The MIDI all notes off comes this long after the program begins to listen
// to its inputs, about when its window shows: after "," goes down at once,
// and before "q" goes down this long (and a little more) after ",".
constexpr int kAllNotesOffMs = 4000;
constexpr int kC2 = 36;
// "q" is let go this long after ",": the note it holds sounds all that time.
constexpr int kHeldOnMs = 1000;

// How long the output may take to go quiet after the all notes off was due:
// only a starved program takes longer.
constexpr int kAllNotesOffHeardMs = 30000;

struct HeldKeysAcrossAllNotesOff : HeldKeys {
    std::vector<std::string> moreArguments() const override {
        return {"--inject-midi", std::to_string(kAllNotesOffMs) + ":B0 7B 00"};
    }
};

// "," and "q" both play C2. "," is held when a MIDI all notes off ends its
// note, "q" is pressed after it, then "," goes up: the note "q" holds sounds
// on until "q" goes up.
TEST_F(HeldKeysAcrossAllNotesOff, AKeyLetGoAfterTheAllNotesOffLeavesTheNoteOfAKeyPressedSince) {
    const std::int64_t down = nowNanoseconds();
    ASSERT_TRUE(xdotool("keydown comma"));
    sleepUntil(down + std::int64_t{kAllNotesOffMs + kPressTakenMs} * 1000000);
    // The injection's timer runs on the program's message thread, which a
    // busy machine holds back: "q" goes down once the output has gone quiet
    // after the note of ",", whenever the all notes off came.
    ASSERT_TRUE(test::quietAfterSound(wav(), kAllNotesOffHeardMs, kSilence))
        << "the note of ',' never ended in the output";
    const std::int64_t qDown = nowNanoseconds();
    ASSERT_TRUE(xdotool("keydown q"));
    sleepUntil(qDown + std::int64_t{kPressTakenMs} * 1000000);
    const std::int64_t commaUp = nowNanoseconds();
    ASSERT_TRUE(xdotool("keyup comma"));
    sleepUntil(commaUp + std::int64_t{kHeldOnMs} * 1000000);
    const std::int64_t qUp = nowNanoseconds();
    ASSERT_TRUE(xdotool("keyup q"));
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterTapMs));
    ASSERT_TRUE(program->closeAndWaitForExit(page, kQuitMs));

    const auto applied = test::probeStage(probe(), test::kProbeQuantumStage);
    const test::Output output = test::readOutput(wav());
    ASSERT_GT(output.rate, 0.0) << "no readable WAV";
    const auto comma = stampOf(applied, kC2, down, qDown);
    const auto q = stampOf(applied, kC2, qDown, qUp);
    ASSERT_TRUE(comma && q) << "a key's note did not reach the engine";
    const double lead = static_cast<double>(output.firstSound()) / output.rate - comma->engineTime;
    const auto onset = output.soundNear(q->engineTime + lead, kFindOnsetSeconds);
    ASSERT_TRUE(onset) << "the note of 'q' is not in the output";
    // The all notes off came between the two presses: quiet before "q".
    ASSERT_LT(output.rms(*onset - output.frames(60), *onset - output.frames(kTapMarginMs)), kSilence)
        << "the all notes off did not end the note of ',' before 'q' went down";
    const auto frameAt = [&](std::int64_t nanoseconds) {
        return *onset + output.frames(static_cast<double>(nanoseconds - q->nanoseconds) * 1e-6);
    };
    const double sounded = output.soundsUntil(frameAt(commaUp), frameAt(qUp), kSilence);
    std::printf("the note of 'q' sounded %.0f ms of the %d ms after ',' went up\n", sounded * 1000.0, kHeldOnMs);
    EXPECT_GT(sounded, kHeldOnMs / 1000.0 - 0.1) << "letting go of ',' ended the note 'q' holds";
}

// REC on and the transport stopped: Z held down (the display repeating it)
// while PANIC is clicked, let go, then X and C played. Z's key-up moves the
// selected step on as any key-up of a step chord does, so the three land on
// steps 1, 2 and 3, and step 4 is selected, as the session kept at the quit
// says.
TEST_F(HeldKeys, AKeyHeldAcrossPanicWhileStepRecordingStillMovesTheStepOn) {
    const auto tap = [](const char* key) {
        return xdotool(std::string("keydown ") + key + " sleep 0.3 keyup " + key + " sleep 0.3");
    };
    ASSERT_TRUE(click(spots.rec)());
    ASSERT_TRUE(xdotool("keydown z"));
    std::this_thread::sleep_for(std::chrono::milliseconds(kRepeatedHoldMs));
    ASSERT_TRUE(click(spots.panic)());
    std::this_thread::sleep_for(std::chrono::milliseconds(kPressTakenMs));
    ASSERT_TRUE(xdotool(kLetGo));
    ASSERT_TRUE(tap("x"));
    ASSERT_TRUE(tap("c"));
    ASSERT_TRUE(program->closeAndWaitForExit(page, kQuitMs));

    // The session as the program kept it, read back by a model of its own.
    model::KeyValueStorage kept(storage().getFullPathName().toStdString());
    SilentIo io;
    TimerQueue timers;
    const Lyrane reader(&io, &timers, &kept);
    std::vector<std::pair<double, double>> steps;  // start, pitch
    for (const model::NotePtr& note : reader.slots[0].original[0]->part.notes) steps.emplace_back(note->s, note->p);
    EXPECT_EQ(steps, (std::vector<std::pair<double, double>>{{0, kHeldNote}, {1, kTappedNote}, {2, 28}}));
    EXPECT_EQ(reader.selectedStep, 4);
}

}  // namespace
}  // namespace lr8::app
