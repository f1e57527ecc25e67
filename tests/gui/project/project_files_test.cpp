/*
 * Covers the life of a project file: saving, opening, the recent list, the recovery copy, the
 * title's mark for unsaved changes, and quitting. The tests change the model through the stage,
 * call ProjectFiles directly, and compare its status, the window title and the files written. The
 * stage is quiet unless a test says otherwise, so no question box opens. Saves through save() or a
 * chooser are waited for with written(), while saveProject() returns its result. Timer ticks are
 * called by hand, and quits need the message loop to run before they end.
 */
#include "gui/project/project_files.h"

#include <gtest/gtest.h>

#include "files/project/project_json.h"
#include "files/sound/pad_params.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/support/message_loop.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"
#include "model/storage/key_value_storage.h"

namespace lr8::gui {
namespace {

TEST(ProjectFiles, RecoveryFolderSitsBesideTheStorageFile) {
    struct Case {
        const char* storage;
        const char* folder;
    };
    // Only the exact name storage.json gives a folder called Recovery. Other names lose their
    // extension, if they have one, and gain .recovery, so two storage files in one folder do not
    // share a recovery folder. The last case shows that capitals count.
    const Case cases[] = {
        {"/data/Lyrane8/storage.json", "/data/Lyrane8/Recovery"},
        {"/tmp/lr8_selftest_storage.json", "/tmp/lr8_selftest_storage.recovery"},
        {"/w/s.json", "/w/s.recovery"},
        {"/w/notes", "/w/notes.recovery"},
        {"/w/Storage.json", "/w/Storage.recovery"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recoveryFolderFor(juce::File(c.storage)).getFullPathName(), juce::String(c.folder)) << c.storage;
    // Without a storage file there is no recovery folder either, and a ProjectFiles made with none
    // keeps nothing.
    EXPECT_EQ(recoveryFolderFor(juce::File()), juce::File());
}

TEST(ProjectFiles, SaveWritesCompactTextNamesTheTitleAndAChangeMarksItModified) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    files.updateWindowTitle();
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled");
    EXPECT_FALSE(files.isModified()) << "a fresh project has nothing to save";

    stage.setTempo(133);
    EXPECT_TRUE(files.isModified());
    const juce::File song = stage.folder("songs/song.lyrane");
    ASSERT_TRUE(files.saveProject(song)) << files.status;
    EXPECT_EQ(files.status, "saved song.lyrane");
    EXPECT_EQ(stage.title, "Lyrane 8 - song");
    EXPECT_FALSE(files.isModified());

    const std::string text = song.loadFileAsString().toStdString();
    json::Value value;
    ASSERT_TRUE(json::parseJson(text, value));
    // Writing the parsed value again with no indent gives the same text only if the saved one had
    // no blanks to lose.
    EXPECT_EQ(text, json::stringifyJson(value, 0)) << "compact: no blanks or line breaks between tokens";
    files::ProjectDocument defaults, document;
    ASSERT_TRUE(files::readProjectText(text, defaults, document).ok);
    EXPECT_EQ(document.music.tempo, 133);
    // The project takes its name from the file, without the extension.
    EXPECT_EQ(document.meta.name, "song");
    EXPECT_FALSE(document.meta.created.empty());

    stage.setTempo(99);
    // isModified() needs no tick, but the title does, so the timer is run by hand.
    files.timerCallback();
    files.keepRecoveryNow();
    EXPECT_EQ(stage.title, "Lyrane 8 - song *") << "the next tick shows the change";
}

TEST(ProjectFiles, SaveAsGivesTheChosenNameTheProjectExtension) {
    ProjectFilesStage stage;
    // The extension is replaced, not added to: song.txt becomes song.lyrane, and no file appears
    // under the name as typed.
    stage.scriptChooser(stage.folder("song.txt"));
    stage.files->saveAs();
    ASSERT_TRUE(stage.written());
    EXPECT_EQ(stage.asked.title, "Save the project as");
    EXPECT_EQ(stage.asked.start.getFileName(), "Untitled.lyrane");
    EXPECT_TRUE(stage.folder("song.lyrane").existsAsFile());
    EXPECT_FALSE(stage.folder("song.txt").exists());
    EXPECT_EQ(stage.files->currentFile, stage.folder("song.lyrane"));

    // An empty file is how the chooser reports a cancel.
    stage.scriptChooser({});
    stage.files->saveAs();
    EXPECT_EQ(stage.asked.start.getFileName(), "song.lyrane") << "the next chooser starts at the current file";
    EXPECT_EQ(stage.files->currentFile, stage.folder("song.lyrane")) << "a cancelled chooser changes nothing";
}

TEST(ProjectFiles, AFailedSaveChangesNothingAndSaysWhy) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File song = stage.folder("song.lyrane");
    // A good save first, so that there is a current file, a baseline and a recent list which the
    // failed one could damage.
    ASSERT_TRUE(files.saveProject(song));
    const std::string baseline = files.baselineText;
    const juce::StringArray recent = files.loadRecentProjects();

    // The target's folder is a plain file, so the write has to fail.
    stage.temp.write("blocker", "a file where a folder would have to be");
    const juce::File unwritable = stage.folder("blocker/other.lyrane");
    EXPECT_FALSE(files.saveProject(unwritable));
    EXPECT_TRUE(files.status.startsWith("could not write " + unwritable.getFullPathName() + ": ")) << files.status;
    EXPECT_GT(files.status.length(), ("could not write " + unwritable.getFullPathName() + ": ").length())
        << "the reason follows the path";
    EXPECT_EQ(files.currentFile, song);
    EXPECT_EQ(files.baselineText, baseline);
    EXPECT_EQ(files.loadRecentProjects(), recent);
    EXPECT_FALSE(files.isModified()) << "the meta of the failed save is taken back";
    // A save names the project after its file. Had the failed one left its mark, the name would be
    // "other".
    EXPECT_EQ(stage.view.read([](app::Lyrane& model) { return model.meta.name; }), "song");
}

TEST(ProjectFiles, OpenBringsTheSavedProjectBackAndRefusalsLeaveItAsItWas) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File song = stage.folder("song.lyrane");
    // 133 goes into the file and 99 stays unsaved, so the tempo tells which of the two is in
    // place.
    stage.setTempo(133);
    ASSERT_TRUE(files.saveProject(song));
    stage.setTempo(99);
    ASSERT_TRUE(files.isModified());

    // With false the unsaved 99 is dropped without a question; true would look at unsaved changes
    // first.
    ASSERT_TRUE(files.openProject(song, false)) << files.status;
    EXPECT_EQ(stage.tempo(), 133);
    EXPECT_FALSE(files.isModified());
    EXPECT_EQ(files.status, "opened song.lyrane");
    EXPECT_TRUE(files.loadRecentProjects().contains(song.getFullPathName()));

    const juce::File missing = stage.folder("nowhere.lyrane");
    EXPECT_FALSE(files.openProject(missing, false));
    EXPECT_EQ(files.status, "not found: " + missing.getFullPathName());

    const juce::File broken = stage.folder("broken.lyrane");
    // Well-formed text with the right format and version but no slots, so it is the content that
    // is refused and not the syntax.
    broken.replaceWithText("{\"format\":\"lyrane8-project\",\"version\":1,\"music\":{\"slots\":[]}}");
    EXPECT_FALSE(files.openProject(broken, false));
    EXPECT_TRUE(files.status.startsWith("The project did not open: ")) << files.status;
    EXPECT_TRUE(files.status.contains("four slots")) << files.status;
    // The refusal comes before anything is taken over: tempo, current file and title are still
    // those of the last good open.
    EXPECT_EQ(stage.tempo(), 133);
    EXPECT_EQ(files.currentFile, song);
    EXPECT_EQ(stage.title, "Lyrane 8 - song");
}

// The recovery copy (or a copy a start kept beside it) opened by hand is a
// plain project: it opens without a warning, and its count goes neither into
// the project nor into its saves. (It used to warn that "lyrane8.workCount"
// was not known and carry it under "extensions" into every save.)
TEST(ProjectFiles, ARecoveryCopyOpenedByHandIsAPlainProject) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    stage.setTempo(133);
    files.autosaveNow();
    // No value means no failure to report. The copy has to be on the disk before it is read below.
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    const juce::File copy = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    // Shows that the copy does carry the count, without which its absence from the saves would
    // prove nothing.
    ASSERT_TRUE(copy.loadFileAsString().startsWith("{\"lyrane8.workCount\":"));
    const juce::File kept = files.recoveryFolder.getChildFile("current.lyrane.newer");
    ASSERT_TRUE(copy.copyFileTo(kept));
    // Moves the work away from the copy's 133, so that opening it has a visible effect.
    stage.setTempo(99);

    for (const juce::File& opened : {copy, kept}) {
        SCOPED_TRACE(opened.getFileName());
        ASSERT_TRUE(files.openProject(opened, false)) << files.status;
        EXPECT_EQ(files.status, "opened " + opened.getFileName()) << "no warning";
        EXPECT_EQ(stage.tempo(), 133);
        const juce::File song = stage.folder("song.lyrane");
        ASSERT_TRUE(files.saveProject(song)) << files.status;
        EXPECT_FALSE(song.loadFileAsString().contains("workCount")) << song.loadFileAsString().substring(0, 80);
        // The project in memory is looked at too, since a count held there would reach later
        // saves.
        EXPECT_EQ(files.snapshotProject().find("workCount"), std::string::npos);
    }
}

// Playing back what the lanes hold is no change by the user: neither the
// project nor the slot's sound is marked, and a save while playing clears the
// mark as any save does. A move by the user still counts.
TEST(ProjectFiles, PlayingAutomationBackMarksNeitherTheProjectNorTheSound) {
    ProjectFilesStage stage;
    ProjectFiles& project = *stage.files;
    const std::string toneX = files::padParamId(0, 0);
    const std::string echoWet = "knobDrumEchoWet";
    // Both lanes hold 0.9 on all 16 steps, so playback gives the same value wherever it stands.
    // They are added before the save, as adding them is a change of its own.
    stage.view.act([&](app::Lyrane& m) {
        for (const std::string& id : {toneX, echoWet}) {
            m.addLane(id);
            for (int step = 0; step < 16; ++step) m.setLaneStep(id, m.editingSeq, step, 0.9);
        }
    });
    ASSERT_TRUE(project.saveProject(stage.folder("song.lyrane")));
    // Asks about the sound of the active slot, which is marked separately from the project.
    auto soundChanged = [&] {
        return stage.view.read([](app::Lyrane& m) { return m.isSlotSoundChanged(m.activeSlot); });
    };
    auto value = [&](const std::string& id) {
        return stage.view.read([&](app::Lyrane& m) { return m.findParam(id)->value; });
    };
    ASSERT_FALSE(soundChanged());
    const double wetBefore = value(echoWet);
    // Counted on across both calls of play so that the clock never runs backwards: the first 60
    // ticks cover 0 to 1.18 seconds, the next 60 go on from 1.2.
    int tick = 0;
    auto play = [&](int ticks) {
        for (int k = 0; k < ticks; ++k, ++tick) stage.view.act([t = tick * 0.02](app::Lyrane& m) { m.clockTick(t); });
    };

    stage.view.act([](app::Lyrane& m) { m.togglePlay(); });
    play(60);
    // The lane's 0.9 arrives as 0.8 because the pad has negative values too: 2 x 0.9 - 1 = 0.8.
    ASSERT_NEAR(value(toneX), 0.8, 1e-9) << "the lane plays";
    // Proves that the second lane moves its knob as well; otherwise the unmarked project below
    // would say little.
    ASSERT_NE(value(echoWet), wetBefore);
    EXPECT_FALSE(project.isModified()) << "while playing";
    EXPECT_FALSE(soundChanged());
    stage.view.act([&](app::Lyrane& m) { m.setParam(echoWet, 0.37); });  // the user turns a knob meanwhile
    EXPECT_TRUE(project.isModified());
    // The project has a current file by now, so save() asks for none. It runs during playback,
    // when the values in the model are partly those of the lanes.
    project.save();
    ASSERT_TRUE(stage.written());
    // Playback goes on after the save, to show that further lane values do not mark the project
    // again.
    play(60);
    EXPECT_FALSE(project.isModified()) << "saved while playing";
    EXPECT_EQ(stage.title, "Lyrane 8 - song");
    // Stopping is checked on its own, since values may move once the lanes let go of them.
    stage.view.act([](app::Lyrane& m) { m.togglePlay(); });
    EXPECT_FALSE(project.isModified()) << "stopped";
    EXPECT_FALSE(soundChanged());

    stage.view.act([&](app::Lyrane& m) { m.setParam(toneX, -0.3); });
    EXPECT_TRUE(project.isModified()) << "a pad moved by the user";
    EXPECT_TRUE(soundChanged());
}

TEST(ProjectFiles, NewAndOpenActAtOnceWhenNothingIsUnsaved) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File song = stage.folder("song.lyrane");
    ASSERT_TRUE(files.saveProject(song));
    files.newProject();
    EXPECT_EQ(files.currentFile, juce::File()) << "nothing unsaved: New acts at once";
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled");
    EXPECT_TRUE(files.openProject(song, true)) << "nothing unsaved: no question";
}

TEST(ProjectFiles, QuietNewAfterAChangeAsksNothingAndKeepsTheWork) {
    ProjectFilesStage stage;
    // The stage is quiet, so nobody can be asked. New then gives up and says why instead of
    // dropping the change.
    stage.setTempo(99);
    stage.files->newProject();
    EXPECT_EQ(stage.tempo(), 99);
    EXPECT_EQ(stage.files->status, "\"Untitled\" has changes that are not saved.");
}

TEST(ProjectFiles, WithoutARecoveryFolderNothingIsKeptOnTheDisk) {
    ProjectFilesStage stage;
    // A second object on the same view, this time with no recovery folder. It does not get the
    // stage's setup, so quiet has to be set by hand.
    ProjectFiles files(&stage.view.ctx, juce::File());
    files.quiet = true;
    stage.setTempo(99);
    files.autosaveNow();
    files.timerCallback();
    EXPECT_FALSE(files.saveStyle("Somewhere"));
    EXPECT_EQ(files.status, "style not saved: there is no styles folder");
    // A name joined to an empty folder could end up in the working directory or at the root, so
    // both places are looked at.
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("Somewhere.json").exists());
    EXPECT_FALSE(juce::File("/current.lyrane").exists());
    EXPECT_TRUE(files.buildFileMenu().containsAnyActiveItems()) << "the factory styles are still offered";
}

// Before a quit the recovery copy and the storage file are written side by
// side; once both are, the quit goes on without a question.
TEST(ProjectFiles, AQuitGoesOnOnceTheWorkIsWritten) {
    // Declared before the stage so that the folder outlives everything that writes into it.
    const lr8::test::TempFolder storage;
    const std::string storageFile = (storage.path() / "s.json").string();
    ProjectFilesStage stage({}, storageFile);
    stage.files->quiet = false;  // a question would open a box: none may be needed
    stage.setTempo(121);
    bool quit = false;
    // Set before the quit begins, because this call is the only sign that it has ended.
    stage.files->quitSteps.ends = [&quit] { quit = true; };
    stage.files->confirmQuit();
    // The quit ends from the message loop, so the flag is still to be waited for after
    // confirmQuit() returns.
    EXPECT_TRUE(runMessageLoopUntil([&quit] { return quit; }));

    files::ProjectDocument defaults, document;
    const juce::File copy = stage.files->recoveryFolder.getChildFile("current.lyrane");
    ASSERT_TRUE(files::readProjectText(copy.loadFileAsString().toStdString(), defaults, document).ok);
    EXPECT_EQ(document.music.tempo, 121);
    // A storage object of its own reads the file afresh, so the value comes from the disk and not
    // from the running model.
    const std::optional<std::string> session =
        model::KeyValueStorage(storageFile).get(app::Lyrane::settingKey(app::Lyrane::kSessionName));
    ASSERT_TRUE(session.has_value()) << "the session is in the storage file when the quit goes on";
    EXPECT_NE(session->find("\"bpm\":121"), std::string::npos);
}

// Quiet (the self-test) nobody can be asked: the quit goes on, and what was
// not written is said at the end.
TEST(ProjectFiles, AQuietQuitGoesOnWhenTheWorkCannotBeWritten) {
    const lr8::test::TempFolder blocked;
    blocked.write("blocker", "a file where a folder should be");
    // Both the recovery folder and the storage file lie below a plain file, so neither can be
    // written.
    ProjectFilesStage stage(juce::File((blocked.path() / "blocker" / "s.recovery").string()),
                            (blocked.path() / "blocker" / "s.json").string());
    bool quit = false;
    stage.files->quitSteps.ends = [&quit] { quit = true; };
    stage.files->confirmQuit();
    EXPECT_TRUE(runMessageLoopUntil([&quit] { return quit; }));
    EXPECT_EQ(stage.view.hooks.keeping.failing().size(), 1u) << "the recovery copy, heard at once";
}

TEST(ProjectFiles, TheRecentListKeepsTheNewestEightWithoutDuplicates) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    // Nine saves for eight places: p9 is first, p2 last, and p1 has dropped out.
    for (int i = 1; i <= 9; ++i) ASSERT_TRUE(files.saveProject(stage.folder("p" + std::to_string(i) + ".lyrane")));
    juce::StringArray recent = files.loadRecentProjects();
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(juce::File(recent[0]).getFileName(), "p9.lyrane");
    EXPECT_EQ(juce::File(recent[7]).getFileName(), "p2.lyrane");

    // Saving a file already listed moves it to the front instead of adding it again, so the count
    // stays at eight.
    ASSERT_TRUE(files.saveProject(stage.folder("p5.lyrane")));
    recent = files.loadRecentProjects();
    EXPECT_EQ(recent.size(), 8);
    EXPECT_EQ(juce::File(recent[0]).getFileName(), "p5.lyrane");
    int fives = 0;
    for (const juce::String& path : recent) fives += juce::File(path).getFileName() == "p5.lyrane" ? 1 : 0;
    EXPECT_EQ(fives, 1);

    // Menu id 100 + i opens entry i of the list.
    ASSERT_TRUE(files.saveProject(stage.folder("p1.lyrane")));
    // After the save of p1 the list begins p1, p5, p9, so entry 1 is p5.
    files.handleFileMenu(101);
    EXPECT_EQ(files.currentFile.getFileName(), "p5.lyrane");
    // This would be entry 99 of a list of eight.
    files.handleFileMenu(199);
    EXPECT_EQ(files.currentFile.getFileName(), "p5.lyrane") << "an entry past the end does nothing";
}

TEST(ProjectFiles, ARecentListThatIsNotAnArrayOfTextsReadsAsTheTextsItHolds) {
    ProjectFilesStage stage;
    model::KeyValueStorage& storage = *stage.view.host->storage;
    const std::string key = app::Lyrane::settingKey("lyrane.v1.recentProjects");
    struct Case {
        const char* stored;
        int count;
    };
    // Of the four entries in the first array only the two texts count; the number and the null are
    // passed over. An object, or text that does not parse, gives an empty list.
    const Case cases[] = {{"[\"/a.lyrane\",3,null,\"/b.lyrane\"]", 2}, {"{\"a\":1}", 0}, {"not json", 0}};
    for (const Case& c : cases) {
        // Stored behind the back of ProjectFiles, which works because the list is read from the
        // storage at each call.
        storage.set(key, c.stored);
        EXPECT_EQ(stage.files->loadRecentProjects().size(), c.count) << c.stored;
    }
}

}  // namespace
}  // namespace lr8::gui
