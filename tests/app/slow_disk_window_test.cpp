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
#include "app/program_output.h"
#include "app/window/page_spots.h"
#include "gui/project/project_files.h"
#include "session/runtime/session_saver.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"
#include "app/window/window_manager.h"
// It calls the X library itself: compiled on its own, not batched with the
// other window tests.
#include <X11/Xlib.h>

// The real program on a disk that is slow but answers (every flush and rename
// in the storage file's folder takes seconds), or that refuses every rename,
// under a window manager, played as a musician would: the page answers its
// clicks whatever the disk does; a close is handled at once and, within the
// quit's bound, either keeps the work (status 0) or asks; a signal's quit
// says what it could not keep (status 1); and no lock file is left after any
// end. Every file of the program but its lock files and standard error is on
// that disk.

namespace lr8::app {
namespace {

using Clock = std::chrono::steady_clock;
using test::waitFor;
using test::xdotool;

// Each wait for a window ends as soon as it shows; a busy machine has taken
// more than 20 s to open one.
constexpr int kShownMs = 60000;
// A quit that does not end in a minute never will; the bound is checked apart.
constexpr int kEndedMs = 60000;
// The quit's bound, and the half second past it a quit may take to be over.
constexpr auto kQuitEnds = quit_budget::kBound + std::chrono::milliseconds(500);
// A click the page takes at once shows in a frame or two, on a loaded
// machine well within this; one that waits for a flush to end shows seconds
// later.
constexpr auto kClickShows = std::chrono::seconds(3);
// Past this a click is not waited for longer: the next one comes.
constexpr auto kClickGivenUp = std::chrono::seconds(8);
constexpr int kClicks = 16;
// A write the disk has not answered is said within this of the change.
constexpr auto kUnansweredSaid = std::chrono::seconds(10);
// A box closed by its answer is gone from the screen within a frame or two;
// a loaded machine may take a few more. (The question used to stay 4 to 8 s.)
constexpr auto kQuestionGone = std::chrono::milliseconds(1500);
constexpr auto kClickEvery = std::chrono::seconds(1);
// The musician closes the window this long after the last click.
constexpr auto kCloseAfter = std::chrono::seconds(3);
// The disk is at rest once nothing on it changed for an autosave period and
// a second: no write waits or runs.
constexpr auto kRestFor = std::chrono::milliseconds(gui::ProjectFiles::kAutosavePeriodMs + 1000);
constexpr int kRestWithinMs = 120000;
// A box's buttons sit in a row whose bottom is at 95 % of its height.
constexpr double kButtonRowBottom = 0.95;
constexpr int kButtonHalfHeight = 14;
const juce::String kMainTitle = "Lyrane 8 - Untitled";
const juce::String kQuestion = "Your work could not be kept";
const juce::String kNotKept = "Your work is not being kept";

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool samePixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

juce::StringArray linesOf(const juce::File& file) {
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

bool hasLineStarting(const juce::File& file, const juce::String& start, const juce::String& holding = {}) {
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
    void start(const std::string& name, Disk disk, const juce::String& title = kMainTitle, bool again = false) {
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
                       {"LR8_SLOW_DISK_LOG", folder.getChildFile("slow_steps.txt").getFullPathName().toStdString()}};
        ASSERT_TRUE(folder.getChildFile("runtime").createDirectory());
        // The user's documents, where the choosers start, are on the disk too.
        const juce::File userDirs = folder.getChildFile("home/.config/user-dirs.dirs");
        ASSERT_TRUE(userDirs.getParentDirectory().createDirectory());
        ASSERT_TRUE(userDirs.replaceWithText("XDG_DOCUMENTS_DIR=\"" + diskFolder.getFullPathName() + "\"\n"));
        program = startAnother(said);
        ASSERT_TRUE(program->started());
        const auto window = program->waitForWindow(title.toStdString(), kShownMs);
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
    // start are over.
    bool diskAtRest() const {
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
                const juce::String now = listing();
                if (now != last || !storage.existsAsFile()) {
                    last = now;
                    since = Clock::now();
                }
                return Clock::now() - since >= kRestFor;
            },
            kRestWithinMs);
    }

    // Clicks the middle button of the box with this title (of one, its only
    // button; of three, the second).
    bool clickMiddleButton(const juce::String& title) const {
        const auto shown = windows->titled(title);
        if (!shown) return false;
        const juce::Rectangle<int> box = windows->bounds(*shown);
        const int row = box.getY() + static_cast<int>(box.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        return xdotool("mousemove " + std::to_string(box.getCentreX()) + " " + std::to_string(row) + " click 1");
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
    int storedActiveSlot() const {
        const juce::var stored = juce::JSON::parse(storage);
        const juce::var session = juce::JSON::parse(stored.getProperty("v3-bench:lyrane8.session", {}).toString());
        return session.getProperty("activeSlot", -1);
    }

    // The active slot the recovery copy holds, or -1.
    int recoveredActiveSlot() const {
        const juce::var copy = juce::JSON::parse(folder.getChildFile("disk/s.recovery/current.lyrane"));
        return copy.getProperty("editor", {}).getProperty("activeSlot", -1);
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

// The slot pills clicked in turn once a second while every flush takes 6 s:
// each click shows at once (the page used to freeze from the first autosave
// on, until its write ended). A signal's quit on that disk then ends within
// the bound, says what it could not keep and ends with status 1.
TEST_F(OnASlowDisk, ClicksShowAtOnceAndASignalsQuitSaysWhatItCouldNotKeep) {
    start("clicks", {6000, false});
    Clock::duration slowest{};
    int late = 0, withinAFrame = 0;
    const auto began = Clock::now();
    for (int click = 0; click < kClicks; ++click) {
        std::this_thread::sleep_until(began + click * kClickEvery);
        const Clock::duration took = clickPill((click + 1) % 4);
        slowest = std::max(slowest, took);
        late += took >= kClickShows;
        withinAFrame += took < std::chrono::milliseconds(600);
    }
    std::printf(
        "%d clicks on a disk taking 6 s a flush and a rename: %d showed within 0.6 s, the slowest after %.2f s\n",
        kClicks, withinAFrame, secondsOf(slowest));
    EXPECT_EQ(late, 0) << "clicks shown " << secondsOf(kClickShows) << " s or more late; the slowest after "
                       << secondsOf(slowest) << " s";

    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration ended = endedAfter(signalled);
    std::printf("SIGTERM on that disk: ended after %.1f s, %s\n", secondsOf(ended), program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 1) << program->state();
    EXPECT_TRUE(
        hasLineStarting(said, "Lyrane 8 ended on SIGTERM without keeping the work: could not write ", "did not finish"))
        << said.loadFileAsString();
    EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
}

// A click, and 3 s later the window closed, on a disk that takes 2 s a flush
// and a rename: both files are written within the bound, the program ends
// with status 0 and both hold the click.
TEST_F(OnASlowDisk, AClosedWindowKeepsTheWorkWithinTheBoundOnADiskThatFinishesInIt) {
    start("close_kept", {2000, false});
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(kCloseAfter);
    const auto closed = Clock::now();
    closeWithKeys();
    const Clock::duration ended = endedAfter(closed);
    std::printf("closed on a disk taking 2 s a flush and a rename: ended after %.1f s, %s\n", secondsOf(ended),
                program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2) << "the storage file lost the click";
    EXPECT_EQ(recoveredActiveSlot(), 2) << "the recovery copy lost the click";
    EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
}

// A click and at once the close, on a disk that takes 2 s a flush and a
// rename: the recovery copy's write of the click is one file, a flush and a
// rename (it was two files, twice that, with the storage file's beside it
// near the quit's bound), so both files hold the click well within the bound: the program ends with status 0 without
// asking, and no temporary file is left on the disk.
TEST_F(OnASlowDisk, AClickClosedAtOnceIsKeptWithoutAskingOnADiskThatTakesTwoSeconds) {
    start("close_at_once", {2000, false});
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    const int stepsBefore = recoverySteps().size();
    ASSERT_LT(clickPill(2), kClickShows);
    const auto closed = Clock::now();
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return windows->titled(kQuestion).has_value() || program->exited(0); }, kEndedMs))
        << "neither asked nor ended: " << program->state();
    const Clock::duration ended = Clock::now() - closed;
    juce::StringArray steps = recoverySteps();
    steps.removeRange(0, stepsBefore);
    EXPECT_EQ(steps.size(), 2) << "the click's recovery write took these slow steps:\n" << steps.joinIntoString("\n");
    std::printf("a click closed at once on a disk taking 2 s a flush and a rename: %s after %.1f s\n",
                program->exited(0) ? program->state().c_str() : "asked", secondsOf(ended));
    if (!program->exited(0)) screenshot("close_at_once_asked");
    ASSERT_TRUE(program->exited(0)) << "asked: " << said.loadFileAsString();
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2) << "the storage file lost the click";
    EXPECT_EQ(recoveredActiveSlot(), 2) << "the recovery copy lost the click";
    const juce::Array<juce::File> temporaries =
        folder.getChildFile("disk").findChildFiles(juce::File::findFilesAndDirectories, true, "*.tmp");
    EXPECT_TRUE(temporaries.isEmpty()) << "left: " << temporaries.getFirst().getFullPathName();
}

// The same on a disk that takes 6 s a flush and a rename, where neither file
// can be written within the bound: the window asks within it; quitting
// anyway closes the question at once and ends the program within the bound
// begun again at the answer, with status 1 and a line saying so, the page
// answering meanwhile (the shut-down waited for the writes with the message
// loop stopped).
// A start made 1.5 s after the close waits for that quit and then opens its
// own window (it said the first comes to the front and ended, and no window
// remained).
TEST_F(OnASlowDisk, AClosedWindowAsksWithinTheBoundAndAStartMeanwhileWaitsForTheQuit) {
    start("close_asks", {6000, false});
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(kCloseAfter);
    const auto closed = Clock::now();
    closeWithKeys();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const juce::File secondSaid = folder.getChildFile("second-stderr.txt");
    const std::unique_ptr<test::RunningProgram> second = startAnother(secondSaid);
    ASSERT_TRUE(waitFor([&] { return windows->titled(kQuestion).has_value() || program->exited(0); }, kEndedMs))
        << "neither asked nor ended: " << program->state();
    const Clock::duration asked = Clock::now() - closed;
    std::printf("closed on a disk taking 6 s a flush and a rename: %s after %.1f s\n",
                program->exited(0) ? program->state().c_str() : "asked", secondsOf(asked));
    ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
    EXPECT_LT(asked, kQuitEnds);
    EXPECT_FALSE(second->exited(0)) << "the start meanwhile ended: " << secondSaid.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    screenshot("question");

    const auto answered = Clock::now();
    ASSERT_TRUE(clickMiddleButton(kQuestion)) << "Quit Anyway";
    ASSERT_TRUE(waitFor([&] { return !windows->titled(kQuestion).has_value(); }, kEndedMs)) << "the question stays";
    const Clock::duration gone = Clock::now() - answered;
    // While the quit waits for the writes under way, the page answers; a
    // quit that finds them stuck already (they ran past the bound before the
    // question) ends at once, which counts as answering.
    const Clock::duration clickWhileQuitting = clickPill(3, [this] { return program->exited(0); });
    screenshot("quit_anyway");
    const Clock::duration ended = endedAfter(answered);
    std::printf("a click while the quit waits for the disk shows (or the program has ended) after %.2f s\n",
                secondsOf(clickWhileQuitting));
    EXPECT_LT(clickWhileQuitting, kClickShows) << "the page did not answer during the quit";
    std::printf("Quit Anyway: the question gone after %.2f s, ended after %.1f s, %s\n", secondsOf(gone),
                secondsOf(ended), program->state().c_str());
    EXPECT_LT(gone, kQuestionGone) << "the question stayed up after the answer";
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 1) << program->state();
    EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended without keeping the work: could not write "))
        << said.loadFileAsString();

    EXPECT_TRUE(waitFor(
        [&] { return windows->titled(kMainTitle).has_value() || windows->titled(kMainTitle + " *").has_value(); },
        kShownMs))
        << "no window remains: the start meanwhile " << second->state() << ": " << secondSaid.loadFileAsString();
    EXPECT_FALSE(second->exited(0)) << second->state() << ": " << secondSaid.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let it paint
    screenshot("second_start");
}

// A disk that does not answer (30 s a flush and a rename): a change is said
// within 10 s in the title and on the page (the screenshot shows its line),
// where the title kept no "*" and the page said nothing for over a minute.
TEST_F(OnASlowDisk, ADiskThatDoesNotAnswerIsSaidWhileTheMusicianPlays) {
    start("unanswered", {30000, false});
    ASSERT_LT(clickPill(2), kClickShows);
    const auto clicked = Clock::now();
    const bool titled = waitFor([&] { return windows->titled(kMainTitle + " *").has_value(); }, kEndedMs);
    const Clock::duration took = Clock::now() - clicked;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    screenshot("unanswered");
    std::printf("a change on a disk taking 30 s a flush: the title says so after %.1f s\n", secondsOf(took));
    ASSERT_TRUE(titled) << "the title never says the work is not in its file";
    EXPECT_LT(took, kUnansweredSaid);
}

// Every rename refused, as for a file that may not be replaced: a signal's
// quit says it could not keep the work, and the status says so too.
TEST_F(OnASlowDisk, ASignalsQuitOnADiskThatRefusesRenamesEndsWithStatusOne) {
    start("renames_refused", {0, true});
    // The first failed save says so in a box, which the musician closes.
    ASSERT_TRUE(waitFor([this] { return windows->titled(kNotKept).has_value(); }, kShownMs)) << "no box";
    screenshot("not_kept");
    ASSERT_TRUE(clickMiddleButton(kNotKept)) << "OK";
    ASSERT_TRUE(waitFor([this] { return !windows->titled(kNotKept).has_value(); }, kShownMs)) << "the box stays";
    ASSERT_LT(clickPill(2), kClickShows);
    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration ended = endedAfter(signalled);
    std::printf("SIGTERM with renames refused: ended after %.1f s, %s\n", secondsOf(ended), program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 1) << program->state();
    EXPECT_TRUE(
        hasLineStarting(said, "Lyrane 8 ended on SIGTERM without keeping the work: could not write the storage file " +
                                  storage.getFullPathName() + " (Permission denied)"))
        << said.loadFileAsString();
    EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
}

// The null output's tape on a disk that does not answer for two minutes,
// the storage file elsewhere: a signal's quit ends within the quit's bound
// and the tape's, and says on standard error what the tape could not finish
// (the program used to wait for the disk, however long it took).
TEST(NullOutputTape, OnADiskThatDoesNotAnswerTheEndWaitsWithinItsBoundAndSaysSo) {
    const juce::File made = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("slow_disk_tape");
    made.deleteRecursively();
    ASSERT_TRUE(made.getChildFile("disk").createDirectory());
    ASSERT_TRUE(made.getChildFile("runtime").createDirectory());
    const juce::File folder(std::filesystem::canonical(made.getFullPathName().toStdString()).string());
    const juce::File disk = folder.getChildFile("disk");
    const juce::File wav = disk.getChildFile("out.wav");
    const juce::File said = folder.getChildFile("stderr.txt");
    const std::vector<test::RunningProgram::Variable> environment{
        {"XDG_RUNTIME_DIR", folder.getChildFile("runtime").getFullPathName().toStdString()},
        {"HOME", folder.getChildFile("home").getFullPathName().toStdString()},
        {"LD_PRELOAD", std::string(LR8_SLOW_DISK)},
        {"LR8_SLOW_DISK_FOLDER", disk.getFullPathName().toStdString()},
        {"LR8_SLOW_DISK_MS", "120000"},
        {"LR8_SLOW_DISK_WRITES", "1"}};
    test::RunningProgram program({"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(),
                                  "--null-audio-wav", wav.getFullPathName().toStdString()},
                                 said.getFullPathName().toStdString(), environment);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForWindow(kMainTitle.toStdString(), kShownMs))
        << program.state() << ": " << said.loadFileAsString();
    // The tape has its file, and its writer waits on the disk.
    ASSERT_TRUE(waitFor([&] { return wav.existsAsFile(); }, kShownMs)) << "the tape never made its file";

    const auto signalled = Clock::now();
    program.signal(SIGTERM);
    ASSERT_TRUE(program.exited(kEndedMs)) << "still waiting for the disk: " << said.loadFileAsString();
    const Clock::duration ended = Clock::now() - signalled;
    std::printf("SIGTERM with the tape on a disk that does not answer: ended after %.1f s, %s\n", secondsOf(ended),
                program.state().c_str());
    EXPECT_LT(ended, kQuitEnds + WavTape::kEndWait);
    EXPECT_TRUE(hasLineStarting(said, "null audio: the disk did not finish " + wav.getFullPathName() + " within 2 s"))
        << said.loadFileAsString();
}

// A recovery write fails once (a folder where its temporary goes), the disk
// mends and the click is taken back, so the copy on the disk holds the work
// again and the next tick has nothing to write: the page says the work is
// kept again, and a signal's quit ends with status 0 and no word of a
// failure.
TEST_F(OnASlowDisk, AFailedRecoveryWriteIsClearedWhenTheCopyOnTheDiskHoldsTheWork) {
    start("recovery_mended", {0, false});
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    ASSERT_LT(clickPill(1), kClickShows);
    ASSERT_TRUE(waitFor([this] { return recoveredActiveSlot() == 1; }, kShownMs)) << "the click was never autosaved";
    const juce::File inTheWay = folder.getChildFile("disk/s.recovery/current.lyrane.tmp");
    ASSERT_TRUE(inTheWay.getChildFile("held").create().wasOk());
    ASSERT_LT(clickPill(2), kClickShows);
    ASSERT_TRUE(waitFor(
        [&] { return hasLineStarting(said, "the work is not kept: could not write the recovery copy"); }, kShownMs))
        << said.loadFileAsString();
    if (waitFor([this] { return windows->titled(kNotKept).has_value(); }, 3000)) {
        screenshot("recovery_not_kept");
        ASSERT_TRUE(clickMiddleButton(kNotKept)) << "OK";
        ASSERT_TRUE(waitFor([this] { return !windows->titled(kNotKept).has_value(); }, kShownMs)) << "the box stays";
    }

    ASSERT_TRUE(inTheWay.deleteRecursively());
    ASSERT_LT(clickPill(1), kClickShows);
    EXPECT_TRUE(waitFor([&] { return hasLineStarting(said, "the work is kept again: the recovery copy"); }, kShownMs))
        << said.loadFileAsString();
    screenshot("recovery_mended");
    program->signal(SIGTERM);
    endedAfter(Clock::now());
    EXPECT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    EXPECT_FALSE(hasLineStarting(said, "Lyrane 8 ended on SIGTERM without keeping the work"))
        << said.loadFileAsString();
    EXPECT_EQ(recoveredActiveSlot(), 1);
    EXPECT_FALSE(inTheWay.exists()) << "a temporary left";
}

// A click, and SIGTERM 0.3 s later, where only the recovery folder is slow
// (6 s a flush and a rename): the storage file keeps the click, the recovery
// copy cannot within the quit's bound (its temporary holds the click, whole).
// The next start shows the click, whichever copy holds it, and says in one
// box which it took; its quit keeps the click. (It used to restore the older
// recovery copy without a word, and its quit wrote that over the click.)
TEST_F(OnASlowDisk, TheNextStartShowsTheNewestWorkEitherCopyKept) {
    slowOnly = "s.recovery";
    start("newest_work", {6000, false});
    const juce::File recovery = folder.getChildFile("disk/s.recovery");
    // A first click both copies keep.
    ASSERT_LT(clickPill(1), kClickShows);
    ASSERT_TRUE(waitFor([&] { return recoveredActiveSlot() == 1; }, kRestWithinMs)) << "never autosaved";
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration ended1 = endedAfter(signalled);
    std::printf("SIGTERM: ended after %.1f s, %s; the storage file holds slot %d, the recovery copy slot %d%s\n",
                secondsOf(ended1), program->state().c_str(), storedActiveSlot(), recoveredActiveSlot(),
                recovery.getChildFile("current.lyrane.tmp").existsAsFile() ? ", beside its temporary" : "");
    ASSERT_EQ(storedActiveSlot(), 2) << "the storage file was to keep the click";
    ASSERT_NE(recoveredActiveSlot(), 2) << "the recovery copy was not to keep it in time";
    ended();

    start("newest_work", {0, false}, "Lyrane 8 - Untitled *", true);
    const juce::String restored = "The newest work was restored";
    const bool told = waitFor([&] { return windows->titled(restored).has_value(); }, kShownMs);
    EXPECT_TRUE(told) << "no box";
    if (told) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
        screenshot("newest_work_box");
        EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 started with the work in ")) << said.loadFileAsString();
        ASSERT_TRUE(clickMiddleButton(restored)) << "OK";
        ASSERT_TRUE(waitFor([&] { return !windows->titled(restored).has_value(); }, kShownMs)) << "the box stays";
    }
    const auto closed = Clock::now();
    closeWithKeys();
    endedAfter(closed);
    EXPECT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2) << "the quit wrote older work over the click";
    EXPECT_EQ(recoveredActiveSlot(), 2);
}

// A musician playing a key every 0.75 s while the file actions write on a
// slow disk: each press must sound at once and a click show at once, where
// the window used to stop until the file was written (and a chooser still
// up over it took the keys).
struct FileActionsOnASlowDisk : OnASlowDisk {
    static constexpr auto kKeyEvery = std::chrono::milliseconds(750);
    static constexpr int kKeysPerAction = 8;
    // A press sounds at once when the quantum that applies it comes within
    // this; a host that stalls threads now and then misses it for a key
    // without any file action, which the control round counts beside.
    static constexpr std::int64_t kSoundsWithinNs = 100'000'000;
    // A key the window kept waiting: a write on the window's thread held
    // them 6 to 12 s. No key may wait this long, however loaded the host.
    static constexpr std::int64_t kKeptWaitingNs = 600'000'000;
    static constexpr int kChooserShownMs = 20000;
    // Of a question's three buttons, the first's middle is this far left of the box's.
    static constexpr int kFirstButtonLeftOfCentre = 100;

    // Presses and releases a key as a musician does, kKeysPerAction times
    // kKeyEvery apart; the press times join `pressed`.
    void playKeys() {
        const auto began = Clock::now();
        for (int i = 0; i < kKeysPerAction; ++i) {
            std::this_thread::sleep_until(began + i * kKeyEvery);
            pressed.push_back(test::nowNanoseconds());
            xdotool("keydown x sleep 0.1 keyup x");
        }
    }

    // Waits for the chooser box with this title and takes the name it
    // suggests with Return.
    bool choose(const juce::String& title) const {
        if (!waitFor([&] { return windows->titled(title).has_value(); }, kChooserShownMs)) {
            screenshot("no_" + title.replaceCharacter(' ', '_'));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box takes the keys once shown
        return xdotool("key Return") && waitFor([&] { return !windows->titled(title).has_value(); }, kChooserShownMs);
    }

    // Opens the File menu from the FILE button and walks it with the keys.
    bool fileMenu(const std::string& keys) const {
        const juce::Point<int> at = onScreen(spots.file);
        if (!xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1")) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return xdotool("key --delay 120 " + keys);
    }

    // Each press from `first` to `end` matched to the first quantum after
    // it that applies a note: how many sounded later than kSoundsWithinNs,
    // how many waited kKeptWaitingNs or more, how many never did, and the latest.
    struct Heard {
        int late = 0;
        int keptWaiting = 0;
        int lost = 0;
        double slowest = 0;
    };
    Heard heard(const juce::File& probe, std::size_t first = 0, std::size_t end = SIZE_MAX) const {
        const std::vector<test::ProbeStamp> stamps = test::probeStage(probe, test::kProbeQuantumStage);
        Heard h;
        std::size_t next = 0;
        for (std::size_t i = 0; i < std::min(end, pressed.size()); ++i) {
            while (next < stamps.size() && stamps[next].nanoseconds < pressed[i]) ++next;
            if (next == stamps.size()) {
                h.lost += i >= first;
                continue;
            }
            const std::int64_t after = stamps[next++].nanoseconds - pressed[i];
            if (i < first) continue;
            h.slowest = std::max(h.slowest, after / 1e9);
            h.late += after > kSoundsWithinNs;
            h.keptWaiting += after >= kKeptWaitingNs;
        }
        return h;
    }

    std::vector<std::int64_t> pressed;
};

// Save As (the chooser's Save), Save, MIDI export and a style saved, each
// on a disk that takes 6 s a flush and a rename, with a key played every
// 0.75 s through each write and a pill clicked after: every press sounds
// within 0.1 s, no click waits 0.6 s, and every file is written in the end,
// one after the other. A signal's quit during the next Save names its file.
TEST_F(FileActionsOnASlowDisk, KeysSoundAndClicksShowWhileTheFileActionsWrite) {
    const juce::File probe = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_file_actions_probe.txt");
    probe.deleteFile();
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("file_actions", {6000, false});
    // The musician clicks into the page first, which gives it the keys.
    const juce::Point<int> plain = onScreen(spots.plain);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(plain.x) + " " + std::to_string(plain.y) + " click 1"));
    const juce::File song = folder.getChildFile("disk/Untitled.lyrane");
    Clock::duration slowestClick{};
    const auto action = [&](const char* name, const std::function<bool()>& begin) {
        const std::size_t before = pressed.size();
        ASSERT_TRUE(begin()) << name;
        playKeys();
        const Clock::duration click = clickPill(static_cast<int>(pressed.size() / kKeysPerAction) % 4);
        slowestClick = std::max(slowestClick, click);
        screenshot(juce::String("file_action_") + name);
        std::printf("%s: %zu keys played, the click showed after %.2f s\n", name, pressed.size() - before,
                    secondsOf(click));
    };
    playKeys();  // the control round: no file action under way
    action("save_as", [&] { return xdotool("key ctrl+s") && choose("Save the project as"); });
    action("save", [&] { return xdotool("key ctrl+s"); });
    // New, Open..., Open Recent, Save, Save As..., Export MIDI...
    action("export", [&] { return fileMenu("Down Down Down Down Down Return") && choose("Export MIDI"); });
    // The Styles submenu; from its first entry up past Show styles folder
    // (and Restore factory style, disabled) to Save current sounds as new style...
    action("style", [&] { return fileMenu("Up Right Up Up Return") && choose("Save style"); });

    // The writes, one at a time, end in their own time.
    const juce::File written[] = {song, folder.getChildFile("disk/Untitled.mid"),
                                  folder.getChildFile("disk/Styles/My style 1.json")};
    for (const juce::File& file : written)
        EXPECT_TRUE(waitFor([&] { return file.existsAsFile(); }, kEndedMs)) << file.getFullPathName();
    screenshot("file_actions_written");
    // A signal's quit while a Save is written ends within the bound and
    // names the file it could not write.
    ASSERT_TRUE(xdotool("key ctrl+s"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration ended = endedAfter(signalled);
    std::printf("SIGTERM during a Save: ended after %.1f s, %s\n", secondsOf(ended), program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_TRUE(hasLineStarting(
        said, "Lyrane 8 ended on SIGTERM without keeping the work: could not write the file " + song.getFullPathName()))
        << said.loadFileAsString();
    const Heard h = heard(probe, kKeysPerAction);
    const Heard calm = heard(probe, 0, kKeysPerAction);
    std::printf(
        "%zu keys on a 6 s disk during the file actions: %d later than 0.1 s (%d of %d without one), "
        "%d lost, the slowest after %.2f s; the slowest click %.2f s\n",
        pressed.size() - kKeysPerAction, h.late, calm.late, kKeysPerAction, h.lost, h.slowest, secondsOf(slowestClick));
    EXPECT_EQ(h.lost + h.keptWaiting, 0) << "keys never heard or kept waiting; the slowest after " << h.slowest << " s";
    // Four times the control's keys: late ones beyond its share are the actions'.
    EXPECT_LE(h.late, 4 * calm.late + 1) << "keys later than 0.1 s";
    EXPECT_LT(slowestClick, std::chrono::milliseconds(600));
}

// A key held while a write fails on a disk that refuses every rename: the
// box that says the work is not kept comes up without taking the keys, so
// the held key stays held, the keys played meanwhile sound, and a click on
// the page is taken, until the musician closes the box.
TEST_F(FileActionsOnASlowDisk, TheNotKeptBoxTakesNoKeyFromAMusicianHoldingOne) {
    const juce::File probe = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_not_kept_probe.txt");
    probe.deleteFile();
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("not_kept_keys", {0, true});
    const bool shownAtStart = windows->titled(kNotKept).has_value();
    const juce::Point<int> plain = onScreen(spots.plain);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(plain.x) + " " + std::to_string(plain.y) + " click 1"));
    ASSERT_TRUE(xdotool("keydown c"));
    // A change while the key is held: the next writes of the work fail.
    clickPill(2);
    ASSERT_TRUE(waitFor([this] { return windows->titled(kNotKept).has_value(); }, kShownMs)) << "no box";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(program->xDisplay(), &focused, &revert);
    screenshot("not_kept_while_held");
    playKeys();
    const Clock::duration click = clickPill(1);
    ASSERT_TRUE(xdotool("keyup c"));
    std::printf("the box up%s: the keys went to %s, %zu keys played, the click showed after %.2f s\n",
                shownAtStart ? " (from the start)" : "", focused == page ? "the page" : "another window",
                pressed.size(), secondsOf(click));
    EXPECT_EQ(focused, page) << "the box took the keys";
    EXPECT_LT(click, std::chrono::milliseconds(600));
    program->signal(SIGTERM);
    endedAfter(Clock::now());
    const Heard h = heard(probe);
    std::printf("%zu keys with the box up: %d later than 0.1 s, %d lost, the slowest after %.2f s\n", pressed.size(),
                h.late, h.lost, h.slowest);
    EXPECT_EQ(h.lost + h.keptWaiting, 0);
}

// A close on a disk that cannot keep the work within the bound asks; the
// answer Save As... and the chooser's Save write the project off the window,
// and the program ends within the bound begun at that Save, naming on
// standard error what it could not write, on a 6 s disk as on one that
// takes 300 s (where it used to wait for the write, or for ever).
TEST_F(FileActionsOnASlowDisk, SaveAsFromTheQuitsQuestionEndsWithinTheBoundWhateverTheDisk) {
    for (const int flushMs : {6000, 300000}) {
        SCOPED_TRACE(flushMs);
        start("quit_save_as_" + std::to_string(flushMs), {flushMs, false});
        ASSERT_LT(clickPill(2), kClickShows);
        std::this_thread::sleep_for(kCloseAfter);
        closeWithKeys();
        ASSERT_TRUE(waitFor([&] { return windows->titled(kQuestion).has_value() || program->exited(0); }, kEndedMs))
            << "neither asked nor ended: " << program->state();
        ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        screenshot("quit_save_as_question");
        // The first of the three buttons, left of the middle one.
        const auto box = windows->titled(kQuestion);
        ASSERT_TRUE(box);
        const juce::Rectangle<int> bounds = windows->bounds(*box);
        const int row = bounds.getY() + static_cast<int>(bounds.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(bounds.getCentreX() - kFirstButtonLeftOfCentre) + " " +
                            std::to_string(row) + " click 1"))
            << "Save As...";
        ASSERT_TRUE(waitFor([&] { return windows->titled("Save the project as").has_value(); }, kChooserShownMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto answered = Clock::now();
        ASSERT_TRUE(xdotool("key Return")) << "the chooser's Save";
        const Clock::duration ended = endedAfter(answered);
        std::printf("Save As... from the question on a %d s disk: ended %.1f s after the chooser's Save, %s\n",
                    flushMs / 1000, secondsOf(ended), program->state().c_str());
        EXPECT_LT(ended, kQuitEnds);
        EXPECT_EQ(program->exitCode(), 1) << program->state();
        EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended without keeping the work: could not write the file " +
                                              folder.getChildFile("disk/Untitled.lyrane").getFullPathName()))
            << said.loadFileAsString();
        EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
        program.reset();
        manager.reset();
    }
}

}  // namespace
}  // namespace lr8::app
