#include "gui/project/keeping/newest_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/project/keeping/unfinished_writes.h"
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

std::string bytesOf(const std::string& path) { return juce::File(juce::String(path)).loadFileAsString().toStdString(); }
void putBytes(const std::string& path, const std::string& bytes) {
    juce::File(juce::String(path))
        .replaceWithText(juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())));
}

// The one rule of the start, walked over what a run can leave: which copy
// the page shows and which project it belongs to.
TEST(NewestWork, TheStartTakesTheNewestCopyOfOtherWorkUnderTheProjectItNames) {
    const model::ProjectOfWork proj{"/songs/proj.lyrane", true}, proj2{"/songs/proj2.lyrane", false}, untitled{};
    const std::string note = "/songs/noted.lyrane";  // what "state.json" names
    const auto copy = [](std::uint64_t count, std::optional<model::ProjectOfWork> project) {
        return CopyOnDisk{true, true, count, std::move(project), 1000};
    };
    const auto uncounted = [](std::int64_t writtenMs) {
        return CopyOnDisk{true, true, kNone, std::nullopt, writtenMs};
    };
    const CopyOnDisk none{}, cutOff{true, false, kNone, std::nullopt, 0};
    using T = StartTakes;
    using Side = RecoverySide;
    struct Case {
        const char* what;
        CopyOnDisk session, copy, temporary;
        std::set<Side> sessionHolds;  // the copies whose work the session holds
        bool temporaryHoldsCopysWork = false;
        bool storageTookItsTemporary = false;
        StartDecision decided;
    };
    const Case cases[] = {
        {"nothing left", none, none, none, {}, false, false, {T::Session, ""}},
        {"the session alone names its project", copy(4, proj2), none, none, {}, false, false, {T::Session, proj2.file}},
        {"a session alone of an older version is untitled: the note is not read without a copy",
         uncounted(0),
         none,
         none,
         {},
         false,
         false,
         {T::Session, ""}},
        {"the copy newer", copy(7, proj2), copy(8, proj), none, {}, false, false, {T::Copy, proj.file}},
        {"as new: the copy", copy(8, proj2), copy(8, proj), none, {}, false, false, {T::Copy, proj.file}},
        {"the session newer, of another project: its work under its name",
         copy(9, proj2),
         copy(8, proj),
         none,
         {},
         false,
         false,
         {T::SessionNewer, proj2.file}},
        {"the session newer, untitled after New",
         copy(9, untitled),
         copy(8, proj),
         none,
         {},
         false,
         false,
         {T::SessionNewer, ""}},
        {"the session counted later, holding the copy's work",
         copy(9, proj),
         copy(8, proj),
         none,
         {Side::Copy},
         false,
         false,
         {T::SessionAlike, proj.file}},
        {"a session that names none takes the note's name",
         copy(9, std::nullopt),
         copy(8, std::nullopt),
         none,
         {},
         false,
         false,
         {T::SessionNewer, note}},
        {"copies of an older version: the copy, named by the note",
         uncounted(0),
         uncounted(0),
         none,
         {},
         false,
         false,
         {T::Copy, note}},
        {"a session not read, counting more: the copy",
         CopyOnDisk{true, false, 9, proj2, 0},
         copy(8, proj),
         none,
         {},
         false,
         false,
         {T::Copy, proj.file}},
        {"the temporary counts more: taken, under its name",
         copy(7, proj),
         copy(8, proj),
         copy(9, proj2),
         {},
         false,
         false,
         {T::Temporary, proj2.file}},
        {"a temporary holding the copy's work is no newer",
         copy(7, proj),
         copy(8, proj),
         copy(9, proj),
         {},
         true,
         false,
         {T::Copy, proj.file}},
        {"the temporary counts less",
         copy(7, proj),
         copy(8, proj),
         copy(6, proj2),
         {},
         false,
         false,
         {T::Copy, proj.file}},
        {"neither counts, the temporary later",
         none,
         uncounted(1000),
         uncounted(2000),
         {},
         false,
         false,
         {T::Temporary, note}},
        {"neither counts, the temporary earlier",
         none,
         uncounted(2000),
         uncounted(1000),
         {},
         false,
         false,
         {T::Copy, note}},
        {"a temporary cut off", copy(7, proj), copy(8, proj), cutOff, {}, false, false, {T::Copy, proj.file}},
        {"the session newer than the temporary taken over the copy",
         copy(10, proj2),
         copy(8, proj),
         copy(9, proj),
         {},
         false,
         false,
         {T::SessionNewer, proj2.file}},
        {"the session newer, holding the temporary's work",
         copy(10, proj),
         copy(8, proj),
         copy(9, proj),
         {Side::Temporary},
         false,
         false,
         {T::SessionAlike, proj.file}},
        {"a copy that does not read: the session stays under its name",
         copy(5, proj2),
         cutOff,
         none,
         {},
         false,
         false,
         {T::CopyUnreadable, proj2.file}},
        {"a copy that does not read beside a whole temporary",
         copy(5, proj2),
         cutOff,
         copy(6, proj),
         {},
         false,
         false,
         {T::Temporary, proj.file}},
        {"no copy, a whole temporary counting more than the session",
         copy(5, proj2),
         none,
         copy(6, proj),
         {},
         false,
         false,
         {T::Temporary, proj.file}},
        {"no copy, the session newer than a temporary: nothing said",
         copy(7, proj2),
         none,
         copy(6, proj),
         {},
         false,
         false,
         {T::Session, proj2.file}},
        {"the storage took its temporary, the copy newer still",
         copy(7, proj),
         copy(8, proj),
         none,
         {},
         false,
         true,
         {T::CopyNewerStill, proj.file}},
        {"the storage took its temporary, the copy newer but alike",
         copy(7, proj),
         copy(8, proj),
         none,
         {Side::Copy},
         false,
         true,
         {T::Copy, proj.file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CopiesLeft left{c.session, c.copy, c.temporary, c.temporaryHoldsCopysWork, c.storageTookItsTemporary,
                              note, {}};
        const StartDecision decided =
            decideStart(left, [&c](RecoverySide side) { return c.sessionHolds.count(side) != 0; }, {});
        EXPECT_EQ(decided.takes, c.decided.takes);
        EXPECT_EQ(decided.project, c.decided.project);
    }
}

// The musician's last choice: a copy that names a save under way belongs to
// the file that save writes where the disk holds what it wrote (the save
// ended, or its temporary was put in place at this start), else to the
// project the save left, as a failed save leaves it; unmarked only where
// the copy says the work equals that file and the file holds that work.
TEST(NewestWork, TheWorkBelongsToTheSaveItsCopyNamesWhereTheDiskHoldsWhatThatSaveWrote) {
    constexpr std::uint64_t kWritten = 0x5eed, kOther = 0xbad;
    const std::string a = "/songs/a.lyrane", b = "/songs/b.lyrane", first = "/songs/first.lyrane";
    const auto saving = [](std::string left, bool leftSaved, std::string to, bool equals) {
        return model::ProjectOfWork{std::move(left), leftSaved, model::SaveUnderWay{std::move(to), kWritten, equals}};
    };
    const auto copy = [](std::uint64_t count, std::optional<model::ProjectOfWork> project) {
        return CopyOnDisk{true, true, count, std::move(project), 1000};
    };
    const CopyOnDisk none{};
    using T = StartTakes;
    struct Disk {
        std::string file;  // holds kWritten; every other file holds kOther or is absent
        bool holdsWork = true;  // the files hold the work the start takes
    };
    struct Case {
        const char* what;
        CopyOnDisk session, recovery, temporary;
        Disk disk;
        StartDecision decided;
    };
    const Case cases[] = {
        {"Save As b ended, the work unchanged since: b, clean",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, false, b, true)), none, {b}, {T::Copy, b, true}},
        {"Save As b ended, the work moved on since: b, marked",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, false, b, false)), none, {b, false}, {T::Copy, b, false}},
        {"the copy claims the work is b's but b holds other work as loaded: marked",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, false, b, true)), none, {b, false}, {T::Copy, b, false}},
        {"Save As b never reached the disk: the project left, as a failed save leaves it",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, true, b, true)), none, {""}, {T::Copy, a, true}},
        {"b holds something else (another program's file): the project left",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, false, b, true)), none, {"/songs/elsewhere.lyrane"}, {T::Copy, a, false}},
        {"the first Save As of untitled work, its temporary put in place: first",
         copy(5, model::ProjectOfWork{}), copy(8, saving("", false, first, true)), none, {first}, {T::Copy, first, true}},
        {"the first Save As cut off before any byte: untitled",
         copy(5, model::ProjectOfWork{}), copy(8, saving("", false, first, true)), none, {""}, {T::Copy, "", false}},
        {"a plain Save of a ended: a, clean",
         copy(5, model::ProjectOfWork{a, false}), copy(8, saving(a, false, a, true)), none, {a}, {T::Copy, a, true}},
        {"the session names the save, newer than the copy",
         copy(9, saving(a, false, b, true)), copy(8, model::ProjectOfWork{a, false}), none, {b}, {T::SessionNewer, b, true}},
        {"the copy's whole temporary names the save, the copy does not",
         copy(5, model::ProjectOfWork{a, false}), copy(7, model::ProjectOfWork{a, true}), copy(8, saving(a, true, b, true)), {b},
         {T::Temporary, b, true}},
        {"no save under way: the project and the copy's word on it",
         copy(5, model::ProjectOfWork{a, false}), copy(8, model::ProjectOfWork{a, true}), none, {""}, {T::Copy, a, true}},
        {"no save under way, a no longer holds the work: marked",
         copy(5, model::ProjectOfWork{a, false}), copy(8, model::ProjectOfWork{a, true}), none, {"", false}, {T::Copy, a, false}},
        {"a session alone, saving b, b in place", copy(9, saving(a, false, b, true)), none, none, {b},
         {T::Session, b, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CopiesLeft left{c.session, c.recovery, c.temporary, false, false, "/songs/noted.lyrane", {}};
        const FilesNamed files{
            [&c](const std::string& file, std::uint64_t digest) {
                return digest == (file == c.disk.file ? kWritten : kOther);
            },
            [&c](StartTakes, const std::string&) { return c.disk.holdsWork; }};
        EXPECT_EQ(decideStart(left, [](RecoverySide) { return false; }, files), c.decided);
    }
}

// The musician's last choice where no copy knew of it: a save chosen after
// the copy taken was captured (the quit's question answered Save As q while
// a copy's write begun at the close held a slow disk past the run's end).
// The note of begun writes holds each save with its digest and count: the
// last one counted (whatever the order of its line) no lower than the copy
// taken, whose file holds exactly its bytes, names the work, equal to it:
// the copy holds that very capture where it counts the same, else the start
// takes the work from the file, the newest capture on the disk, and says so
// only where it differs from the copy's. The save that decided is the one
// the note keeps for the next start, where the copies do not decide the same.
TEST(NewestWork, TheWorkBelongsToTheLastSaveNotedWhereItsFileHoldsWhatItWrote) {
    const std::string a = "/songs/a.lyrane", b = "/songs/b.lyrane", q = "/songs/q.lyrane";
    const auto copy = [](std::uint64_t count, std::string file, bool saved) {
        return CopyOnDisk{true, true, count, model::ProjectOfWork{std::move(file), saved}, 1000};
    };
    const auto save = [](std::string file, std::uint64_t count) { return NotedSave{std::move(file), count * 16, count}; };
    const CopyOnDisk none{}, cutOff{true, false, kNone, std::nullopt, 0};
    using T = StartTakes;
    struct Case {
        const char* what;
        CopyOnDisk session, recovery, temporary;
        std::vector<NotedSave> saves;
        std::map<std::string, std::uint64_t> disk;  // the digest each file holds; absent: no file
        std::set<std::string> holdWork;            // the files that hold the work the copies decided on
        StartDecision decided;
    };
    const Case cases[] = {
        {"q saved after the copy, holds its bytes and the copy's work: q, clean, not said",
         copy(5, b, true), copy(8, b, true), none, {save(b, 7), save(q, 10)}, {{b, 7 * 16}, {q, 10 * 16}}, {b, q},
         {T::SavedAlike, q, true, save(q, 10)}},
        {"q holds its bytes, newer work than the copy: taken from q",
         copy(5, b, true), copy(8, b, false), none, {save(q, 10)}, {{b, 7 * 16}, {q, 10 * 16}}, {},
         {T::Saved, q, true, save(q, 10)}},
        {"q holds other bytes (another program's file): the copy's project",
         copy(5, b, true), copy(8, b, true), none, {save(q, 10)}, {{b, 7 * 16}, {q, 3}}, {b, q}, {T::Copy, b, true}},
        {"q missing: the copy's project", copy(5, b, true), copy(8, b, true), none, {save(q, 10)}, {{b, 7 * 16}}, {b},
         {T::Copy, b, true}},
        {"the copy written from q's own capture: equal by the count, whatever the files compare",
         copy(5, b, true), copy(10, a, false), none, {save(q, 10)}, {{q, 10 * 16}}, {}, {T::Copy, q, true, save(q, 10)}},
        {"the copy written from q's own capture names q: the copies decide, the line need not stay",
         copy(5, b, true), copy(10, q, true), none, {save(q, 10)}, {{q, 10 * 16}}, {q}, {T::Copy, q, true}},
        {"the copy newer than q's save: the copy names the work (New or Open came after)",
         copy(5, b, true), copy(11, "", false), none, {save(q, 10)}, {{q, 10 * 16}}, {q}, {T::Copy, "", false}},
        {"q noted before b, b counted later: b", copy(5, a, true), copy(8, a, false), none,
         {save(q, 9), save(b, 10)}, {{b, 10 * 16}, {q, 9 * 16}}, {b, q}, {T::SavedAlike, b, true, save(b, 10)}},
        {"q noted after b, b counted later (its write began later): b", copy(5, a, true), copy(8, a, false), none,
         {save(b, 10), save(q, 9)}, {{b, 10 * 16}, {q, 9 * 16}}, {b, q}, {T::SavedAlike, b, true, save(b, 10)}},
        {"q noted after b and counted later: q", copy(5, a, true), copy(8, a, false), none, {save(b, 9), save(q, 10)},
         {{b, 9 * 16}, {q, 10 * 16}}, {b, q}, {T::SavedAlike, q, true, save(q, 10)}},
        {"the last save's file never held its bytes, the one before did: that one", copy(5, a, true),
         copy(8, a, false), none, {save(b, 9), save(q, 10)}, {{b, 9 * 16}}, {b}, {T::SavedAlike, b, true, save(b, 9)}},
        {"the session taken, newer than a save noted before it: the session's project", copy(12, b, false),
         copy(8, a, true), none, {save(q, 11)}, {{q, 11 * 16}}, {q}, {T::SessionNewer, b, false}},
        {"the session taken, a save after it with newer work: taken from it", copy(12, b, false), copy(8, a, true),
         none, {save(q, 13)}, {{q, 13 * 16}}, {}, {T::Saved, q, true, save(q, 13)}},
        {"the session alone, a save after it holding its work: q, clean", copy(12, b, false), none, none,
         {save(q, 13)}, {{q, 13 * 16}}, {q}, {T::SavedAlike, q, true, save(q, 13)}},
        {"the copy's whole temporary taken, q saved from the same capture", copy(5, b, true), copy(8, b, true),
         copy(9, b, false), {save(q, 9)}, {{q, 9 * 16}}, {}, {T::Temporary, q, true, save(q, 9)}},
        {"a copy that does not read: named q only where q holds the session's work", copy(5, b, true), cutOff, none,
         {save(q, 10)}, {{q, 10 * 16}}, {q}, {T::CopyUnreadable, q, true, save(q, 10)}},
        {"a copy that does not read, q newer work: the session under its own project, the copy kept and said",
         copy(5, b, true), cutOff, none, {save(q, 10)}, {{q, 10 * 16}}, {}, {T::CopyUnreadable, b, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CopiesLeft left{c.session, c.recovery, c.temporary, false, false, "", c.saves};
        const FilesNamed files{[&c](const std::string& file, std::uint64_t digest) {
                                   const auto held = c.disk.find(file);
                                   return held != c.disk.end() && held->second == digest;
                               },
                               [&c](StartTakes, const std::string& file) { return c.holdWork.count(file) != 0; }};
        EXPECT_EQ(decideStart(left, [](RecoverySide) { return false; }, files), c.decided);
    }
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
    juce::File file(const std::string& name) const { return juce::File(juce::String((temp.path() / name).string())); }
    // The recovery folder's two files as they are now; put back, they stand
    // for writes of them that never reached the disk.
    struct RecoveryFiles {
        std::string copy, state;
    };
    RecoveryFiles recoveryFiles() const {
        return {bytesOf(copy.getFullPathName().toStdString()), bytesOf(state.getFullPathName().toStdString())};
    }
    void putBack(const RecoveryFiles& files) const {
        putBytes(copy.getFullPathName().toStdString(), files.copy);
        putBytes(state.getFullPathName().toStdString(), files.state);
    }

    // A run that saved a at 125, kept both copies at 130, set the tempo
    // `before` (0: none), made `captures` more captures and saved q, its
    // copies since lost: the disk holds them as they were before q was
    // chosen, and q as its save wrote it.
    void saveQPastTheCopies(double before, int captures) {
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        for (const char* name : {"a.lyrane", "q.lyrane"}) file(name).deleteFile();
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(125);
            ASSERT_TRUE(first.stage.files->saveProject(file("a.lyrane")));
            first.stage.setTempo(130);
            first.keepRecoveryCopy();
            first.keepSession();
            copiesBeforeQ = recoveryFiles();
            sessionBeforeQ = bytesOf(storage);
            if (before != 0) first.stage.setTempo(before);
            for (int capture = 0; capture < captures; ++capture) first.stage.files->snapshotProject();
            first.stage.files->saveProjectSoon(file("q.lyrane"));
            ASSERT_TRUE(first.stage.written());
        }
        putBackBeforeQ();
    }
    void putBackBeforeQ() const {
        putBack(copiesBeforeQ);
        putBytes(storage, sessionBeforeQ);
    }

    lr8::test::TempFolder temp;
    const juce::File recovery = file("s.recovery");
    const juce::File copy = recovery.getChildFile(kRecoveryProjectName);
    const juce::File state = recovery.getChildFile(kRecoveryStateName);
    const std::string storage = (temp.path() / "s.json").string();
    const juce::File song = file("song.lyrane");
    RecoveryFiles copiesBeforeQ;
    std::string sessionBeforeQ;
};

// The work saved as proj, then as proj2 and changed; the recovery copy's
// writes after proj never reached the disk, so its note still names proj,
// while the storage file's session holds the newest work. The next start
// shows that work under proj2, the project it belongs to, and a Save writes
// proj2, never proj (the note's name once came with the session's work, and
// a Save wrote it over proj).
TEST_F(NewestWorkAtStart, TheWorkComesBackUnderTheProjectItBelongsToWhateverTheNoteSays) {
    const juce::File proj = file("proj.lyrane"), proj2 = file("proj2.lyrane");
    RecoveryFiles ofProj;
    {
        StartedRun first(recovery, storage);
        first.stage.setTempo(125);
        ASSERT_TRUE(first.stage.files->saveProject(proj));
        first.keepRecoveryCopy();
        ofProj = recoveryFiles();
        first.stage.setTempo(130);
        ASSERT_TRUE(first.stage.files->saveProject(proj2));
        first.stage.setTempo(150);
        first.keepSession();
    }
    putBack(ofProj);
    StartedRun second(recovery, storage);
    EXPECT_EQ(second.stage.tempo(), 150);
    EXPECT_EQ(second.stage.title, "Lyrane 8 - proj2 *");
    second.stage.files->save();
    ASSERT_TRUE(second.stage.written());
    EXPECT_EQ(savedTempo(proj2), 150);
    EXPECT_EQ(savedTempo(proj), 125) << "a Save wrote the work over the project it had left";
}

// New, or Open of another project, after a saved project, the recovery
// copy's writes since lost: the new work comes back under its own name
// (untitled, or the project opened), and a Save never writes the project
// left.
TEST_F(NewestWorkAtStart, NewOrOpenComesBackUnderItsOwnNameNeverTheProjectLeft) {
    const juce::File proj = file("proj.lyrane"), other = file("other.lyrane");
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "Open" : "New");
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        RecoveryFiles ofProj;
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(140);
            ASSERT_TRUE(first.stage.files->saveProject(other));
            first.stage.setTempo(120);
            ASSERT_TRUE(first.stage.files->saveProject(proj));
            first.keepRecoveryCopy();
            ofProj = recoveryFiles();
            if (opened) {
                ASSERT_TRUE(first.stage.files->openProject(other, false));
            } else {
                first.stage.files->newProject();
            }
            first.stage.setTempo(150);
            first.keepSession();
        }
        putBack(ofProj);
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), 150);
        EXPECT_EQ(second.stage.title, opened ? "Lyrane 8 - other *" : "Lyrane 8 - Untitled *");
        second.stage.scriptChooser(juce::File());  // Save As is asked, and cancelled
        second.stage.files->save();
        ASSERT_TRUE(second.stage.written());
        EXPECT_EQ(savedTempo(proj), 120) << "a Save wrote the work over the project it had left";
        if (opened) {
            EXPECT_EQ(savedTempo(other), 150);
        } else {
            EXPECT_EQ(second.stage.asked.title, "Save the project as");
        }
    }
}

// A save chosen whose end no copy of the work heard of (a quit's copies
// written while it ran, a kill right after it): the copies written since the
// choice name it, and the next start finds the work where the disk says the
// musician put it. Each case saves as the musician does, keeps both copies
// before the save's end is said, and puts them back after the run, as a run
// ended then leaves them.
TEST_F(NewestWorkAtStart, TheWorkBelongsToTheLastSaveChosenWhereItsFileHoldsWhatItWrote) {
    enum class Then { Ended, Lost, CutOffAfterItsTemporary };
    struct Case {
        const char* what;
        bool titled;       // a.lyrane saved at 125 first
        const char* save;  // the file the last save writes
        double after;      // the tempo set once it is chosen (0: none)
        Then then;
        const char* title;
        const char* saveWrites;  // the file Ctrl+S then writes
        double tempo;
    };
    const Case cases[] = {
        {"Save As b, played on, the save ended behind the quit", true, "b", 140, Then::Ended, "Lyrane 8 - b *", "b",
         140},
        {"Save As b, killed once b is in place", true, "b", 0, Then::Ended, "Lyrane 8 - b", "b", 130},
        {"a plain Save, killed once it is in place: no mark", true, "a", 0, Then::Ended, "Lyrane 8 - a", "a", 130},
        {"Save As b never reached the disk: the project left", true, "b", 140, Then::Lost, "Lyrane 8 - a *", "a",
         140},
        {"the first Save As, cut off after its temporary", false, "first", 0, Then::CutOffAfterItsTemporary,
         "Lyrane 8 - first", "first", 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        const juce::File a = file("a.lyrane"), chosen = file(std::string(c.save) + ".lyrane");
        for (const juce::File& f : {a, file("b.lyrane"), file("first.lyrane")}) f.deleteFile();
        RecoveryFiles copies;
        std::string session;
        {
            StartedRun first(recovery, storage);
            if (c.titled) {
                first.stage.setTempo(125);
                ASSERT_TRUE(first.stage.files->saveProject(a));
            }
            first.stage.setTempo(130);
            first.stage.files->saveProjectSoon(chosen);
            if (c.after != 0) first.stage.setTempo(c.after);
            first.keepRecoveryCopy();
            first.keepSession();
            copies = recoveryFiles();
            session = bytesOf(storage);
            ASSERT_TRUE(first.stage.written());
        }
        putBack(copies);
        putBytes(storage, session);
        if (c.then == Then::Lost) {
            ASSERT_TRUE(chosen.deleteFile());
        } else if (c.then == Then::CutOffAfterItsTemporary) {
            ASSERT_TRUE(chosen.moveFileTo(chosen.getSiblingFile(chosen.getFileName() + ".tmp")));
        }
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), c.tempo);
        EXPECT_EQ(second.stage.title, juce::String(c.title));
        const juce::File writes = file(std::string(c.saveWrites) + ".lyrane");
        const double before = savedTempo(a);
        second.stage.setTempo(150);
        second.stage.files->save();
        ASSERT_TRUE(second.stage.written());
        EXPECT_EQ(savedTempo(writes), 150);
        if (writes != a && c.titled) {
            EXPECT_EQ(savedTempo(a), before) << "a Save wrote over the project left";
        }
    }
}

// The save of q ended, but no copy written after it reached the disk (the
// copies on the disk are those from before the choice, naming a *): the
// note's line for q, bound to its bytes, names the work q, clean; where q
// holds newer work than the copies, the start takes it from q and says so;
// where q holds other bytes, the copies' project stays. Ctrl+S then writes
// the project named and no other.
TEST_F(NewestWorkAtStart, TheWorkBelongsToTheLastSaveNotedWhereNoCopyWrittenAfterItReachedTheDisk) {
    struct Case {
        const char* what;
        double before;         // the tempo set after the copies were kept, before q was chosen (0: none)
        bool qWrittenOver;     // another program wrote q since
        const char* title;
        double tempo;
        const char* saveWrites;
        bool said;             // the start says it took newer work from q
    };
    const Case cases[] = {
        {"q holds the copies' work", 0, false, "Lyrane 8 - q", 130, "q", false},
        {"q holds newer work than the copies", 140, false, "Lyrane 8 - q", 140, "q", true},
        {"q holds other bytes: the copies' project", 0, true, "Lyrane 8 - a *", 130, "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::File a = file("a.lyrane"), q = file("q.lyrane");
        ASSERT_NO_FATAL_FAILURE(saveQPastTheCopies(c.before, 0));
        if (c.qWrittenOver) putBytes(q.getFullPathName().toStdString(), bytesOf(a.getFullPathName().toStdString()));
        const std::string aHeld = bytesOf(a.getFullPathName().toStdString());
        const std::string qHeld = bytesOf(q.getFullPathName().toStdString());
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.stage.tempo(), c.tempo);
        EXPECT_EQ(second.stage.title, juce::String(c.title));
        EXPECT_EQ(second.restoredSaid().contains("saved last, which is newer than the recovery copy"), c.said);
        second.stage.setTempo(150);
        second.stage.files->save();
        ASSERT_TRUE(second.stage.written());
        const juce::File writes = file(std::string(c.saveWrites) + ".lyrane");
        EXPECT_EQ(savedTempo(writes), 150);
        for (const auto& [other, held] : {std::pair(a, aHeld), std::pair(q, qHeld)})
            if (other != writes) {
                EXPECT_TRUE(bytesOf(other.getFullPathName().toStdString()) == held) << "Ctrl+S wrote " << other.getFileName();
            }
    }
}

// The save of q named the work at a start where no copy did; that start's
// own copies never reached the disk (a kill during their first write on a
// slow disk): the start after it still names q, from the save's line the
// note kept. Once a copy written after the first start names q, or holds
// newer work (New, here), the copies decide and the line is gone. The
// second run counts on from the save it kept, so that line never wins over
// its work. (The note went at the first start, and the next one named the
// project the old copies name; a run counting below the save's line lost its
// New to q.)
TEST_F(NewestWorkAtStart, TheSaveThatNamedTheWorkOutlivesAStartWhoseCopiesNeverReachedTheDisk) {
    enum class Then { CopiesLost, CopiesKept, NewKept };
    struct Case {
        const char* what;
        double before;  // the tempo set after the copies were kept, before q was chosen (0: none)
        Then then;      // what the second run left
        const char* title;
        double tempo;
        bool noteLeft;  // the save's line is still noted after the third start
    };
    const Case cases[] = {
        {"q holds the copies' work, the second start's copies lost", 0, Then::CopiesLost, "Lyrane 8 - q", 130, true},
        {"q holds newer work, the second start's copies lost", 140, Then::CopiesLost, "Lyrane 8 - q", 140, true},
        {"q holds newer work, the second start's copies kept", 140, Then::CopiesKept, "Lyrane 8 - q", 140, false},
        {"New in the second run, its copies kept", 140, Then::NewKept, "Lyrane 8 - Untitled *", 150, false},
    };
    const juce::File note = recovery.getChildFile(BegunWrites::kNoteName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::File q = file("q.lyrane");
        // Captures whose copies never reached the disk either: q's save counts well past the copies.
        ASSERT_NO_FATAL_FAILURE(saveQPastTheCopies(c.before, 20));
        {
            StartedRun second(recovery, storage);
            ASSERT_EQ(second.stage.title, "Lyrane 8 - q");
            if (c.then == Then::NewKept) {
                second.stage.files->newProject();
                second.stage.setTempo(150);
            }
            if (c.then != Then::CopiesLost) {
                second.keepRecoveryCopy();
                second.keepSession();
            }
        }
        if (c.then == Then::CopiesLost) putBackBeforeQ();
        const std::string qHeld = bytesOf(q.getFullPathName().toStdString());
        StartedRun third(recovery, storage);
        EXPECT_EQ(third.stage.title, juce::String(c.title));
        EXPECT_EQ(third.stage.tempo(), c.tempo);
        EXPECT_EQ(note.loadFileAsString().contains("\"save\":"), c.noteLeft) << note.loadFileAsString();
        EXPECT_EQ(bytesOf(q.getFullPathName().toStdString()), qHeld);
    }
}

// A first Save As of untitled work (or a Save As from a project), ended, and
// the quit as it runs on a quick disk: the storage file's session is written
// anew and names the file, while the recovery copy, written at the save's
// choice with the same work, is not written again and names the project the
// save left with the save under way. The next start takes the session,
// counted later, without a word: it holds the copy's work, of the project
// the copy's save made it (the start said "newer" work was found).
TEST_F(NewestWorkAtStart, ASaveThenAQuitLeavesNoNewerWorkToSay) {
    for (const bool fromAProject : {false, true}) {
        SCOPED_TRACE(fromAProject ? "Save As b from a" : "the first Save As");
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        const juce::File a = file("a.lyrane"), b = file("b.lyrane");
        a.deleteFile();
        b.deleteFile();
        {
            StartedRun first(recovery, storage);
            first.stage.setTempo(125);
            if (fromAProject) {
                ASSERT_TRUE(first.stage.files->saveProject(a));
                first.stage.setTempo(130);
            }
            first.stage.files->saveProjectSoon(b);
            ASSERT_TRUE(first.stage.written());
            first.keepSession();
            first.stage.files->autosaveAtTheEnd();
            ASSERT_EQ(first.stage.files->keepRecoveryNow(), std::nullopt);
        }
        StartedRun second(recovery, storage);
        EXPECT_EQ(second.restoredSaid(), "");
        EXPECT_EQ(second.stage.title, "Lyrane 8 - b");
        EXPECT_EQ(second.stage.tempo(), fromAProject ? 130 : 125);
    }
}

// Loading that changes the work (here a tempo past the range, which loads
// as 220; in the program a step cursor moved back) leaves no recovery copy
// that differs from the page: the next start says nothing of newer work
// where none existed (it said the storage file held newer work, from the
// third start on).
TEST_F(NewestWorkAtStart, AStartSaysNewerWorkOnlyWhereTheWorkDiffers) {
    {
        StartedRun first(recovery, storage);
        first.stage.setTempo(120);
        first.keepSession();
        first.keepRecoveryCopy();
    }
    const std::string path = copy.getFullPathName().toStdString();
    putBytes(path, juce::String(bytesOf(path)).replace("\"tempo\":120", "\"tempo\":500").toStdString());
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        StartedRun again(recovery, storage);
        EXPECT_EQ(again.stage.tempo(), 220);
        EXPECT_EQ(again.restoredSaid(), "");
    }
}

// A saved project whose work loading changes (the file and the copy both
// hold a tempo past the range): the copy says its work is in the file, and
// the file holds what the copy does, so the page starts clean, as saved.
TEST_F(NewestWorkAtStart, ASavedProjectStartsCleanWhateverLoadingChangesInIt) {
    {
        StartedRun first(recovery, storage);
        first.stage.setTempo(120);
        ASSERT_TRUE(first.stage.files->saveProject(song));
        first.keepSession();
        first.keepRecoveryCopy();
    }
    for (const juce::File& holding : {copy, song}) {
        const std::string path = holding.getFullPathName().toStdString();
        putBytes(path, juce::String(bytesOf(path)).replace("\"tempo\":120", "\"tempo\":500").toStdString());
    }
    StartedRun second(recovery, storage);
    EXPECT_EQ(second.stage.tempo(), 220);
    EXPECT_EQ(second.stage.title, "Lyrane 8 - song");
}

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
        // The copy holds the work exactly as the page has it, written anew
        // where loading changed anything in it.
        ASSERT_EQ(second.stage.files->keepRecoveryNow(), std::nullopt);
        EXPECT_EQ(readRecoveryCopy(copy).text, second.stage.files->snapshotProject());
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

// A save over the project's file cut off after its temporary was whole,
// before the temporary replaced the file (a kill, the quit's bound on a slow
// disk). Where the temporary holds exactly what the note says that save
// wrote, the start finishes it as the save would have: the file holds the
// work the musician saved, the start names it, and says so. Other work in
// the temporary (no save noted wrote it) is kept beside the file under a name
// of its own, and said. Either way no temporary, nor the note of the project
// a recovery write left half done, is left. (The saved work was kept aside
// as "song.unfinished.lyrane", and the file held the work before the save.)
TEST_F(NewestWorkAtStart, AnUnfinishedSaveIsFinishedWhereItHoldsWhatItWroteElseKeptBesideTheFile) {
    const juce::File unfinished = song.getSiblingFile("song.lyrane.tmp");
    const juce::File kept = song.getSiblingFile("song.unfinished.lyrane");
    for (const bool noted : {true, false}) {
        SCOPED_TRACE(noted ? "what the save noted wrote" : "other work");
        recovery.deleteRecursively();
        juce::File(juce::String(storage)).deleteFile();
        kept.deleteFile();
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
            if (!noted) {
                const juce::String other = unfinished.loadFileAsString().replace("\"tempo\":130", "\"tempo\":135");
                ASSERT_TRUE(unfinished.replaceWithText(other));
            }
            unfinished.setLastModificationTime(song.getLastModificationTime() + juce::RelativeTime::seconds(1));
            ASSERT_TRUE(recovery.getChildFile("state.json.tmp")
                            .replaceWithText("{\"file\":\"" + song.getFullPathName() + "\""));
        }
        StartedRun second(recovery, storage);
        ASSERT_EQ(second.stage.files->keepRecoveryNow(), std::nullopt);  // its writes leave no temporary
        EXPECT_FALSE(unfinished.exists());
        const juce::String said = second.restoredSaid();
        const juce::String found =
            "An unfinished save of " + song.getFullPathName() + " was found in " + unfinished.getFullPathName() + "; ";
        if (noted) {
            EXPECT_EQ(savedTempo(song), 130);
            EXPECT_FALSE(kept.exists());
            EXPECT_TRUE(said.contains(found + "it holds all that save wrote, and it is that file now.")) << said;
            EXPECT_EQ(second.stage.tempo(), 130);
            EXPECT_EQ(second.stage.title, "Lyrane 8 - song");
        } else {
            EXPECT_EQ(savedTempo(song), 120) << "a temporary no save noted wrote replaced the file";
            EXPECT_EQ(savedTempo(kept), 135);
            EXPECT_TRUE(said.contains(found + "it is kept as " + kept.getFullPathName() +
                                      ", to open with FILE > Open...."))
                << said;
        }
        EXPECT_FALSE(recovery.getChildFile("state.json.tmp").exists()) << "a note cut off is no note";
    }
}

// Writes cut off by a kill after their temporary was whole, none of them of
// a project any note of the recovery folder named (the first Save As of an
// untitled project, a style, a MIDI export): each target was noted before
// its write began, so the next start finds every temporary, keeps each one
// that holds what no file holds and says so, and removes the rest.
TEST_F(NewestWorkAtStart, EveryWriteLeftUnfinishedIsFoundAtTheNextStart) {
    const juce::File first = file("first.lyrane"), midi = file("take.mid");
    juce::File style;
    {
        StartedRun run(recovery, storage);
        run.stage.setTempo(130);
        ASSERT_TRUE(run.stage.files->saveProject(first));
        ASSERT_TRUE(run.stage.files->saveStyle("Mine"));
        style = run.stage.files->stylesFolder().getChildFile("Mine.json");
        ASSERT_TRUE(run.stage.files->exportMidi(midi));
        run.keepSession();
        run.keepRecoveryCopy();
    }
    const auto temporaryOf = [](const juce::File& f) { return f.getSiblingFile(f.getFileName() + ".tmp"); };
    // The Save As never put its file in place; the style's temporary holds
    // another style; the export's was cut off as it wrote.
    ASSERT_TRUE(first.moveFileTo(temporaryOf(first)));
    ASSERT_TRUE(style.copyFileTo(temporaryOf(style)));
    ASSERT_TRUE(style.replaceWithText(style.loadFileAsString().replace("Mine", "Older")));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(midi.loadFileAsData(bytes));
    ASSERT_TRUE(temporaryOf(midi).replaceWithData(bytes.getData(), bytes.getSize() - 8));

    StartedRun second(recovery, storage);
    const juce::String said = second.restoredSaid();
    EXPECT_EQ(savedTempo(first), 130);
    EXPECT_TRUE(said.contains("An unfinished save of " + first.getFullPathName() + " was found in " +
                              temporaryOf(first).getFullPathName() + "; " + first.getFullPathName() +
                              " was not there, and it is that file now."))
        << said;
    // Out of the styles folder, whose styles the menu lists: the file's alone.
    const juce::File keptStyle =
        style.getParentDirectory().getSiblingFile(UnfinishedWrite::kStylesFolder).getChildFile("Mine.json");
    EXPECT_TRUE(keptStyle.loadFileAsString().contains("Mine"));
    const std::vector<files::Style> styles = second.stage.files->styleList();
    EXPECT_EQ(std::count_if(styles.begin(), styles.end(), [](const files::Style& s) { return !s.factory; }), 1);
    EXPECT_TRUE(said.contains("An unfinished style save of " + style.getFullPathName() + " was found in " +
                              temporaryOf(style).getFullPathName() + "; it is kept as " + keptStyle.getFullPathName() +
                              "."))
        << said;
    EXPECT_FALSE(said.contains(midi.getFullPathName())) << "a temporary cut off holds nothing to keep: " << said;
    for (const juce::File& f : {first, style, midi}) EXPECT_FALSE(temporaryOf(f).exists()) << f.getFullPathName();
    EXPECT_FALSE(recovery.getChildFile(BegunWrites::kNoteName).exists()) << "the note outlived what it led to";

    StartedRun third(recovery, storage);
    EXPECT_EQ(third.restoredSaid(), "") << "said again";
}

}  // namespace
}  // namespace lr8::gui
