#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>

#include <juce_audio_formats/juce_audio_formats.h>

#include "running_program.h"

namespace lr8::app {
namespace {

constexpr int kExitMs = test::RunningProgram::kExitedMs;

// A fresh folder in the build tree for one run of the program.
juce::File scratchFolder(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(name);
    folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

std::vector<std::string> programArguments(const juce::File& folder) {
    return {"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(), "--null-audio"};
}

// The session the program saved under its storage key, or empty.
juce::String savedSession(const juce::File& folder) {
    const juce::var stored = juce::JSON::parse(folder.getChildFile("s.json"));
    return stored.getProperty("v3-bench:lyrane8.session", juce::var()).toString();
}

juce::StringArray fileNames(const juce::File& folder) {
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

TEST(ProgramWindow, OpensTheWindowAndEndsWhenItIsClosed) {
    const juce::File folder = scratchFolder("window_run");
    // Only the storage file: without a sound card the null output stands in.
    test::RunningProgram program({"--storage", folder.getChildFile("s.json").getFullPathName().toStdString()});
    ASSERT_TRUE(program.started());
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << "no window titled \"Lyrane 8 - Untitled\": " << program.state();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    EXPECT_TRUE(program.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/lyrane8_window.png")));
    // The page at its narrow width, unscaled on a 1920-wide display.
    EXPECT_EQ(program.windowSize(*window).value_or(std::make_pair(0, 0)).first, 917);

    ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(savedSession(folder).isNotEmpty());
    // Nothing but the storage file, the timing log and the autosave's
    // recovery folder stays beside it: the one-copy lock goes at the end.
    for (const juce::String& name : fileNames(folder))
        EXPECT_TRUE(name == "s.json" || name == "timing.log" || name == "s.recovery") << name;
    EXPECT_TRUE(folder.getChildFile("s.recovery").getChildFile("current.lyrane").existsAsFile()) << "kept at the end";
}

// A closed terminal or a dropped ssh connection (SIGHUP) quits as Ctrl+C and
// a kill do: the final save and the last autosave run.
TEST(ProgramWindow, InterruptTerminateAndHangUpQuitAsClosingTheWindowDoes) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const juce::File folder = scratchFolder("signal_run");
        test::RunningProgram program(programArguments(folder));
        ASSERT_TRUE(program.waitForWindow("Lyrane 8 - Untitled")) << program.state();
        program.signal(signal);
        ASSERT_TRUE(program.exited(kExitMs));
        EXPECT_EQ(program.exitCode(), 0) << program.state();
        EXPECT_TRUE(savedSession(folder).isNotEmpty()) << "no final save";
        EXPECT_TRUE(folder.getChildFile("s.recovery").getChildFile("current.lyrane").existsAsFile())
            << "no last autosave";
    }
}

// Started as `nohup lyrane8 … &` from a script: SIGHUP and SIGINT come in
// ignored. They stay ignored, so a closed terminal leaves the program
// running; a kill still quits it with the final save.
TEST(ProgramWindow, UnderNohupAHangUpLeavesItRunningAndAKillStillQuits) {
    constexpr int kSettleMs = 2000;
    const juce::File folder = scratchFolder("nohup_run");
    test::RunningProgram program(programArguments(folder), {}, {}, {SIGHUP, SIGINT});
    ASSERT_TRUE(program.waitForWindow("Lyrane 8 - Untitled")) << program.state();
    EXPECT_TRUE(program.ignores(SIGHUP));
    EXPECT_TRUE(program.ignores(SIGINT));
    EXPECT_FALSE(program.ignores(SIGTERM));
    program.signal(SIGHUP);
    EXPECT_FALSE(program.exited(kSettleMs)) << "the hang-up ended it: " << program.state();

    program.signal(SIGTERM);
    ASSERT_TRUE(program.exited(kExitMs));
    EXPECT_EQ(program.exitCode(), 0) << program.state();
    EXPECT_TRUE(savedSession(folder).isNotEmpty()) << "no final save";
}

TEST(ProgramWindow, StartsAndQuitsTenTimesInARow) {
    const juce::File folder = scratchFolder("ten_runs");
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        test::RunningProgram program(programArguments(folder));
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs)) << "hangs on quit";
        ASSERT_EQ(program.exitCode(), 0) << "crashed";
    }
}

// The window on the display's root that holds `window` (itself when no
// window manager puts a frame around it).
Window topLevelOf(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return window;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// Whether `upper` stands above `lower` among the display's top windows.
bool stacksAbove(Display* display, Window upper, Window lower) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
    int upperAt = -1, lowerAt = -1;  // bottom first
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == topLevelOf(display, upper)) upperAt = static_cast<int>(i);
        if (children[i] == topLevelOf(display, lower)) lowerAt = static_cast<int>(i);
    }
    if (children != nullptr) XFree(children);
    return upperAt > lowerAt && lowerAt >= 0;
}

bool hasKeyboard(Display* display, Window window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus != None && focus != PointerRoot && topLevelOf(display, focus) == topLevelOf(display, window);
}

// Whether the screen at the window's centre shows anything but the black of
// the test's cover: the window is in front and has painted itself there.
bool showsItself(Display* display, Window window) {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2,
                              &x, &y, &child) == 0)
        return false;
    XImage* pixel = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (pixel == nullptr) return false;
    const bool painted = (XGetPixel(pixel, 0, 0) & 0xffffffu) != 0;
    XDestroyImage(pixel);
    return painted;
}

// Waits for the display to show `done`, asking it afresh each time.
template <typename Done>
bool waitForDisplay(Display* display, Done&& done, int limitMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XSync(display, False);
    }
    return true;
}

TEST(ProgramWindow, ASecondStartSaysSoOnceAndBringsTheFirstWindowToTheFront) {
    const juce::File folder = scratchFolder("second_start");
    test::RunningProgram first(programArguments(folder));
    const auto window = first.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << first.state();

    // Other work covers the window and has the keyboard.
    Display* display = first.xDisplay();
    const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1920, 1080, 0, 0, 0);
    XMapRaised(display, cover);
    ASSERT_TRUE(waitForDisplay(display, [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, cover, &attributes) != 0 && attributes.map_state == IsViewable;
    }));
    // The program may still be taking the keyboard for its new window.
    ASSERT_TRUE(waitForDisplay(display, [&] {
        XSetInputFocus(display, cover, RevertToParent, CurrentTime);
        XSync(display, False);
        return hasKeyboard(display, cover);
    }));
    ASSERT_TRUE(stacksAbove(display, cover, *window));
    ASSERT_TRUE(waitForDisplay(display, [&] { return !showsItself(display, *window); })) << "not covered";

    // Even with a session of its own, a second start of the same user goes.
    const juce::File said = folder.getChildFile("second_stderr.txt");
    const juce::File otherSession = folder.getChildFile("other.json");
    test::RunningProgram second({"--storage", otherSession.getFullPathName().toStdString(), "--null-audio"},
                                said.getFullPathName().toStdString());
    ASSERT_TRUE(second.exited(kExitMs)) << "the second start still runs";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(said.loadFileAsString(), "Lyrane 8 is already running for this user: its window comes to the front\n");
    EXPECT_FALSE(otherSession.exists()) << "the second start touched no session";

    EXPECT_TRUE(waitForDisplay(display, [&] { return stacksAbove(display, *window, cover); })) << "not raised";
    EXPECT_TRUE(waitForDisplay(display, [&] { return hasKeyboard(display, *window); })) << "no keyboard";
    EXPECT_TRUE(waitForDisplay(display, [&] { return showsItself(display, *window); })) << "never painted in front";
    EXPECT_TRUE(first.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/second_start_front.png")));

    XDestroyWindow(display, cover);
    XSync(display, False);
    ASSERT_TRUE(first.closeAndWaitForExit(*window, kExitMs));
    EXPECT_EQ(first.exitCode(), 0);
}

// Where each window on the display's root was when it was first shown, read
// from the display's own notices of windows made, moved and shown: they come
// in the order it handled them, however late the program or the test runs,
// so a window shown before it was placed is seen where it was shown.
class FirstShownPlaces {
public:
    FirstShownPlaces() : display(test::connectToTestDisplay()) {
        if (display == nullptr) return;
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }
    ~FirstShownPlaces() {
        if (display != nullptr) XCloseDisplay(display);
    }
    FirstShownPlaces(const FirstShownPlaces&) = delete;
    FirstShownPlaces& operator=(const FirstShownPlaces&) = delete;

    bool listening() const { return display != nullptr; }

    std::optional<juce::Rectangle<int>> of(Window window) {
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                const XCreateWindowEvent& e = event.xcreatewindow;
                places[e.window] = {e.x, e.y, e.width, e.height};
            } else if (event.type == ConfigureNotify) {
                const XConfigureEvent& e = event.xconfigure;
                places[e.window] = {e.x, e.y, e.width, e.height};
            } else if (event.type == MapNotify) {
                firstShown.try_emplace(event.xmap.window, places[event.xmap.window]);
            }
        }
        const auto found = firstShown.find(window);
        if (found == firstShown.end()) return std::nullopt;
        return found->second;
    }

private:
    Display* display;
    std::map<Window, juce::Rectangle<int>> places;
    std::map<Window, juce::Rectangle<int>> firstShown;
};

// The window, and the chooser box it opens, show only once they are where
// they stay: a click aimed at one as it first showed lands on it.
TEST(ProgramWindow, ItsWindowAndItsChooserFirstShowWhereTheyStay) {
    const juce::File folder = scratchFolder("first_shown");
    FirstShownPlaces shown;
    ASSERT_TRUE(shown.listening());
    test::RunningProgram program(programArguments(folder));
    Display* display = program.xDisplay();
    const auto expectShownWhereItStays = [&](const char* title) {
        SCOPED_TRACE(title);
        const auto window = program.waitForWindow(title);
        ASSERT_TRUE(window) << program.state();
        // It paints once the program is past making and placing it.
        ASSERT_TRUE(waitForDisplay(
            display, [&] { return showsItself(display, *window); }, kExitMs));
        XWindowAttributes now;
        ASSERT_NE(XGetWindowAttributes(display, *window, &now), 0);
        const auto first = shown.of(*window);
        ASSERT_TRUE(first) << "its showing was not seen";
        EXPECT_EQ(*first, juce::Rectangle<int>(now.x, now.y, now.width, now.height))
            << "first shown at " << first->toString() << ", it stays at " << now.x << " " << now.y;
    };
    expectShownWhereItStays("Lyrane 8 - Untitled");
    const auto page = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForDisplay(
        display, [&] { return hasKeyboard(display, *page); }, kExitMs));
    ASSERT_EQ(std::system("xdotool key ctrl+shift+s"), 0);
    expectShownWhereItStays("Save the project as");
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    ASSERT_TRUE(program.closeAndWaitForExit(*page, kExitMs));
}

// RMS of both channels over [fromMs, toMs) of a WAV file.
double rms(const juce::File& wav, int fromMs, int toMs) {
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(wav.createInputStream().release(), true));
    if (!reader) return -1.0;
    const auto from = static_cast<juce::int64>(reader->sampleRate * fromMs / 1000.0);
    const int frames = static_cast<int>(reader->sampleRate * (toMs - fromMs) / 1000.0);
    if (from + frames > reader->lengthInSamples) return -1.0;
    juce::AudioBuffer<float> buffer(2, frames);
    reader->read(&buffer, 0, frames, from, true, true);
    return std::hypot(buffer.getRMSLevel(0, 0, frames), buffer.getRMSLevel(1, 0, frames));
}

// Where the output first rises above a whisper, in milliseconds from its
// start, by 10 ms windows; -1 when it never does.
int firstSoundMs(const juce::File& wav) {
    constexpr int kWindowMs = 10;
    for (int from = 0;; from += kWindowMs) {
        const double level = rms(wav, from, from + kWindowMs);
        if (level < 0.0) return -1;
        if (level > 1e-3) return from;
    }
}

TEST(ProgramWindow, InjectedMidiNotesSoundOnTheActiveSlot) {
    // At 44100 Hz the device starts with a new engine, which the runtime host
    // must adopt for the note to sound.
    struct Case {
        const char* rate;
        const char* block;
    };
    for (const Case& c : {Case{"48000", "480"}, Case{"44100", "441"}}) {
        SCOPED_TRACE(c.rate);
        const juce::File folder = scratchFolder("midi_run");
        const juce::File wav = folder.getChildFile("out.wav");
        auto arguments = programArguments(folder);
        arguments.insert(arguments.end(),
                         {"--null-audio-wav", wav.getFullPathName().toStdString(), "--null-audio-rate", c.rate,
                          "--null-audio-block", c.block, "--inject-midi", "1500:90 3C 64;3000:80 3C 00"});
        test::RunningProgram program(arguments);
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));

        // The device starts before the window shows, so its output is at
        // least as old as the wait: silence before the note, sound while it
        // is held. A loaded machine may start the note later in the output,
        // so the note is found where it begins.
        const double before = rms(wav, 0, 1000);
        EXPECT_GE(before, 0.0) << "no readable WAV";
        EXPECT_LT(before, 1e-4);
        const int onset = firstSoundMs(wav);
        ASSERT_GE(onset, 1000) << "no note after the first second";
        EXPECT_GT(rms(wav, onset + 300, onset + 1300), 0.01);
    }
}

}  // namespace
}  // namespace lr8::app
