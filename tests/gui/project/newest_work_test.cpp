#include "gui/project/newest_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/project/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "model/storage/key_value_storage.h"
#include "model/storage/work_count.h"
#include "session/runtime/kept_as_a_quit_looks.h"

// The next start takes the newest whole copy of the work: the storage file's
// session, the recovery copy, or the temporary a write of the copy left,
// judged by the work count each carries, never by which was written last.
namespace lr8::gui {
namespace {

constexpr std::uint64_t kNone = 0;

// The tempo a project file holds; -1 when it does not read.
double savedTempo(const juce::File& file) {
    std::string text, error;
    files::ProjectDocument defaults, document;
    if (!files::readProjectFileText(file.getFullPathName().toStdString(), text, error)) return -1;
    return files::readProjectText(text, defaults, document).ok ? document.music.tempo : -1;
}

std::string bytesOf(const std::string& path) { return juce::File(juce::String(path)).loadFileAsString().toStdString(); }
void putBytes(const std::string& path, const std::string& bytes) {
    juce::File(juce::String(path))
        .replaceWithText(juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(NewestWork, TheLargerCountIsTheNewerWorkAndCopiesThatCountNoneGoByTheOldOrder) {
    const juce::Time earlier(1000), later(2000);
    struct Case {
        const char* what;
        CopyOnDisk temporary, copy;
        bool temporaryNewer;
    };
    const Case cases[] = {
        {"more work counted", {true, 8, earlier}, {true, 7, later}, true},
        {"as much counted", {true, 7, later}, {true, 7, earlier}, false},
        {"less counted", {true, 6, later}, {true, 7, earlier}, false},
        {"a copy of an older version is older", {true, 1, earlier}, {true, kNone, later}, true},
        {"the temporary of an older version is older", {true, kNone, later}, {true, 3, earlier}, false},
        {"neither counts: the later file", {true, kNone, later}, {true, kNone, earlier}, true},
        {"neither counts, the temporary earlier", {true, kNone, earlier}, {true, kNone, later}, false},
        {"no copy", {true, kNone, earlier}, {}, true},
        {"no temporary read whole", {}, {true, 3, earlier}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(temporaryIsNewer(c.temporary, c.copy), c.temporaryNewer);
    }
    EXPECT_TRUE(recoveryIsNewest(9, 8));
    EXPECT_TRUE(recoveryIsNewest(8, 8)) << "as new: the recovery copy, as always";
    EXPECT_TRUE(recoveryIsNewest(kNone, kNone)) << "neither counts: the recovery copy, as always";
    EXPECT_FALSE(recoveryIsNewest(7, 8));
    EXPECT_FALSE(recoveryIsNewest(kNone, 1)) << "a copy of an older version is older";
}

// A run on the storage file `storage` and the recovery folder `recovery`:
// what the last run left is restored as the program does at its start.
struct StartedRun {
    StartedRun(const juce::File& recovery, const std::string& storage) : stage(recovery, storage) {
        stage.files->restoreLastWork();
    }
    // The storage file holds the session as it is now, written by the saver.
    void keepSession() { ASSERT_EQ(test::keptAsAQuitLooks(*stage.view.host), std::nullopt); }
    void keepRecoveryCopy() {
        stage.files->autosaveNow();
        ASSERT_EQ(stage.files->keepRecoveryNow(), std::nullopt);
    }
    // What the start said in its box, and on standard error.
    juce::String restoredSaid() {
        juce::String said;
        for (const WorkKeeping::News& news : stage.view.hooks.keeping.takeNews())
            if (news.kind == WorkKeeping::News::Kind::WorkRestored) said += juce::String(news.reason);
        return said;
    }
    ProjectFilesStage stage;
};

struct NewestWorkAtStart : testing::Test {
    lr8::test::TempFolder temp;
    const juce::File recovery = juce::File(juce::String((temp.path() / "s.recovery").string()));
    const juce::File copy = recovery.getChildFile(kRecoveryProjectName);
    const std::string storage = (temp.path() / "s.json").string();
    const juce::File song = juce::File(juce::String((temp.path() / "song.lyrane").string()));
};

// The recovery copy's last write did not reach the disk (a slow disk and a
// signal, a kill) while the storage file's did: the next start shows the
// storage file's newer work and says so, and where the work is the saved
// project's, the title has no mark and a Save writes that work.
TEST_F(NewestWorkAtStart, TheStorageFilesNewerSessionIsTakenOverAnOlderRecoveryCopy) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved as song 2.5 s before the end" : "untitled");
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        song.deleteFile();
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(120);
            first.keepRecoveryCopy();
            const juce::String older = copy.loadFileAsString();
            first.stage.setTempo(130);
            if (saved) {
                ASSERT_TRUE(first.stage.files->saveProject(song));
            }
            first.keepSession();
            first.stage.files->keepRecoveryNow();
            // The copy's write of 130 never finished: the disk holds 120.
            ASSERT_TRUE(copy.replaceWithText(older));
        }
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), 130);
        EXPECT_EQ(second.stage.title, saved ? "Lyrane 8 - song" : "Lyrane 8 - Untitled *");
        EXPECT_EQ(second.restoredSaid(), "Lyrane 8 started with the work in its storage file " + juce::String(storage) +
                                             ", which is newer than the recovery copy " + copy.getFullPathName() + ".");
        if (saved) {
            second.stage.files->save();
            EXPECT_EQ(savedTempo(song), 130) << "a Save writes the newer work";
        }
        // The copy is written with the newer work at the first tick.
        second.stage.files->timerCallback();
        ASSERT_EQ(second.stage.files->keepRecoveryNow(), std::nullopt);
        StartedRun third(recovery, storage);
        EXPECT_EQ(third.stage.tempo(), 130);
        EXPECT_EQ(third.restoredSaid(), "") << "both copies hold the work";
    }
}

// Where the recovery copy holds the newer work, or both hold the same, it is
// restored as always, without a word; so are copies of an older version,
// which count none.
TEST_F(NewestWorkAtStart, TheRecoveryCopyIsTakenWhenItIsAsNewOrNewer) {
    struct Case {
        const char* what;
        double copyTempo;   // the session is kept at 110 first
        bool sessionAgain;  // then kept again, after the copy, with the copy's work
        bool uncounted;     // both as an older version wrote them, without counts
    };
    const Case cases[] = {{"the copy newer", 140, false, false},
                          {"both alike, the session counted later", 120, true, false},
                          {"an older version's copies", 140, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        std::string stored;
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(110);
            first.keepSession();
            first.stage.setTempo(c.copyTempo);
            // The editor's places too, which the session keeps as the copy does.
            first.stage.view.act([](app::Lyrane& model) {
                model.selLo = 3;
                model.selHi = 5;
                model.editingSeq = 4;
                model.selectedStep = 6;
                model.drumSync = false;
            });
            first.keepRecoveryCopy();
            if (c.sessionAgain) first.keepSession();
            stored = bytesOf(storage);
        }
        putBytes(storage, stored);  // not the session the run's end kept
        if (c.uncounted) {
            const std::string text = readRecoveryCopy(copy).text;
            putBytes(copy.getFullPathName().toStdString(), text);
            model::KeyValueStorage store(storage);
            store.set(model::kSessionCountKey, "");
            ASSERT_TRUE(store.save());
        }
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), c.copyTempo);
        EXPECT_EQ(second.restoredSaid(), "");
        EXPECT_TRUE(second.stage.files->recoveryCopyHeld) << "the copy holds the work as restored";
    }
}

// The storage file took newer work its last save left in its temporary, and
// the recovery copy holds newer work still: the page shows the copy's, and
// the start's box, which says the temporary was taken, says that too.
TEST_F(NewestWorkAtStart, WhereTheStorageTookItsTemporaryTheBoxSaysTheCopyIsNewerStill) {
    std::string stored;
    {
        StartedRun first(recovery, storage);
        first.stage.setTempo(110);
        first.keepSession();
        stored = bytesOf(storage);
        first.stage.setTempo(140);
        first.keepRecoveryCopy();
    }
    putBytes(storage, stored);  // not the session the run's end kept
    model::KeyValueStorage store(storage);
    store.set("v3-bench:later", "1");  // a save more than the file holds, left in the temporary
    const std::string file = bytesOf(storage);
    ASSERT_TRUE(store.save());
    putBytes(storage + ".tmp", bytesOf(storage));
    putBytes(storage, file);

    StartedRun second(recovery, storage);
    ASSERT_TRUE(second.stage.view.host->storage->temporaryTaken());
    EXPECT_EQ(second.stage.tempo(), 140);
    EXPECT_EQ(second.restoredSaid(), "Lyrane 8 started with the recovery copy " + copy.getFullPathName() +
                                         ", which holds newer work than that.");
}

// A write of the recovery copy cut off by a kill after its temporary was
// whole: the temporary holds the newest work and becomes the recovery copy;
// one cut off as it was written is no copy of anything.
TEST_F(NewestWorkAtStart, AWholeTemporaryOfTheRecoveryCopyThatIsNewestIsTaken) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "cut off");
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        const juce::File temporary = recovery.getChildFile(juce::String(kRecoveryProjectName) + ".tmp");
        std::string stored;
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(120);
            first.keepSession();
            stored = bytesOf(storage);
            first.keepRecoveryCopy();
            const juce::String older = copy.loadFileAsString();
            first.stage.setTempo(130);
            first.keepRecoveryCopy();
            juce::String newer = copy.loadFileAsString();
            ASSERT_TRUE(copy.replaceWithText(older));
            if (!whole) newer = newer.dropLastCharacters(10);
            ASSERT_TRUE(temporary.replaceWithText(newer));
        }
        putBytes(storage, stored);  // the session as the run kept it at 120
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), whole ? 130 : 120);
        EXPECT_EQ(second.restoredSaid().startsWith("Lyrane 8 started with the work in " + temporary.getFullPathName()),
                  whole);
        EXPECT_EQ(temporary.exists(), !whole) << "taken, it is the recovery copy";
        EXPECT_EQ(readRecoveryCopy(copy).text.find("\"tempo\":130") != std::string::npos, whole);
    }
}

// A save of the project cut off after its temporary was whole: that work is
// kept beside the file under a name of its own, and said, before any later
// Save writes the temporary anew. The note of the project a recovery write
// left half done goes too.
TEST_F(NewestWorkAtStart, AnUnfinishedSaveIsKeptBesideTheFileAndNoTemporaryNoteIsLeft) {
    const juce::File unfinished = song.getSiblingFile("song.lyrane.tmp");
    {
        StartedRun first(recovery, storage);
        first.stage.setTempo(120);
        ASSERT_TRUE(first.stage.files->saveProject(song));
        first.keepSession();
        first.stage.files->keepRecoveryNow();
        const juce::String older = song.loadFileAsString();
        first.stage.setTempo(130);
        ASSERT_TRUE(first.stage.files->saveProject(song));
        ASSERT_TRUE(song.moveFileTo(unfinished));
        ASSERT_TRUE(song.replaceWithText(older));
        unfinished.setLastModificationTime(song.getLastModificationTime() + juce::RelativeTime::seconds(1));
        ASSERT_TRUE(
            recovery.getChildFile("state.json.tmp").replaceWithText("{\"file\":\"" + song.getFullPathName() + "\""));
    }
    StartedRun second(recovery, storage);
    const juce::File kept = song.getSiblingFile("song.unfinished.lyrane");
    EXPECT_FALSE(unfinished.exists());
    EXPECT_EQ(savedTempo(kept), 130);
    EXPECT_TRUE(second.restoredSaid().contains("An unfinished save of " + song.getFullPathName() + " was found in " +
                                               unfinished.getFullPathName() + ", newer than the file; it is kept as " +
                                               kept.getFullPathName()));
    EXPECT_FALSE(recovery.getChildFile("state.json.tmp").exists()) << "a note cut off is no note";
}

}  // namespace
}  // namespace lr8::gui
