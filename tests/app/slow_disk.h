#pragma once

// The real program on a slow disk, for the window tests that play it there:
// the preloaded library that slows the disk (slow_disk_preload.c), the
// fixture that starts the program on it under a window manager, and what the
// tests look at. Header-only. It ends with X's headers (its fixture names X
// windows), whose macros would spoil the project's names after it: a test
// includes it last, and compiles on its own, not batched with other files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/wav_tape.h"
#include "app/quit_deadline.h"
#include "app/program_output.h"
#include "app/window/page_spots.h"
#include "gui/project/project_files.h"
#include "session/runtime/session_saver.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include <X11/Xlib.h>
#include "app/running_program.h"
#include "app/window/desktop_windows.h"
#include "app/window/window_manager.h"

namespace lr8::app {

using Clock = std::chrono::steady_clock;
using test::waitFor;
using test::xdotool;

// Each wait for a window ends as soon as it shows; a busy machine has taken
// more than 20 s to open one.
inline constexpr int kShownMs = 60000;
// A quit that does not end in a minute never will; the bound is checked apart.
inline constexpr int kEndedMs = 60000;
// The quit's bound, and the time past it a quit may take to be over: its
// process ends after the bound, which on two loaded cores took 0.6 to 1.3 s
// (a quit that waited for its writes instead would end at the disk's pace).
inline constexpr auto kQuitEnds = quit_budget::kBound + std::chrono::seconds(2);
// A click the page takes at once shows in a frame or two, on a loaded
// machine well within this; one that waits for a flush to end shows seconds
// later.
inline constexpr auto kClickShows = std::chrono::seconds(3);
// Past this a click is not waited for longer: the next one comes.
inline constexpr auto kClickGivenUp = std::chrono::seconds(8);
inline constexpr int kClicks = 16;
// A write the disk has not answered is said within this of the change.
inline constexpr auto kUnansweredSaid = std::chrono::seconds(10);
// A box closed by its answer is gone from the screen within a frame or two;
// a loaded machine may take a few more. (The question used to stay 4 to 8 s.)
inline constexpr auto kQuestionGone = std::chrono::milliseconds(1500);
inline constexpr auto kClickEvery = std::chrono::seconds(1);
// The musician closes the window this long after the last click.
inline constexpr auto kCloseAfter = std::chrono::seconds(3);
// The disk is at rest once nothing on it changed for an autosave period and
// a second: no write waits or runs.
inline constexpr auto kRestFor = std::chrono::milliseconds(gui::ProjectFiles::kAutosavePeriodMs + 1000);
inline constexpr int kRestWithinMs = 120000;
// A box's buttons sit in a row whose bottom is at 95 % of its height.
inline constexpr double kButtonRowBottom = 0.95;
inline constexpr int kButtonHalfHeight = 14;
inline const juce::String kMainTitle = "Lyrane 8 - Untitled";
inline const juce::String kQuestion = "Your work could not be kept";
// Its title where a copy holds the work though another file was not written.
inline const juce::String kQuestionKeptElsewhere = "Your work is kept, but not every file was written";
inline const juce::String kNotKept = "Your work is not being kept";

// The boxes a start may show, each answered by its one button.
inline const juce::String kStartBoxes[] = {"The newest work was restored", "Newer work was found",
                                           "The stored session was set aside", "Lyrane 8 found work from its last run"};
inline const juce::String kSaveAsChooser = "Save the project as";
inline constexpr int kChooserShownMs = 20000;
// The chooser's field for the file's name, as a share of its height from its top.
inline constexpr double kFileNameFieldAt = 0.87;
// Of a question's three buttons, the first's middle is this far left of the box's.
inline constexpr int kButtonApart = 100;

inline double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline juce::String titleOf(const juce::String& project, bool changed) {
    return "Lyrane 8 - " + project + (changed ? " *" : "");
}

// The active slot a project file (or the recovery copy) holds, or -1.
inline int projectActiveSlot(const juce::File& project) {
    return juce::JSON::parse(project).getProperty("editor", {}).getProperty("activeSlot", -1);
}

inline bool samePixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

inline juce::StringArray linesOf(const juce::File& file) {
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

inline bool hasLineStarting(const juce::File& file, const juce::String& start, const juce::String& holding = {}) {
    const juce::StringArray lines = linesOf(file);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const juce::String& line) { return line.startsWith(start) && line.contains(holding); });
}

// What the disk does: how long each flush and rename takes, and whether a
// rename is refused.
struct Disk {
    int flushMs = 0;
    bool refusesRenames = false;
};

struct OnASlowDisk : ::testing::Test {
    // Starts the program with its storage file on the disk, under a window
    // manager, with the page's window shown (as `title`) and still; `again`
    // starts it on what the last run left.
    // `orTitled`: other titles the window may show instead, where what the
    // disk was left holding decides between them.
    void start(const std::string& name, Disk disk, const juce::String& title = kMainTitle, bool again = false,
               const std::vector<juce::String>& orTitled = {}) {
        const juce::File made = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("slow_disk_" + name);
        if (!again) made.deleteRecursively();
        ASSERT_TRUE(made.getChildFile("disk").createDirectory());
        if (!slowOnly.empty()) {
            ASSERT_TRUE(made.getChildFile("disk").getChildFile(slowOnly).createDirectory());
        }
        // The slow disk knows its folder by its real path.
        folder = juce::File(std::filesystem::canonical(made.getFullPathName().toStdString()).string());
        const juce::File diskFolder = folder.getChildFile("disk");
        storage = diskFolder.getChildFile("s.json");
        said = folder.getChildFile("stderr.txt");
        environment = {{"XDG_RUNTIME_DIR", folder.getChildFile("runtime").getFullPathName().toStdString()},
                       {"HOME", folder.getChildFile("home").getFullPathName().toStdString()},
                       {"LD_PRELOAD", std::string(LR8_SLOW_DISK)},
                       {"LR8_SLOW_DISK_FOLDER", diskFolder.getChildFile(slowOnly).getFullPathName().toStdString()},
                       {"LR8_SLOW_DISK_MS", std::to_string(disk.flushMs)},
                       {"LR8_SLOW_DISK_REFUSE_RENAMES", disk.refusesRenames ? "1" : "0"},
                       {"LR8_SLOW_DISK_LOG", folder.getChildFile("slow_steps.txt").getFullPathName().toStdString()},
                       {"LR8_SLOW_DISK_MS_FILE", diskMsFile().getFullPathName().toStdString()}};
        diskTakes(disk.flushMs);
        ASSERT_TRUE(folder.getChildFile("runtime").createDirectory());
        // The user's documents, where the choosers start, are on the disk too.
        const juce::File userDirs = folder.getChildFile("home/.config/user-dirs.dirs");
        ASSERT_TRUE(userDirs.getParentDirectory().createDirectory());
        ASSERT_TRUE(userDirs.replaceWithText("XDG_DOCUMENTS_DIR=\"" + diskFolder.getFullPathName() + "\"\n"));
        program = startAnother(said);
        ASSERT_TRUE(program->started());
        std::vector<std::string> titles{title.toStdString()};
        for (const juce::String& other : orTitled) titles.push_back(other.toStdString());
        const auto window = program->waitForWindow(titles, kShownMs);
        ASSERT_TRUE(window) << program->state() << ": " << said.loadFileAsString();
        page = *window;
        windows = std::make_unique<test::ManagedWindows>(program->xDisplay());
        ASSERT_TRUE(windows->staysPut(page, kShownMs)) << "the window never stayed put";
        manager = std::make_unique<test::WindowManager>(folder);
        ASSERT_TRUE(manager->managing()) << "the window manager did not start";
        ASSERT_TRUE(waitFor([this] { return windows->frameOf(page) != page; }, kShownMs))
            << "the window manager never framed the window";
        ASSERT_TRUE(windows->staysPut(page, kShownMs)) << "the framed window never stayed put";
    }

    // From now on every flush and rename on the disk takes `ms` (the program
    // need not start again).
    void diskTakes(int ms) const { ASSERT_TRUE(diskMsFile().replaceWithText(juce::String(ms))); }
    juce::File diskMsFile() const { return folder.getChildFile("disk_ms.txt"); }

    // A start of the program on the same storage file and disk.
    std::unique_ptr<test::RunningProgram> startAnother(const juce::File& standardError) const {
        std::vector<std::string> arguments{"--storage", storage.getFullPathName().toStdString(), "--null-audio"};
        arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
        return std::make_unique<test::RunningProgram>(arguments, standardError.getFullPathName().toStdString(),
                                                      environment);
    }

    void TearDown() override {
        program.reset();
        manager.reset();
    }

    // The program, its window manager and its windows gone, for a start again.
    void ended() {
        windows.reset();
        program.reset();
        manager.reset();
    }

    juce::Point<int> onScreen(juce::Point<int> inPage) const { return windows->bounds(page).getPosition() + inPage; }

    // Clicks slot `slot`'s pill and moves the pointer off it at once (no tip
    // comes up over the pills); the time until the pills show the change,
    // or kClickGivenUp when they did not.
    // How long a click on a slot pill took to show, or until `orElse` held.
    Clock::duration clickPill(int slot, const std::function<bool()>& orElse = {}) const {
        juce::Rectangle<int> pills = spots.slotPills[0];
        for (const juce::Rectangle<int>& pill : spots.slotPills) pills = pills.getUnion(pill);
        const juce::Rectangle<int> area = pills + onScreen({});
        const juce::Image before = windows->grab(area);
        const juce::Point<int> at = onScreen(spots.slotPills[static_cast<std::size_t>(slot)].getCentre());
        const juce::Point<int> off = onScreen(spots.plain);
        const auto clicked = Clock::now();
        xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1 mousemove " +
                std::to_string(off.x) + " " + std::to_string(off.y));
        if (!waitFor([&] { return (orElse && orElse()) || !samePixels(windows->grab(area), before); },
                     static_cast<int>(std::chrono::milliseconds(kClickGivenUp).count())))
            return kClickGivenUp;
        return Clock::now() - clicked;
    }

    // No file on the disk changed for kRestFor: the program's writes at its
    // start are over. `meanwhile` runs at each look at the disk.
    bool diskAtRest(const std::function<void()>& meanwhile = {}) const {
        const auto listing = [this] {
            juce::String seen;
            for (const juce::File& f : folder.getChildFile("disk").findChildFiles(
                     juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true))
                seen << f.getFullPathName() << " " << f.getSize() << " " << f.getLastModificationTime().toMilliseconds()
                     << "\n";
            return seen;
        };
        juce::String last = listing();
        auto since = Clock::now();
        return waitFor(
            [&] {
                if (meanwhile) meanwhile();
                const juce::String now = listing();
                if (now != last || !storage.existsAsFile()) {
                    last = now;
                    since = Clock::now();
                }
                return Clock::now() - since >= kRestFor;
            },
            kRestWithinMs);
    }

    // The title of the quit's question shown now, whichever copy holds the
    // work; empty while none is shown.
    juce::String shownQuestion() const {
        for (const juce::String& title : {kQuestion, kQuestionKeptElsewhere})
            if (windows->titled(title)) return title;
        return {};
    }

    // Clicks the middle button of the box with this title (of one, its only
    // button; of three, the second).
    bool clickMiddleButton(const juce::String& title) const {
        const auto shown = windows->titled(title);
        // A box is found once it is mapped; the window manager may place it
        // after that, and a click at once can land where it was.
        if (!shown || !windows->staysPut(*shown, kShownMs)) return false;
        const juce::Rectangle<int> box = windows->bounds(*shown);
        const int row = box.getY() + static_cast<int>(box.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        return xdotool("mousemove " + std::to_string(box.getCentreX()) + " " + std::to_string(row) + " click 1");
    }

    // Answers every box the start shows; a box comes with the page or
    // within a frame or two of it.
    void answerStartBoxes() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (const juce::String& title : kStartBoxes) {
            if (!windows->titled(title)) continue;
            ASSERT_TRUE(clickMiddleButton(title)) << title;
            ASSERT_TRUE(waitFor([&] { return !windows->titled(title).has_value(); }, kShownMs)) << title;
        }
    }

    // The page takes the keys, as after a click into it.
    void focusThePage() const {
        const juce::Point<int> plain = onScreen(spots.plain);
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(plain.x) + " " + std::to_string(plain.y) + " click 1"));
    }

    // Waits for the chooser with this title, types `fileName` into its field
    // over the name it suggests and takes it with Return, until it is gone.
    // A screenshot shows what stood in the way when it could not.
    bool chooseNamed(const juce::String& chooser, const juce::String& fileName) const {
        const auto shown = [&] { return windows->titled(chooser); };
        if (!waitFor([&] { return shown().has_value(); }, kChooserShownMs)) {
            screenshot("no_" + chooser.replaceCharacter(' ', '_'));
            return false;
        }
        // The box takes the keys once shown and focused; a loaded machine
        // gives it the focus late.
        waitFor([&] { return shown() && windows->keyboardFocus() == *shown(); }, kChooserShownMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto box = shown();
        if (!box) return false;
        const juce::Rectangle<int> bounds = windows->bounds(*box);
        const juce::Point<int> field(bounds.getCentreX(),
                                     bounds.getY() + static_cast<int>(bounds.getHeight() * kFileNameFieldAt));
        const bool chosen = xdotool("mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) +
                                    " click 1 key ctrl+a type --delay 30 " + fileName.toStdString()) &&
                            xdotool("key Return") && waitFor([&] { return !shown().has_value(); }, kChooserShownMs);
        if (!chosen) screenshot("stuck_" + chooser.replaceCharacter(' ', '_'));
        return chosen;
    }

    // FILE > Save As... (Ctrl+Shift+S) with `name` typed into the chooser's
    // field and its Save; with `untilTitled`, until the title names it.
    void saveAs(const juce::String& name, bool untilTitled = true) const {
        ASSERT_TRUE(xdotool("key ctrl+shift+s"));
        ASSERT_TRUE(chooseNamed(kSaveAsChooser, name + ".lyrane")) << "Save As " << name;
        if (untilTitled) {
            ASSERT_TRUE(waitFor([&] { return windows->titled(titleOf(name, false)).has_value(); }, kRestWithinMs))
                << "never saved as " << name;
        }
    }

    // Clicks the question's button: 1, 2 or 3 from the left.
    bool answerQuestion(int button) const { return clickButton(shownQuestion(), button); }

    // Clicks a button of the three of the box with this title: 1, 2 or 3 from the left.
    bool clickButton(const juce::String& title, int button) const {
        const auto box = windows->titled(title);
        if (!box) return false;
        const juce::Rectangle<int> bounds = windows->bounds(*box);
        const int row = bounds.getY() + static_cast<int>(bounds.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        const int x = bounds.getCentreX() + (button - 2) * kButtonApart;
        return xdotool("mousemove " + std::to_string(x) + " " + std::to_string(row) + " click 1");
    }

    // The window closed as a musician closes it: Alt+F4 to the window manager.
    void closeWithKeys() const { xdotool("key alt+F4"); }

    // How long after `from` the program ended.
    Clock::duration endedAfter(Clock::time_point from) {
        waitFor([this] { return program->exited(0); }, kEndedMs);
        return Clock::now() - from;
    }

    // Lock files and pipes of the one-copy rule left anywhere in the folder
    // (the runtime folder, the application-data folder, beside the storage file).
    juce::StringArray locksLeft() const {
        juce::StringArray left;
        for (const juce::File& f : folder.findChildFiles(juce::File::findFiles, true, "*"))
            if (f.getFileName().endsWith(".lock") || f.getFileName().endsWith("-to-front.pipe"))
                left.add(f.getFullPathName());
        return left;
    }

    // The slow steps (flushes and renames) the disk took so far in the
    // recovery folder.
    juce::StringArray recoverySteps() const {
        juce::StringArray steps;
        for (const juce::String& step : linesOf(folder.getChildFile("slow_steps.txt")))
            if (step.contains("/s.recovery/")) steps.add(step);
        return steps;
    }

    // The active slot the storage file's session holds, or -1.
    int storedActiveSlot() const { return activeSlotStoredIn(storage); }

    // The active slot the session in a copy of the storage file (the file,
    // or its temporary) holds; -1 where it is not whole.
    static int activeSlotStoredIn(const juce::File& copy) {
        const juce::var stored = juce::JSON::parse(copy);
        const juce::var session = juce::JSON::parse(stored.getProperty("v3-bench:lyrane8.session", {}).toString());
        return session.getProperty("activeSlot", -1);
    }

    // The tempo the storage file's session holds, or -1.
    double storedTempo() const {
        const juce::var stored = juce::JSON::parse(storage);
        const juce::var session = juce::JSON::parse(stored.getProperty("v3-bench:lyrane8.session", {}).toString());
        return session.getProperty("bpm", -1);
    }

    // Two wheel steps on the tempo knob, up or down: the tempo changes.
    void turnTheTempo(bool up = true) const {
        const juce::Point<int> knob = onScreen(spots.tempoKnob);
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(knob.x) + " " + std::to_string(knob.y) +
                            " click --repeat 2 --delay 150 " + (up ? "4" : "5")));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the page takes them within a frame or two
    }

    // The active slot the recovery copy holds, or -1.
    int recoveredActiveSlot() const { return projectActiveSlot(folder.getChildFile("disk/s.recovery/current.lyrane")); }

    // The project file `name` (without extension) on the disk.
    juce::File projectFile(const juce::String& name) const {
        return folder.getChildFile("disk").getChildFile(name + ".lyrane");
    }

    // The tempo a project file (or the recovery copy) holds; -1 without one.
    static double tempoIn(const juce::File& project) {
        return juce::JSON::parse(project).getProperty("music", {}).getProperty("tempo", -1);
    }

    // The active slot a project file on the disk holds, or -1.
    int savedActiveSlot(const juce::String& name) const {
        const juce::var saved = juce::JSON::parse(folder.getChildFile("disk").getChildFile(name));
        return saved.getProperty("editor", {}).getProperty("activeSlot", -1);
    }

    // Whether the start, on standard error, names the whole temporary of a
    // save of `target` it put in place, there being no file: said once its
    // box opens, after the window shows.
    bool saysUnfinishedSavePutInPlace(const juce::File& target) const {
        const juce::String words = "An unfinished save of " + target.getFullPathName() + " was found in " +
                                   target.getFullPathName() + ".tmp; " + target.getFullPathName() +
                                   " was not there, and it is that file now.";
        return waitFor([&] { return hasLineStarting(said, "", words); }, kShownMs);
    }

    // Whether the quit's last lines name `what` (a place and its path, or
    // its start) as not written, in the words the exit status says: "with
    // the work kept, but" at status 0, where a copy the next start takes
    // holds the work, "without keeping the work:" at status 1. `ended` is
    // "Lyrane 8 ended", or "Lyrane 8 ended on SIGTERM". On a loaded machine
    // the quit's last guard may end the process at the bound first: then its
    // own lines, at status 1, name each write under way.
    bool saysNotWrittenAtTheEnd(const juce::String& ended, const juce::String& what) const {
        const bool kept = program->exitCode() == 0;
        if (hasLineStarting(said, ended + (kept ? " with the work kept, but" : " without keeping the work:") +
                                      " could not write " + what))
            return true;
        return !kept && said.loadFileAsString().contains(quit_deadline::kEndedLine) &&
               hasLineStarting(said, juce::String(quit_deadline::kNotKnownWritten) + what);
    }

    void screenshot(const juce::String& name) const {
        program->screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_" + name + ".png"));
    }

    test::PageSpots spots = test::pageSpots();
    // Of the program's folder, only this one (made before the start) is slow; empty: all of it.
    std::string slowOnly;
    juce::File folder, storage, said;
    std::vector<test::RunningProgram::Variable> environment;
    std::vector<std::string> moreArguments;  // the program's, after the storage file
    std::unique_ptr<test::RunningProgram> program;
    std::unique_ptr<test::WindowManager> manager;
    std::unique_ptr<test::ManagedWindows> windows;
    Window page = 0;
};

}  // namespace lr8::app
