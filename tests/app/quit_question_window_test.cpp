#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
#include <X11/Xlib.h>

namespace lr8::app {
namespace {

// The quit's question on a slow disk, and what the next start finds.
struct QuitQuestion : OnASlowDisk {
    // Clicks the question's first button (Save As...) once it shows, types
    // `name` into the chooser and takes it; the moment it was taken.
    std::optional<Clock::time_point> saveAsFromTheQuestion(const juce::String& name) const {
        if (!waitFor([&] { return !shownQuestion().isEmpty(); }, kEndedMs)) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // shown, it takes clicks
        screenshot("question_" + name);
        if (!answerQuestion(1)) return std::nullopt;
        if (!waitFor([&] { return windows->titled(kSaveAsChooser).has_value(); }, kChooserShownMs)) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box takes the keys once shown
        const juce::Rectangle<int> box = windows->bounds(*windows->titled(kSaveAsChooser));
        const juce::Point<int> field(box.getCentreX(), box.getY() + static_cast<int>(box.getHeight() * kFileNameFieldAt));
        if (!xdotool("mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) +
                     " click 1 key ctrl+a type --delay 30 " + name.toStdString() + ".lyrane"))
            return std::nullopt;
        const auto taken = Clock::now();
        if (!xdotool("key Return")) return std::nullopt;
        return taken;
    }

    // The program started again on a quick disk, as the musician does the
    // next day, until its page is up (its window shows one of `titles`);
    // then it is ended by a signal, which on a quick disk keeps what the
    // page shows. The title it showed, or empty.
    juce::String startAgainAndEnd(const std::vector<juce::String>& titles) {
        diskTakes(0);
        program = startAnother(said);
        juce::String shown;
        waitFor(
            [&] {
                for (const juce::String& title : titles)
                    if (program->waitForWindow(title.toStdString(), 1)) shown = title;
                return shown.isNotEmpty() || program->exited(0);
            },
            kShownMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the start's words follow the window
        program->signal(SIGTERM);
        waitFor([this] { return program->exited(0); }, kEndedMs);
        return shown;
    }

    juce::File onDisk(const juce::String& name) const { return folder.getChildFile("disk").getChildFile(name); }
};

// A disk that does not answer (30 s a flush and a rename): slot 1, Save As
// a, slot 2, Save As b (behind a's write), slot 3, close; the question asks,
// and its Save As q begins at once beside a's and b's writes, where it waited
// behind them on the file actions' one thread and never began: q is noted
// before its write, its whole temporary holds slot 3 when the quit ends at
// its bound, standard error says q's write did not finish (not that it could
// not begin), and the next start puts q.lyrane in place and shows its work
// under its name: q is the musician's last choice, though no copy of the
// work written after it reached the disk (the start named the work the
// copies held, slot 1, untitled, and a Save asked where).
TEST_F(QuitQuestion, ItsSaveAsBeginsAtOnceBesideAWriteThatHangs) {
    start("question_save_as", {30000, false});
    focusThePage();
    ASSERT_LT(clickPill(1), kClickShows);
    ASSERT_NO_FATAL_FAILURE(saveAs("a", false));
    ASSERT_LT(clickPill(2), kClickShows);
    ASSERT_NO_FATAL_FAILURE(saveAs("b", false));
    ASSERT_LT(clickPill(3), kClickShows);
    closeWithKeys();
    const std::optional<Clock::time_point> taken = saveAsFromTheQuestion("q");
    ASSERT_TRUE(taken) << program->state() << ": " << said.loadFileAsString();
    const Clock::duration took = endedAfter(*taken);
    std::printf("the question's Save As on a 30 s disk: ended %.1f s after the chooser's Save, %s\n",
                secondsOf(took), program->state().c_str());
    std::printf("standard error:\n%s\n", said.loadFileAsString().toRawUTF8());
    EXPECT_LT(took, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 1) << "no copy the next start takes holds slot 3";
    const juce::File q = onDisk("q.lyrane");
    EXPECT_TRUE(hasLineStarting(folder.getChildFile("disk/s.recovery/writes.txt"),
                                "{\"save\":\"" + q.getFullPathName() + "\""))
        << "q is noted before its write begins";
    EXPECT_EQ(projectActiveSlot(q.getSiblingFile("q.lyrane.tmp")), 3) << "its whole temporary holds the newest work";
    // The quit names the files it could not write on one line; where its
    // last guard ended the process at the bound first (a loaded machine),
    // the guard's lines name each.
    EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended without keeping the work: could not write the file ",
                                q.getFullPathName() + " (the write did not finish within 9 s)") ||
                saysNotWrittenAtTheEnd("Lyrane 8 ended", "the file " + q.getFullPathName()))
        << said.loadFileAsString();
    EXPECT_FALSE(said.loadFileAsString().contains("could not begin")) << "every write began";
    ended();

    const juce::String shown = startAgainAndEnd({titleOf("q", false), titleOf("q", true), kMainTitle, kMainTitle + " *"});
    std::printf("the next start showed \"%s\"; the work it showed: active slot %d; q.lyrane: active slot %d\n",
                shown.toRawUTF8(), storedActiveSlot(), projectActiveSlot(q));
    EXPECT_EQ(shown, titleOf("q", false)) << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 3) << "the work q holds, newer than every copy";
    EXPECT_TRUE(saysUnfinishedSavePutInPlace(q)) << said.loadFileAsString();
    EXPECT_TRUE(said.loadFileAsString().contains("Lyrane 8 started with the work in " + q.getFullPathName() +
                                                 ", saved last"))
        << said.loadFileAsString();
    EXPECT_EQ(projectActiveSlot(q), 3) << "q.lyrane holds the newest work";
    EXPECT_FALSE(q.getSiblingFile("q.lyrane.tmp").exists());
}

// A disk that takes 6 s a flush and a rename, the start's writes over: slot
// 2, and the window closed 3 s later, as the musician closed it. The
// question comes at the quit's bound, where the storage file's write has
// its temporary whole (flushed) with slot 2 and its move into place is
// under way: a copy the next start takes holds the work, so the question
// names only what is not written and says where the work is kept, and
// Quit Anyway ends with status 0 (the question said "the work since it was
// last kept is lost", and the quit ended with status 1). The next start,
// on a quick disk, shows slot 2, which its storage file then holds.
TEST_F(QuitQuestion, ItCountsTheWorkTheStorageFilesTemporaryHoldsAsKept) {
    start("kept_in_the_temporary", {0, false});
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    diskTakes(6000);
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(kCloseAfter);
    closeWithKeys();
    const juce::File temporary = storage.getSiblingFile("s.json.tmp");
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
        << program->state();
    ASSERT_FALSE(program->exited(0)) << "the writes under way ended within the bound: " << said.loadFileAsString();
    // What the disk holds as the question comes: a whole copy the next start takes.
    const int inTheFile = storedActiveSlot();
    const int inTheTemporary = activeSlotStoredIn(temporary);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    screenshot("question_kept_in_the_temporary");
    std::printf("as the question came, the storage file held slot %d, its temporary slot %d, the recovery copy %d\n",
                inTheFile, inTheTemporary, recoveredActiveSlot());
    EXPECT_TRUE(inTheFile == 2 || inTheTemporary == 2) << "the storage file's write of the click never got that far";
    // Its title says so too, once it has looked at the disk again.
    EXPECT_TRUE(waitFor([&] { return shownQuestion() != kQuestion; }, kShownMs)) << "titled: " << kQuestion;

    // Quit Anyway, whether or not the question has said meanwhile that all is written.
    ASSERT_TRUE(clickMiddleButton(shownQuestion().isEmpty() ? juce::String("Your work is kept") : shownQuestion()));
    const Clock::duration took = endedAfter(Clock::now());
    std::printf("Quit Anyway: %s %.1f s later\nstandard error:\n%s\n", program->state().c_str(), secondsOf(took),
                said.loadFileAsString().toRawUTF8());
    EXPECT_LT(took, kQuitEnds);
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    EXPECT_FALSE(said.loadFileAsString().contains("without keeping the work")) << said.loadFileAsString();
    std::printf("after the quit the storage file held slot %d, its temporary slot %d, the recovery copy %d\n",
                storedActiveSlot(), activeSlotStoredIn(temporary), recoveredActiveSlot());
    ended();

    const juce::String shown = startAgainAndEnd({kMainTitle + " *", kMainTitle});
    std::printf("the next start showed \"%s\"; its storage file holds slot %d; the recovery copy %d\n",
                shown.toRawUTF8(), storedActiveSlot(), recoveredActiveSlot());
    EXPECT_EQ(shown, kMainTitle + " *") << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2) << "the next start did not show the newest work";
    EXPECT_FALSE(temporary.exists()) << "taken, the temporary is the storage file now";
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
}

// A disk that takes 6 s a flush and a rename: slot 2, Save As s, close. The
// question follows the disk: once the recovery copy is in place and the
// storage file holds the work it says "Your work is kept", while the note
// beside the copy ("state.json", which names s) is still being written: the
// note is no part of the work, the copy naming its project itself (the
// question waited for the note, and a quit before it was written said "could
// not write the recovery copy" with status 1). Quit Anyway then ends with
// status 0, and the next start, on a quick disk, shows s with slot 2, as
// s.lyrane and the copies hold it.
TEST_F(QuitQuestion, TheWorkIsKeptOnceTheCopiesHoldItWhateverTheNoteBesideThem) {
    const juce::String kept = "Your work is kept";
    start("kept_beside_the_note", {6000, false});
    focusThePage();
    ASSERT_LT(clickPill(2), kClickShows);
    ASSERT_NO_FATAL_FAILURE(saveAs("s"));
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
        << program->state();
    ASSERT_FALSE(program->exited(0)) << "the writes under way ended within the bound: " << said.loadFileAsString();
    const auto asked = Clock::now();
    const juce::File note = folder.getChildFile("disk/s.recovery/state.json");
    bool noteUnderWay = false;
    ASSERT_TRUE(waitFor(
        [&] {
            noteUnderWay = note.getSiblingFile("state.json.tmp").exists();
            return windows->titled(kept).has_value();
        },
        kEndedMs))
        << "the question never said the work is kept";
    std::printf("the question said the work is kept %.1f s after it asked; the note was %s\n",
                secondsOf(Clock::now() - asked), noteUnderWay ? "still being written" : "written");
    // Where the storage file's last rename came after the note's, the work
    // was kept only after the note was written: the order of the two writes,
    // which the load decides, tells nothing then.
    const juce::StringArray steps = linesOf(folder.getChildFile("slow_steps.txt"));
    const auto lastRename = [&steps](const juce::String& ending) {
        for (int i = steps.size(); --i >= 0;)
            if (steps[i].startsWith("rename ") && steps[i].endsWith(ending)) return i;
        return -1;
    };
    const bool storageLast = lastRename("/s.json.tmp") > lastRename("/state.json.tmp");
    EXPECT_TRUE(noteUnderWay || storageLast) << "it waited for the note";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot("question_kept_beside_the_note");
    ASSERT_TRUE(clickMiddleButton(kept)) << "Quit Anyway";
    const Clock::duration took = endedAfter(Clock::now());
    std::printf("Quit Anyway: %s %.1f s later\nstandard error:\n%s\n", program->state().c_str(), secondsOf(took),
                said.loadFileAsString().toRawUTF8());
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    EXPECT_FALSE(said.loadFileAsString().contains("without keeping the work")) << said.loadFileAsString();
    ended();

    const juce::String shown = startAgainAndEnd({titleOf("s", false), titleOf("s", true), kMainTitle});
    std::printf("the next start showed \"%s\" with active slot %d; s.lyrane: %d; the recovery copy: %d\n",
                shown.toRawUTF8(), storedActiveSlot(), projectActiveSlot(onDisk("s.lyrane")), recoveredActiveSlot());
    EXPECT_EQ(shown, titleOf("s", false)) << said.loadFileAsString();
    EXPECT_EQ(storedActiveSlot(), 2);
    EXPECT_EQ(projectActiveSlot(onDisk("s.lyrane")), 2);
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
}

}  // namespace
}  // namespace lr8::app
