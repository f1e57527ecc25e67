#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
#include <X11/Xlib.h>

// The project is the musician's last choice: the real program under a window
// manager on a slow disk chooses a Save As (or a Save) and its run ends
// before any copy of the work heard how that save ended. The next start, on
// a quick disk, names the file that holds what the musician last chose, with
// the tempo the page had, and Ctrl+S writes that file and no other.

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

struct ProjectChoice : OnASlowDisk {
    // Ctrl+S at the next start writes `name`, holding the tempo the page
    // shows once turned again, and leaves `left` as it was.
    void ctrlSWritesOnly(const juce::String& name, const juce::String& left) {
        const juce::String leftBytes = projectFile(left).loadFileAsString();
        const double before = tempoIn(projectFile(name));
        focusThePage();
        turnTheTempo();
        ASSERT_TRUE(xdotool("key ctrl+s"));
        EXPECT_TRUE(waitFor([&] { return tempoIn(projectFile(name)) != before; }, kShownMs))
            << name << " holds " << tempoIn(projectFile(name));
        if (name != left) {
            EXPECT_EQ(projectFile(left).loadFileAsString(), leftBytes) << "Ctrl+S wrote " << left.toStdString();
        }
    }
};

// A Save As b chosen on a 6 s disk while a is the project, the tempo turned
// after it, and the window closed 3.5 s later: the quit's copies are written
// before b's write ends, which it does behind the question; Quit Anyway.
// The next start shows b with the newest tempo and a mark, and Ctrl+S writes
// b; a keeps its own work. (The start showed "a *", and Ctrl+S wrote the
// newest work over a.)
TEST_F(ProjectChoice, ASaveAsEndingBehindTheQuitsQuestionIsTheProjectAtTheNextStart) {
    start("save_as_behind_the_question", {0, false});
    focusThePage();
    turnTheTempo();
    saveAs("a");
    const double inA = tempoIn(projectFile("a"));
    ASSERT_GT(inA, 0);
    // Both copies hold the turn before the disk slows: the choice is what
    // they hear next.
    turnTheTempo();
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    diskTakes(6000);
    saveAs("b", false);
    turnTheTempo();
    std::this_thread::sleep_for(3500ms);
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs));
    ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
    ASSERT_TRUE(waitFor([&] { return tempoIn(projectFile("b")) > 0; }, kEndedMs)) << "b was never written";
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(answerQuestion(2));  // Quit Anyway
    ASSERT_TRUE(waitFor([&] { return program->exited(0); }, kEndedMs)) << said.loadFileAsString();
    const double inB = tempoIn(projectFile("b"));
    diskTakes(0);
    ended();

    start("save_as_behind_the_question", {0, false}, titleOf("b", true), true);
    ASSERT_FALSE(HasFatalFailure()) << "the next start shows no window titled \"Lyrane 8 - b *\": "
                                    << said.loadFileAsString();
    answerStartBoxes();
    EXPECT_NE(storedTempo(), inB) << "the newest tempo was not restored";
    ctrlSWritesOnly("b", "a");
    EXPECT_EQ(tempoIn(projectFile("a")), inA);
}

// A Save As (or a plain Save) on a 3 s disk, killed as soon as its file is in
// place, before either copy of the work was written after it: the next start
// names that file, without a mark (the work is what it holds), and Ctrl+S
// writes it. (The start showed "first *", and Ctrl+S wrote over first.)
TEST_F(ProjectChoice, AKillRightAfterASaveLeavesTheWorkUnderTheFileItWrote) {
    struct Case {
        const char* what;
        const char* saves;  // the file the save chosen writes
    };
    const Case cases[] = {{"Save As second", "second"}, {"a plain Save", "first"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("kill_after_") + c.saves;
        start(name, {0, false});
        focusThePage();
        saveAs("first");
        turnTheTempo();
        ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
        diskTakes(3000);
        const juce::File saved = projectFile(c.saves);
        const double before = tempoIn(saved);
        if (juce::String(c.saves) == "first") {
            ASSERT_TRUE(xdotool("key ctrl+s"));
        } else {
            saveAs(c.saves, false);
        }
        ASSERT_TRUE(waitFor([&] { return saved.existsAsFile() && tempoIn(saved) != before; }, kEndedMs))
            << c.saves << " was never written";
        program->signal(SIGKILL);
        const double inSaved = tempoIn(saved);
        endedAfter(Clock::now());
        diskTakes(0);
        ended();

        start(name, {0, false}, titleOf(c.saves, false), true);
        ASSERT_FALSE(HasFatalFailure()) << "the next start shows no window titled \"Lyrane 8 - " << c.saves
                                        << "\": " << said.loadFileAsString();
        answerStartBoxes();
        EXPECT_EQ(tempoIn(saved), inSaved);
        ctrlSWritesOnly(c.saves, "first");
        ended();
    }
}

// A Save over q on a 6 s disk, killed as its temporary, written whole, is
// being moved over q: the next start finishes the save, since the note says
// it wrote exactly those bytes, and says so; it names q, without a mark, and
// Ctrl+S writes q. (The temporary was kept aside as "q.unfinished.lyrane",
// q held the work before the save, and the title read "q *".)
TEST_F(ProjectChoice, ASaveOverItsFileKilledBeforeTheMoveIsFinishedAtTheNextStart) {
    start("save_killed_before_the_move", {0, false});
    focusThePage();
    saveAs("q");
    turnTheTempo();
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    const juce::File q = projectFile("q"), temporary = q.getSiblingFile("q.lyrane.tmp");
    const double before = tempoIn(q);
    diskTakes(6000);
    ASSERT_TRUE(xdotool("key ctrl+s"));
    const juce::String moving = "rename " + temporary.getFullPathName();
    ASSERT_TRUE(waitFor([&] { return hasLineStarting(folder.getChildFile("slow_steps.txt"), moving); }, kEndedMs))
        << "the save's move never began";
    program->signal(SIGKILL);
    endedAfter(Clock::now());
    diskTakes(0);
    ended();
    const double saved = tempoIn(temporary);
    ASSERT_NE(saved, before) << "the temporary holds no newer work";
    ASSERT_EQ(tempoIn(q), before) << "q was replaced before the kill";

    start("save_killed_before_the_move", {0, false}, titleOf("q", false), true);
    ASSERT_FALSE(HasFatalFailure()) << "the next start shows no window titled \"Lyrane 8 - q\": "
                                    << said.loadFileAsString();
    const juce::String words = "An unfinished save of " + q.getFullPathName() + " was found in " +
                               temporary.getFullPathName() + "; it holds all that save wrote, and it is that file now.";
    EXPECT_TRUE(waitFor([&] { return hasLineStarting(said, "", words); }, kShownMs)) << said.loadFileAsString();
    EXPECT_EQ(tempoIn(q), saved);
    EXPECT_FALSE(temporary.exists());
    EXPECT_FALSE(q.getSiblingFile("q.unfinished.lyrane").exists()) << "the save was kept aside";
    screenshot("save_finished_at_the_start");
    answerStartBoxes();
    ctrlSWritesOnly("q", "q");
    ended();
}

// The first Save of new work (Ctrl+S, a name chosen) and a close, on a quick
// disk: the next start shows the project, clean, with the work, and no box.
// The recovery copy was written at the save's choice and names the save
// under way, the storage file after its end names the file, and the start
// took that for newer work ("The newest work was restored").
TEST_F(ProjectChoice, AFirstSaveAndACloseStartAgainWithoutABox) {
    start("first_save_then_close", {0, false});
    focusThePage();
    turnTheTempo();
    ASSERT_TRUE(xdotool("key ctrl+s"));
    ASSERT_TRUE(chooseNamed(kSaveAsChooser, "first.lyrane")) << "the first Save asks where";
    ASSERT_TRUE(waitFor([&] { return windows->titled(titleOf("first", false)).has_value(); }, kRestWithinMs))
        << "never saved as first";
    const double saved = tempoIn(projectFile("first"));
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return program->exited(0); }, kEndedMs)) << said.loadFileAsString();
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    ended();

    start("first_save_then_close", {0, false}, titleOf("first", false), true);
    ASSERT_FALSE(HasFatalFailure()) << "the next start shows no window titled \"Lyrane 8 - first\": "
                                    << said.loadFileAsString();
    std::this_thread::sleep_for(1500ms);  // a box comes with the page or within a frame or two of it
    for (const juce::String& box : kStartBoxes) EXPECT_FALSE(windows->titled(box).has_value()) << box;
    EXPECT_FALSE(said.loadFileAsString().contains("newer than the recovery copy")) << said.loadFileAsString();
    answerStartBoxes();
    EXPECT_EQ(storedTempo(), saved);
    ctrlSWritesOnly("first", "first");
    ended();
}

// A run ended while the storage file's write of settings alone was under
// way (a Save As changes the recent list and the count of saves, not the
// work): its temporary holds the same work and project as the file. The
// next start takes the newer settings without a word, and the file it
// passes over goes: no box, no copy set aside. (It said "Newer work was
// found" and kept "s.json.older" for good.)
TEST_F(ProjectChoice, ATemporaryOfNewerSettingsAloneIsTakenWithoutABox) {
    start("settings_alone", {0, false});
    focusThePage();
    turnTheTempo();
    saveAs("a");
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return program->exited(0); }, kEndedMs)) << said.loadFileAsString();
    EXPECT_EQ(program->exitCode(), 0) << said.loadFileAsString();
    ended();
    // What the write cut off left beside the file: one more project in the
    // recent list, one more save counted.
    const juce::var stored = juce::JSON::parse(storage);
    juce::DynamicObject* object = stored.getDynamicObject();
    ASSERT_NE(object, nullptr) << storage.loadFileAsString();
    int changed = 0;
    for (const juce::Identifier& key : [&] {
             juce::Array<juce::Identifier> keys;
             for (const auto& property : object->getProperties()) keys.add(property.name);
             return keys;
         }()) {
        const juce::String name = key.toString();
        if (name.endsWith("recentProjects")) {
            juce::var list = juce::JSON::parse(object->getProperty(key).toString());
            ASSERT_TRUE(list.isArray()) << object->getProperty(key).toString();
            list.getArray()->insert(0, projectFile("b").getFullPathName());
            object->setProperty(key, juce::JSON::toString(list, true));
            ++changed;
        } else if (name.endsWith("storageSaves")) {
            object->setProperty(key, juce::String(object->getProperty(key).toString().getLargeIntValue() + 1));
            ++changed;
        }
    }
    ASSERT_EQ(changed, 2) << "no recent list or count of saves in " << storage.loadFileAsString();
    ASSERT_TRUE(storage.getSiblingFile("s.json.tmp").replaceWithText(juce::JSON::toString(stored)));
    const double saved = storedTempo();

    start("settings_alone", {0, false}, titleOf("a", false), true);
    ASSERT_FALSE(HasFatalFailure()) << "the next start shows no window titled \"Lyrane 8 - a\": "
                                    << said.loadFileAsString();
    std::this_thread::sleep_for(1500ms);  // a box comes with the page or within a frame or two of it
    for (const juce::String& box : kStartBoxes) EXPECT_FALSE(windows->titled(box).has_value()) << box;
    EXPECT_FALSE(storage.getSiblingFile("s.json.older").exists()) << "the file passed over was set aside";
    EXPECT_FALSE(storage.getSiblingFile("s.json.tmp").exists());
    answerStartBoxes();
    EXPECT_EQ(storedTempo(), saved);
    ctrlSWritesOnly("a", "a");
    ended();
}

}  // namespace
}  // namespace lr8::app
