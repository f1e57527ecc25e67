#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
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

// The slot pills clicked in turn once a second while every flush takes 6 s:
// each click shows at once (the page used to freeze from the first autosave
// on, until its write ended). A signal's quit on that disk then ends within
// the bound and says what it could not write, its status saying whether a
// copy the next start takes holds the work.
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
    EXPECT_TRUE(saysNotWrittenAtTheEnd("Lyrane 8 ended on SIGTERM", "")) << said.loadFileAsString();
    EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended on SIGTERM ", "did not finish")) << said.loadFileAsString();
    EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
}

// The note probe asked for on the slow disk, and a signal as the program's
// first writes there begin: the quit waits for them within its bound, and
// the probe is written within it too, or said not to be; it holds no quit
// (its write, made after the others' on the window's thread, ran the quit to
// its last guard, whose line took the place of those naming what was not
// kept). Either way no temporary of it is left (every slow quit left one,
// and no start removed it). On a quick disk the next run's probe is written,
// and a temporary a kill left before it goes as that run starts.
TEST_F(OnASlowDisk, TheNoteProbeOnASlowDiskHoldsNoQuit) {
    // By its real path, as the slow disk knows its folder.
    const juce::File probe(
        std::filesystem::weakly_canonical(std::string(LR8_TEST_OUTPUT_DIR) + "/app/slow_disk_probe/disk/probe.txt")
            .string());
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("probe", {6000, false});
    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration quitIn = endedAfter(signalled);
    const bool probeSaid = hasLineStarting(said, "Lyrane 8 could not write the note probe " + probe.getFullPathName());
    std::printf("SIGTERM with the note probe on that disk: ended after %.1f s, %s; the probe %s\n", secondsOf(quitIn),
                program->state().c_str(), probeSaid ? "said not written" : "written");
    EXPECT_LT(quitIn, kQuitEnds);
    EXPECT_FALSE(hasLineStarting(said, "Lyrane 8 ended without making sure")) << said.loadFileAsString();
    EXPECT_TRUE(saysNotWrittenAtTheEnd("Lyrane 8 ended on SIGTERM", "")) << said.loadFileAsString();
    EXPECT_TRUE(probeSaid || probe.existsAsFile()) << said.loadFileAsString();
    const juce::File temporary = probe.getSiblingFile("probe.txt.tmp");
    EXPECT_FALSE(temporary.exists()) << temporary.getSize() << " bytes left";

    ended();
    probe.deleteFile();
    ASSERT_TRUE(temporary.replaceWithText("stamps of a run killed as it wrote them"));
    diskTakes(0);
    program = startAnother(said);
    const auto shown = [this](const juce::String& title) { return program->waitForWindow(title.toStdString(), 50); };
    ASSERT_TRUE(waitFor([&] { return shown(kMainTitle) || shown(kMainTitle + " *"); }, kShownMs)) << program->state();
    EXPECT_FALSE(temporary.exists()) << "the start left the temporary a kill left";
    program->signal(SIGTERM);
    endedAfter(Clock::now());
    std::printf("the next run on a quick disk said: %s\n", said.loadFileAsString().replace("\n", " | ").toRawUTF8());
    EXPECT_TRUE(probe.existsAsFile()) << said.loadFileAsString();
    EXPECT_FALSE(hasLineStarting(said, "Lyrane 8 could not write the note probe")) << said.loadFileAsString();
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
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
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
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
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
    ASSERT_TRUE(clickMiddleButton(shownQuestion())) << "Quit Anyway";
    ASSERT_TRUE(waitFor([&] { return shownQuestion().isEmpty(); }, kEndedMs)) << "the question stays";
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
    EXPECT_TRUE(saysNotWrittenAtTheEnd("Lyrane 8 ended", "")) << said.loadFileAsString();

    EXPECT_TRUE(waitFor(
        [&] { return windows->titled(kMainTitle).has_value() || windows->titled(kMainTitle + " *").has_value(); },
        kShownMs))
        << "no window remains: the start meanwhile " << second->state() << ": " << secondSaid.loadFileAsString();
    EXPECT_FALSE(second->exited(0)) << second->state() << ": " << secondSaid.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let it paint
    screenshot("second_start");
}

// The same close, where the writes end a few seconds after the question
// came: its text follows the disk, and once both files hold the work it says
// so (it went on saying both writes failed and the work was lost). Quit
// Anyway then has nothing left to wait for: status 0. The next start, on a
// quick disk, shows the click and names no trouble.
TEST_F(OnASlowDisk, TheQuestionSaysWhatTheDiskHoldsWhileItIsOpen) {
    const juce::String keptNow = "Your work is kept";
    start("question_follows", {6000, false});
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(kCloseAfter);
    const auto closed = Clock::now();
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
        << "neither asked nor ended: " << program->state();
    ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
    const Clock::duration asked = Clock::now() - closed;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    screenshot("question_not_kept");
    const bool followed = waitFor([&] { return windows->titled(keptNow).has_value(); }, kEndedMs);
    const Clock::duration kept = Clock::now() - closed;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot("question_kept");
    std::printf("closed on a disk taking 6 s a flush and a rename: asked after %.1f s, %s after %.1f s\n",
                secondsOf(asked), followed ? "the question said the work is kept" : "it never said so",
                secondsOf(kept));
    ASSERT_TRUE(followed) << "the question still says the work could not be kept";
    EXPECT_TRUE(shownQuestion().isEmpty());
    EXPECT_EQ(storedActiveSlot(), 2);
    EXPECT_EQ(recoveredActiveSlot(), 2);

    const auto answered = Clock::now();
    ASSERT_TRUE(clickMiddleButton(keptNow)) << "Quit Anyway";
    const Clock::duration quitIn = endedAfter(answered);
    std::printf("Quit Anyway once the work is kept: ended after %.1f s, %s\n", secondsOf(quitIn),
                program->state().c_str());
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    EXPECT_FALSE(hasLineStarting(said, "Lyrane 8 ended without")) << said.loadFileAsString();

    ended();
    start("question_follows", {0, false}, kMainTitle + " *", true);
    EXPECT_EQ(storedActiveSlot(), 2);
    ASSERT_TRUE(program->closeAndWaitForExit(page, kEndedMs)) << program->state();
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    std::printf("the next run on a quick disk said: %s\n", said.loadFileAsString().replace("\n", " | ").toRawUTF8());
}

// A start that set the storage file aside says so in a box, which holds the
// keyboard: Alt+F4 reaches the box, not the page's window. It closes the box
// and quits as a close does (it closed the box only, and the program ran
// on). The next start finds the storage file that quit wrote, and sets
// nothing aside.
TEST_F(OnASlowDisk, AltF4WithTheStartsBoxOpenClosesItAndQuits) {
    const juce::String box = "The stored session was set aside";
    const juce::File made = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_start_box");
    made.deleteRecursively();
    ASSERT_TRUE(made.getChildFile("disk").createDirectory());
    ASSERT_TRUE(made.getChildFile("disk/s.json").replaceWithText("{\"v3-bench:lyrane8.session\": \"cut off"));
    start("start_box", {0, false}, kMainTitle, true);
    ASSERT_TRUE(waitFor([&] { return windows->titled(box).has_value(); }, kShownMs)) << "no box";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    screenshot("start_box");
    const auto closed = Clock::now();
    closeWithKeys();
    const Clock::duration quitIn = endedAfter(closed);
    std::printf("Alt+F4 with the start's box open: %s after %.1f s\n", program->state().c_str(), secondsOf(quitIn));
    ASSERT_TRUE(program->exited(0)) << "the box is " << (windows->titled(box) ? "open" : "closed")
                                    << ", the program runs on";
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();

    ended();
    start("start_box", {0, false}, kMainTitle, true);
    ASSERT_TRUE(program->closeAndWaitForExit(page, kEndedMs)) << program->state();
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    EXPECT_FALSE(hasLineStarting(said, "could not read the storage file")) << said.loadFileAsString();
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
// quit says what it could not put in place, and that the storage file's
// temporary, written whole, keeps the work, which the next start takes: the
// status says it is kept.
TEST_F(OnASlowDisk, ASignalsQuitOnADiskThatRefusesRenamesSaysWhereTheWorkIsKept) {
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
    EXPECT_EQ(program->exitCode(), 0) << program->state();
    EXPECT_TRUE(hasLineStarting(said, "the work is kept in " + storage.getFullPathName() +
                                          ".tmp, which the next start takes: the storage file " +
                                          storage.getFullPathName() + " was not put in place (Permission denied)"))
        << said.loadFileAsString();
    EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended on SIGTERM with the work kept, but could not write the recovery "
                                      "copy "))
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
// box which it took where the recovery side did not hold it too (only newer
// work is news); its quit keeps the click. (It used to restore the older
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
    // Where the quit's write of the copy left its temporary whole with the
    // click, the recovery side holds the newest work too: nothing is news.
    const bool temporaryHoldsIt = projectActiveSlot(recovery.getChildFile("current.lyrane.tmp")) == 2;
    ended();

    start("newest_work", {0, false}, "Lyrane 8 - Untitled *", true);
    const juce::String restored = "The newest work was restored";
    // A box comes a tick after the window shows; where none is to come, a
    // few seconds stand for "none".
    const bool told = waitFor([&] { return windows->titled(restored).has_value(); },
                              temporaryHoldsIt ? 5000 : kShownMs);
    EXPECT_EQ(told, !temporaryHoldsIt) << (told ? "a box for work the recovery side held" : "no box");
    if (told) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
        screenshot("newest_work_box");
        EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 started with the work in ")) << said.loadFileAsString();
        ASSERT_TRUE(clickMiddleButton(restored)) << "OK";
        ASSERT_TRUE(waitFor([&] { return !windows->titled(restored).has_value(); }, kShownMs)) << "the box stays";
    }
    focusThePage();  // without a box to answer, the page has no focus yet
    const auto closed = Clock::now();
    closeWithKeys();
    endedAfter(closed);
    EXPECT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2) << "the quit wrote older work over the click";
    EXPECT_EQ(recoveredActiveSlot(), 2);
}

// A saved project, then New, or Open of another project, and a change;
// the recovery folder takes 6 s a flush and a rename, so its writes of the
// new work do not finish before a SIGTERM's quit ends, while the storage
// file keeps the new work. The next start shows it under its own name
// (untitled, or the project opened) and a Save never writes the project
// left: it came back as "proj *", and Ctrl+S wrote the new work over proj.
TEST_F(OnASlowDisk, NewOrOpenComesBackUnderItsOwnNameNeverTheProjectLeft) {
    slowOnly = "s.recovery";
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "Open" : "New");
        const std::string name = opened ? "left_open" : "left_new";
        start(name, {0, false});
        focusThePage();
        ASSERT_LT(clickPill(1), kClickShows);
        saveAs("other");
        ASSERT_LT(clickPill(3), kClickShows);
        saveAs("proj");
        const juce::File proj = folder.getChildFile("disk/proj.lyrane");
        const juce::String projHolds = proj.loadFileAsString();
        diskTakes(6000);
        if (opened) {
            ASSERT_TRUE(xdotool("key ctrl+o"));
            ASSERT_TRUE(waitFor([&] { return windows->titled("Open a project").has_value(); }, kChooserShownMs));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const juce::Rectangle<int> box = windows->bounds(*windows->titled("Open a project"));
            ASSERT_TRUE(xdotool("mousemove " + std::to_string(box.getCentreX()) + " " +
                                std::to_string(box.getY() + static_cast<int>(box.getHeight() * kFileNameFieldAt)) +
                                " click 1 key ctrl+a type --delay 30 other.lyrane"));
            ASSERT_TRUE(xdotool("key Return"));
            ASSERT_TRUE(waitFor([&] { return windows->titled(titleOf("other", false)).has_value(); }, kShownMs));
        } else {
            ASSERT_TRUE(xdotool("key ctrl+n"));
            ASSERT_TRUE(waitFor([&] { return windows->titled(kMainTitle).has_value(); }, kShownMs));
        }
        ASSERT_LT(clickPill(2), kClickShows);
        ASSERT_TRUE(waitFor([&] { return storedActiveSlot() == 2; }, kShownMs)) << "the storage file never kept it";
        program->signal(SIGTERM);
        endedAfter(Clock::now());
        std::printf("%s, a change, SIGTERM: %s; the storage file holds slot %d, the recovery copy slot %d\n",
                    opened ? "Open" : "New", program->state().c_str(), storedActiveSlot(), recoveredActiveSlot());
        diskTakes(0);
        ended();

        start(name, {0, false}, titleOf(opened ? "other" : "Untitled", true), true);
        ASSERT_FALSE(HasFatalFailure()) << said.loadFileAsString();
        answerStartBoxes();
        focusThePage();
        ASSERT_TRUE(xdotool("key ctrl+s"));
        if (opened) {
            EXPECT_TRUE(
                waitFor([&] { return projectActiveSlot(folder.getChildFile("disk/other.lyrane")) == 2; }, kShownMs));
        } else {
            ASSERT_TRUE(waitFor([&] { return windows->titled(kSaveAsChooser).has_value(); }, kChooserShownMs))
                << "a Save of untitled work asks where";
            ASSERT_TRUE(xdotool("key Escape"));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(proj.loadFileAsString(), projHolds) << "a Save wrote the work over the project left";
        ended();
    }
}

// A kill two seconds into the first Save As of an untitled project, on a
// disk that takes 6 s a flush and a rename: the project's temporary is
// whole. The next start finds it, puts it in place as the project (there
// was none) and names it in its box; it was found by nothing.
TEST_F(OnASlowDisk, AKillDuringTheFirstSaveAsLeavesTheProjectFoundAtTheNextStart) {
    start("first_save_as", {0, false});
    focusThePage();
    ASSERT_LT(clickPill(2), kClickShows);
    // Both copies hold the click before the disk slows, so the next start
    // shows it, unsaved, whatever the Save As left.
    ASSERT_TRUE(waitFor([&] { return storedActiveSlot() == 2 && recoveredActiveSlot() == 2; }, kShownMs))
        << "the click was never kept";
    diskTakes(6000);
    saveAs("first", false);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const juce::File first = folder.getChildFile("disk/first.lyrane");
    const juce::File temporary = first.getSiblingFile("first.lyrane.tmp");
    ASSERT_TRUE(temporary.existsAsFile() && !first.exists()) << "the write was to be under way";
    program->signal(SIGKILL);
    endedAfter(Clock::now());
    diskTakes(0);
    ended();

    // The copies written at the choice name the save: its temporary, put in
    // place, holds what it wrote, so the work is first's, unchanged since.
    // (The start titled it "Untitled *", and Ctrl+S asked for a name.)
    start("first_save_as", {0, false}, titleOf("first", false), true);
    ASSERT_FALSE(HasFatalFailure()) << said.loadFileAsString();
    EXPECT_TRUE(saysUnfinishedSavePutInPlace(first)) << said.loadFileAsString();
    EXPECT_EQ(projectActiveSlot(first), 2);
    EXPECT_FALSE(temporary.exists());
    answerStartBoxes();
    focusThePage();
    ASSERT_LT(clickPill(3), kClickShows);
    ASSERT_TRUE(xdotool("key ctrl+s"));
    EXPECT_TRUE(waitFor([&] { return projectActiveSlot(first) == 3; }, kShownMs)) << "Ctrl+S did not write first";
    EXPECT_FALSE(windows->titled(kSaveAsChooser).has_value()) << "Ctrl+S asked for a name";
}

}  // namespace
}  // namespace lr8::app
