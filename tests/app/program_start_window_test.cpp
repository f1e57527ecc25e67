// The real program started on a machine that is not quite right: no display,
// a runtime folder that cannot hold the one-copy lock, no sound card, a
// storage file that cannot be written or read. Each says so in words, and
// the work is never lost without one.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "app/window/page_spots.h"
#include "running_program.h"
#include "session/runtime/session_saver.h"
#include "window/desktop_windows.h"

namespace lr8::app {
namespace {

constexpr int kStartQuitMs = test::RunningProgram::kExitedMs;

juce::File freshFolder(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(name);
    folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

std::string fullPath(const juce::File& file) { return file.getFullPathName().toStdString(); }

juce::StringArray linesOf(const juce::File& file) {
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

// Waits for a line of standard error that starts with `start`.
bool waitForLine(const juce::File& said, const juce::String& start, int limitMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        for (const juce::String& line : linesOf(said))
            if (line.startsWith(start)) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A display number nothing serves: no socket of it in the X folder.
std::string freeDisplay() {
    for (int n = 5917;; ++n)
        if (!juce::File("/tmp/.X11-unix/X" + juce::String(n)).exists()) return ":" + std::to_string(n);
}

TEST(ProgramStart, WithoutADisplayOneLineSaysWhichAndWhatToDoAndTheStatusIsOne) {
    const juce::File folder = freshFolder("no_display");
    const std::string unserved = freeDisplay();
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::string line;
    };
    std::vector<Case> cases{{"a display nothing serves", unserved,
                             "Lyrane 8 could not open the X display \"" + unserved +
                                 "\": start it from a desktop session, or set DISPLAY to a running display"}};
    if (Display* zero = XOpenDisplay(":0.0"); zero == nullptr) {
        cases.push_back({"DISPLAY not set", std::nullopt,
                         "Lyrane 8 could not open the X display \":0.0\" (DISPLAY is not set): start it from a "
                         "desktop session, or set DISPLAY to a running display"});
    } else {
        XCloseDisplay(zero);  // the framework's fallback is served here: that start would open a window
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::File said = folder.getChildFile("stderr.txt");
        test::RunningProgram program({"--storage", fullPath(folder.getChildFile("s.json")), "--null-audio"},
                                     fullPath(said), {{"DISPLAY", c.display}});
        ASSERT_TRUE(program.exited(kStartQuitMs)) << program.state();
        EXPECT_EQ(program.exitCode(), 1) << program.state();
        EXPECT_EQ(said.loadFileAsString().toStdString(), c.line + "\n");
        EXPECT_FALSE(folder.getChildFile("s.json").exists()) << "nothing of the session was touched";
    }
}

// The runtime folder cannot hold the lock (a folder where the lock file
// goes): the application-data folder does, so a second copy still finds the
// first. When no place can, the storage file's folder included, the program
// runs and says so.
TEST(ProgramStart, TheLockFallsBackToTheApplicationDataAndSaysSoWhenNoFolderCanHoldIt) {
    const juce::File folder = freshFolder("lock_fallback");
    const juce::File runtime = folder.getChildFile("runtime");
    const juce::File home = folder.getChildFile("home");
    const juce::File beside = folder.getChildFile("songs");
    ASSERT_TRUE(runtime.getChildFile("lyrane8.lock").createDirectory());
    const std::vector<test::RunningProgram::Variable> environment{{"XDG_RUNTIME_DIR", fullPath(runtime)},
                                                                  {"HOME", fullPath(home)}};
    const std::vector<std::string> arguments{"--storage", fullPath(beside.getChildFile("s.json")), "--null-audio"};
    {
        test::RunningProgram first(arguments, fullPath(folder.getChildFile("first.txt")), environment);
        const auto window = first.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << first.state();
        EXPECT_TRUE(home.getChildFile(".config/Lyrane8/lyrane8.lock").existsAsFile());

        const juce::File said = folder.getChildFile("second.txt");
        test::RunningProgram second(arguments, fullPath(said), environment);
        ASSERT_TRUE(second.exited(kStartQuitMs)) << "two copies run on one storage file";
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(said.loadFileAsString(),
                  "Lyrane 8 is already running for this user: its window comes to the front\n");
        ASSERT_TRUE(first.closeAndWaitForExit(*window, kStartQuitMs));
    }

    home.getChildFile(".config/Lyrane8").deleteRecursively();
    ASSERT_TRUE(home.getChildFile(".config/Lyrane8/lyrane8.lock").createDirectory());
    const juce::File besideLock = beside.getChildFile(".s.json.lock");  // named for the storage file, hidden
    ASSERT_TRUE(besideLock.createDirectory());
    const juce::File said = folder.getChildFile("alone.txt");
    test::RunningProgram alone(arguments, fullPath(said), environment);
    const auto window = alone.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << alone.state();
    ASSERT_TRUE(waitForLine(said, "Lyrane 8 could not take its one-copy lock"));
    const juce::String line = linesOf(said)[0];
    for (const juce::File& lock :
         {runtime.getChildFile("lyrane8.lock"), home.getChildFile(".config/Lyrane8/lyrane8.lock"), besideLock})
        EXPECT_TRUE(line.contains(lock.getFullPathName() + ": Is a directory")) << line;
    EXPECT_TRUE(line.endsWith("it runs, but it cannot tell whether another Lyrane 8 uses the same storage file"));
    ASSERT_TRUE(alone.closeAndWaitForExit(*window, kStartQuitMs));
    EXPECT_EQ(alone.exitCode(), 0);
}

// Two starts on one storage file with something changed between them: the
// second finds the first all the same, asks it to the front and ends, and
// the two never write one file in turn.
TEST(ProgramStart, ASecondCopyOnTheSameStorageFileGoesWhateverChangedBetweenTheStarts) {
    using Variables = std::vector<test::RunningProgram::Variable>;
    struct Case {
        const char* what;
        bool runtimeBlockedAtFirst;  // a folder where the runtime folder's lock goes, removed after
        std::function<Variables(const juce::File& folder)> second;
    };
    const auto plain = [](const juce::File& folder) {
        return Variables{{"XDG_RUNTIME_DIR", fullPath(folder.getChildFile("runtime"))},
                         {"HOME", fullPath(folder.getChildFile("home"))}};
    };
    const Case cases[] = {
        {"the runtime folder held no lock at the first start", true, plain},
        {"no runtime folder at the second start", false,
         [](const juce::File& folder) {
             return Variables{{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", fullPath(folder.getChildFile("home"))}};
         }},
        {"no runtime folder and another home at the second start", false,
         [](const juce::File& folder) {
             return Variables{{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", fullPath(folder.getChildFile("home2"))}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::File folder = freshFolder("two_starts");
        const juce::File runtimeLock = folder.getChildFile("runtime").getChildFile("lyrane8.lock");
        ASSERT_TRUE((c.runtimeBlockedAtFirst ? runtimeLock : runtimeLock.getParentDirectory()).createDirectory());
        const std::vector<std::string> arguments{"--storage", fullPath(folder.getChildFile("songs/s.json")),
                                                 "--null-audio"};
        test::RunningProgram first(arguments, fullPath(folder.getChildFile("first.txt")), plain(folder));
        const auto window = first.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << first.state();
        if (c.runtimeBlockedAtFirst) {
            ASSERT_TRUE(runtimeLock.deleteRecursively());
        }

        const juce::File said = folder.getChildFile("second.txt");
        test::RunningProgram second(arguments, fullPath(said), c.second(folder));
        if (!second.exited(kStartQuitMs)) {
            ADD_FAILURE() << "two copies run on one storage file";
            continue;  // each case says for itself
        }
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(said.loadFileAsString(),
                  "Lyrane 8 is already running for this user: its window comes to the front\n");
        EXPECT_FALSE(first.exited(0)) << first.state();
        ASSERT_TRUE(first.closeAndWaitForExit(*window, kStartQuitMs));
        EXPECT_EQ(first.exitCode(), 0);
    }
}

// What plays is said at start: no sound card (the system's sound library
// given an empty configuration, so that it finds none) or the null output
// asked for.
TEST(ProgramStart, StandardErrorSaysWhatPlays) {
    const juce::File folder = freshFolder("output_said");
    const juce::File noDevices = folder.getChildFile("empty-sound.conf");
    ASSERT_TRUE(noDevices.replaceWithText(""));
    struct Case {
        const char* option;
        const char* line;
    };
    for (const Case& c : {Case{"--storage", "no sound device: playing to the null output"},
                          Case{"--null-audio", "playing to the null output"}}) {
        SCOPED_TRACE(c.option);
        const juce::File said = folder.getChildFile("stderr.txt");
        std::vector<std::string> arguments{"--storage", fullPath(folder.getChildFile("s.json"))};
        if (c.option == std::string("--null-audio")) arguments.push_back(c.option);
        test::RunningProgram program(arguments, fullPath(said), {{"ALSA_CONFIG_PATH", fullPath(noDevices)}});
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        ASSERT_TRUE(waitForLine(said, c.line));
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kStartQuitMs));
        EXPECT_EQ(linesOf(said), juce::StringArray(c.line));
    }
}

// The storage folder cannot be written (a file where it should be): the
// musician is told at once (a box, standard error), a quit asks first, and a
// signal's quit says on standard error what was not kept. A start made while
// the question is open waits for that copy; the signal ends the question as
// part of its quit, and the start then opens its own window (the question
// closed as a stay answered the start "to front" from the copy going, and it
// ended with status 0, leaving no program).
TEST(ProgramStart, StorageThatCannotBeWrittenIsSaidAndAQuitAsksFirst) {
    const juce::File folder = freshFolder("storage_unwritable");
    const juce::File blocker = folder.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    const juce::File storage = blocker.getChildFile("s.json");
    const juce::File said = folder.getChildFile("stderr.txt");
    test::RunningProgram program({"--storage", fullPath(storage), "--null-audio"}, fullPath(said));
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << program.state();
    ASSERT_TRUE(waitForLine(said, "the work is not kept: could not write the storage file " +
                                      storage.getFullPathName() + " (Not a directory); trying again"));
    EXPECT_TRUE(program.waitForWindow("Your work is not being kept")) << "no box";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    EXPECT_TRUE(program.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/storage_not_kept.png")));

    program.closeWindow(*window);
    EXPECT_TRUE(program.waitForWindow("Your work could not be kept")) << "the quit did not ask";
    EXPECT_FALSE(program.exited(0)) << "quit without asking";

    // The start's request waits in the quitting copy's pipe.
    const int unread =
        ::open((test::testRuntimeFolder() + "/lyrane8-to-front.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const juce::File secondSaid = folder.getChildFile("second-stderr.txt");
    test::RunningProgram second({"--storage", fullPath(storage), "--null-audio"}, fullPath(secondSaid));
    int waiting = 0;
    const bool asked =
        unread >= 0 && test::waitFor([&] { return ::ioctl(unread, FIONREAD, &waiting) == 0 && waiting > 0; },
                                     test::RunningProgram::kWindowShownMs);
    if (unread >= 0) ::close(unread);
    ASSERT_TRUE(asked) << second.state() << ": " << secondSaid.loadFileAsString();

    program.signal(SIGTERM);
    ASSERT_TRUE(program.exited(kStartQuitMs));
    EXPECT_EQ(program.exitCode(), 1) << "the work was not kept";
    EXPECT_TRUE(
        linesOf(said).contains("Lyrane 8 ended on SIGTERM without keeping the work: could not write the "
                               "storage file " +
                               storage.getFullPathName() + " (Not a directory)"))
        << said.loadFileAsString();
    EXPECT_TRUE(second.waitForWindow("Lyrane 8 - Untitled", kStartQuitMs))
        << "no program left: the start " << second.state() << ": " << secondSaid.loadFileAsString();
    second.signal(SIGTERM);
    EXPECT_TRUE(second.exited(kStartQuitMs)) << second.state();
}

// A write of the storage file that never ends (a FIFO where its temporary
// file goes, which nobody reads, as a hung mount would hold it): closing the
// window waits for it no longer than its bound, then asks, saying the
// recovery copy keeps the work; a kill then ends the program, which says what it
// could not write, with status 0: the recovery copy keeps the work.
TEST(ProgramStart, AStorageWriteThatNeverEndsHoldsTheQuitNoLongerThanItsBound) {
    constexpr int kBoundAndSomeMs = 10000 + kStartQuitMs;
    const juce::File folder = freshFolder("storage_stuck");
    const juce::File storage = folder.getChildFile("s.json");
    ASSERT_EQ(::mkfifo((fullPath(storage) + ".tmp").c_str(), 0600), 0);
    const juce::File said = folder.getChildFile("stderr.txt");
    test::RunningProgram program({"--storage", fullPath(storage), "--null-audio"}, fullPath(said));
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << program.state();

    program.closeWindow(*window);
    EXPECT_TRUE(program.waitForWindow("Your work is kept, but not every file was written", kBoundAndSomeMs))
        << "the quit waits on";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    EXPECT_TRUE(program.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/storage_stuck.png")));
    EXPECT_FALSE(program.exited(0)) << "quit without asking";

    // The quit goes on as Quit Anyway's does: the write already waited for
    // is not waited for again (it was, for a bound of its own). A second wait
    // alone would take the saver's whole bound; the rest of an exit, the
    // sanitizer's leak check on a busy machine among it, has taken 6.5 s.
    const auto killed = std::chrono::steady_clock::now();
    program.signal(SIGTERM);
    ASSERT_TRUE(program.exited(kBoundAndSomeMs)) << "a kill does not end it";
    EXPECT_LT(std::chrono::steady_clock::now() - killed, quit_budget::kWrites) << "the write was waited for twice";
    // The recovery copy, written at once, holds the work the next start takes.
    EXPECT_EQ(program.exitCode(), 0) << "the work was kept";
    EXPECT_TRUE(
        linesOf(said).contains("Lyrane 8 ended on SIGTERM with the work kept, but could not write the "
                               "storage file " +
                               storage.getFullPathName() + " (the write did not finish within 9 s)"))
        << said.loadFileAsString();
}

// A write of the recovery copy that never ends (a FIFO where its temporary
// file goes, which nobody reads, as a hung mount would hold it) holds only
// its writer's thread: the window's close asks within the quit's bound, and
// a signal's quit ends within it and says what it could not write, with
// status 0: the storage file keeps the work. (Held on the message thread, neither was heard: the bound's last
// guard ended the program, saying that a write did not end.)
TEST(ProgramStart, AQuitEndsWithinItsBoundWhileTheRecoveryCopysWriteNeverEnds) {
    enum class Quit { Signal, WindowClose };
    const test::PageSpots spots = test::pageSpots();
    for (const Quit quit : {Quit::Signal, Quit::WindowClose}) {
        const bool bySignal = quit == Quit::Signal;
        SCOPED_TRACE(bySignal ? "a signal" : "the window's close");
        const juce::File folder = freshFolder(bySignal ? "recovery_stuck_signal" : "recovery_stuck_close");
        const juce::File storage = folder.getChildFile("s.json");
        const juce::File recovery = folder.getChildFile("s.recovery");
        ASSERT_TRUE(recovery.createDirectory());
        ASSERT_EQ(::mkfifo((fullPath(recovery.getChildFile("current.lyrane")) + ".tmp").c_str(), 0600), 0);
        const juce::File said = folder.getChildFile("stderr.txt");
        test::RunningProgram program({"--storage", fullPath(storage), "--null-audio"}, fullPath(said));
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        // A change, which either quit hands to the recovery copy's writer.
        const juce::Point<int> pill =
            test::Screen(program.xDisplay()).bounds(*window).getPosition() + spots.slotPills[2].getCentre();
        ASSERT_TRUE(test::xdotool("mousemove " + std::to_string(pill.x) + " " + std::to_string(pill.y) + " click 1"));

        const auto began = std::chrono::steady_clock::now();
        const auto took = [&began] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        // The bound, and half a second for the box to come up on a busy machine.
        const double bound = std::chrono::duration<double>(quit_budget::kBound).count() + 0.5;
        if (bySignal) {
            program.signal(SIGTERM);
            ASSERT_TRUE(program.exited(static_cast<int>(quit_budget::kBound.count()) + kStartQuitMs))
                << "the quit waits on: " << program.state();
            std::printf("quit by a signal on a recovery copy that never ends: %.1f s\n", took());
            // The storage file, written at once, holds the work the next
            // start takes: it is kept, and the copy not written is said.
            EXPECT_EQ(program.exitCode(), 0);
            EXPECT_FALSE(said.loadFileAsString().contains("could not write the storage file"))
                << "the storage file, written at once, was not waited for";
            EXPECT_TRUE(linesOf(said).contains(
                "Lyrane 8 ended on SIGTERM with the work kept, but could not write the recovery copy " +
                recovery.getChildFile("current.lyrane").getFullPathName() + " (the write did not finish within 9 s)"))
                << said.loadFileAsString();
        } else {
            program.closeWindow(*window);
            EXPECT_TRUE(program.waitForWindow("Your work is kept, but not every file was written", kStartQuitMs))
                << program.state();
            std::printf("the window's close on a recovery copy that never ends: asked after %.1f s\n", took());
            EXPECT_LT(took(), bound);
        }
    }
}

// A kill on a stuck write: the quit ends within its one bound, and a start
// made while it ends waits for it to go and then opens its own window (it
// used to say the first comes to the front, and none did).
TEST(ProgramStart, AStartDuringAQuitOnAStuckWriteGetsItsWindowOnceTheQuitEnds) {
    const juce::File folder = freshFolder("storage_stuck_restart");
    const juce::File storage = folder.getChildFile("s.json");
    ASSERT_EQ(::mkfifo((fullPath(storage) + ".tmp").c_str(), 0600), 0);
    test::RunningProgram first({"--storage", fullPath(storage), "--null-audio"});
    ASSERT_TRUE(first.waitForWindow("Lyrane 8 - Untitled")) << first.state();
    const auto killed = std::chrono::steady_clock::now();
    first.signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the second start comes during the quit
    const juce::File said = folder.getChildFile("second-stderr.txt");
    test::RunningProgram second({"--storage", fullPath(storage), "--null-audio"}, fullPath(said));
    ASSERT_TRUE(first.exited(static_cast<int>(quit_budget::kBound.count()) + kStartQuitMs)) << first.state();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, quit_budget::kBound + std::chrono::seconds(5))
        << "a loaded machine's delay at most";
    EXPECT_TRUE(second.waitForWindow("Lyrane 8 - Untitled", kStartQuitMs))
        << second.state() << ": " << said.loadFileAsString();
    EXPECT_TRUE(folder.getChildFile(".s.json.lock").existsAsFile()) << "the second holds the lock";
}

// Two starts made while a copy quits both wait for it to go: one opens its
// window, and the other brings that one to the front and ends with status 0,
// as any second start does (it said the earlier copy was still ending and
// ended with status 1 while the other ran).
TEST(ProgramStart, OfTwoStartsDuringAQuitOneOpensItsWindowAndTheOtherBringsItToTheFront) {
    const juce::File folder = freshFolder("two_starts_during_a_quit");
    const juce::File storage = folder.getChildFile("s.json");
    // A write that never ends holds the quit once the window has gone.
    ASSERT_EQ(::mkfifo((fullPath(storage) + ".tmp").c_str(), 0600), 0);
    const std::vector<std::string> arguments{"--storage", fullPath(storage), "--null-audio"};
    test::RunningProgram first(arguments);
    const auto window = first.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << first.state();
    first.signal(SIGTERM);
    // Its window gone, it takes no request; it is stopped there until both
    // starts have asked, however long a busy machine takes to start them.
    ASSERT_TRUE(test::waitFor(
        [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(first.xDisplay(), *window, &attributes) == 0 ||
                   attributes.map_state != IsViewable;
        },
        kStartQuitMs))
        << first.state();
    first.signal(SIGSTOP);
    const int unread =
        ::open((test::testRuntimeFolder() + "/lyrane8-to-front.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const std::array<juce::File, 2> said{folder.getChildFile("start-1.txt"), folder.getChildFile("start-2.txt")};
    test::RunningProgram start1(arguments, fullPath(said[0]));
    test::RunningProgram start2(arguments, fullPath(said[1]));
    int waiting = 0;
    const bool bothAsked =
        unread >= 0 && test::waitFor([&] { return ::ioctl(unread, FIONREAD, &waiting) == 0 && waiting == 2; },
                                     test::RunningProgram::kWindowShownMs);
    if (unread >= 0) ::close(unread);
    first.signal(SIGCONT);
    ASSERT_TRUE(bothAsked) << "requests in the quitting copy's pipe: " << waiting;
    ASSERT_TRUE(first.exited(kStartQuitMs)) << first.state();

    const std::array<test::RunningProgram*, 2> starts{&start1, &start2};
    ASSERT_TRUE(test::waitFor([&] { return start1.exited(0) || start2.exited(0); }, kStartQuitMs))
        << "neither start ended";
    const std::size_t ended = start1.exited(0) ? 0 : 1;
    EXPECT_EQ(starts[ended]->exitCode(), 0) << said[ended].loadFileAsString();
    EXPECT_EQ(said[ended].loadFileAsString(),
              "Lyrane 8 is already running for this user: its window comes to the front\n");
    EXPECT_TRUE(starts[1 - ended]->waitForWindow("Lyrane 8 - Untitled", kStartQuitMs))
        << starts[1 - ended]->state() << ": " << said[1 - ended].loadFileAsString();
}

// A storage file that does not load: the program starts without it, says so
// and where its bytes are kept, and they are there after the quit.
TEST(ProgramStart, AStorageFileThatDoesNotLoadIsSetAsideAndSaid) {
    const juce::File folder = freshFolder("storage_set_aside");
    const juce::File storage = folder.getChildFile("s.json");
    ASSERT_TRUE(storage.replaceWithText("{\"v3-bench:lyrane8.session\": \"cut off"));
    const juce::File said = folder.getChildFile("stderr.txt");
    test::RunningProgram program({"--storage", fullPath(storage), "--null-audio"}, fullPath(said));
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << program.state();
    EXPECT_TRUE(program.waitForWindow("The stored session was set aside")) << "no box";
    ASSERT_TRUE(waitForLine(said, "could not read the storage file " + storage.getFullPathName() +
                                      " (it does not hold settings in Lyrane 8's format): Lyrane 8 started without "
                                      "it; its bytes are kept as " +
                                      storage.getFullPathName() + ".unreadable"));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.exited(kStartQuitMs));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(folder.getChildFile("s.json.unreadable").loadFileAsString(), "{\"v3-bench:lyrane8.session\": \"cut off");
}

// Started with its standard error into a pipe whose reader has gone (`lyrane8
// 2>&1 | head -n 1` once head has its line) and a storage file it cannot
// write, the program has lines to say at once. They are lost; the program
// and its work are not: once the storage can be written again, the quit
// keeps the work.
TEST(ProgramStart, AClosedStandardErrorLosesTheLinesNeverTheProgramNorItsWork) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("closed_stderr");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File storage = folder.getChildFile("s.json");
    const juce::File blocker = folder.getChildFile("s.json.tmp");  // a folder where the temporary goes
    ASSERT_TRUE(blocker.createDirectory());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // the reader is gone before the first line
    test::RunningProgram program({"--storage", storage.getFullPathName().toStdString(), "--null-audio"}, {}, {}, {},
                                 ends[1]);
    ::close(ends[1]);
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << program.state();
    // The saver tries the file within a second or two of the start and says
    // that it failed; that line met the closed pipe. Still running some
    // seconds later is the check: there is no event to wait for.
    EXPECT_FALSE(program.exited(6000)) << program.state();
    ASSERT_TRUE(blocker.deleteRecursively());
    ASSERT_TRUE(program.closeAndWaitForExit(*window, kStartQuitMs)) << program.state();
    EXPECT_EQ(program.exitCode(), 0) << program.state();
    const juce::var stored = juce::JSON::parse(storage);
    EXPECT_TRUE(stored.getProperty("v3-bench:lyrane8.session", juce::var()).toString().isNotEmpty())
        << "the work was not kept";
}

}  // namespace
}  // namespace lr8::app
