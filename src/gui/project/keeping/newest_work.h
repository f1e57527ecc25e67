#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/project/keeping/noted_save.h"
#include "model/storage/project_of_work.h"

namespace lr8::gui {

// Which copy of the work the next start takes, and what it says: one rule.
// The storage file's session and the recovery copy are written side by side,
// so either may hold the newer work when a run ends (a slow disk, a signal, a
// kill), and a write of the recovery copy cut off after its temporary was
// whole leaves the newest work there. Each carries the work count of the
// capture it was written from (model/storage/work_count.h), and the larger
// count is the newer work; a copy of an older version counts 0, older than
// any that counts; where neither counts, the recovery copy is taken, as it
// always was. No copy is newer than another that holds the same work. The
// work's project comes from the copy taken, which names it in the same write
// (model/storage/project_of_work.h); a copy of an older version names none,
// and then the recovery folder's note ("state.json") names it, as it did.
// Where that copy names a save under way, the disk decides: the work belongs
// to the file the save writes where that file holds what the save wrote
// (it ended, or its temporary was put in place), else to the project the
// save left, as a failed save leaves it. Whether the work equals its file
// is the copy's word, where the file holds that work as loaded.
// A save chosen after the copy taken was captured, whose write ended or was
// cut off after its temporary was whole, is in no copy when every copy
// written after the choice waited on a slow disk past the run's end (the
// quit's question answered Save As while a copy's write begun at the close
// held the disk, a kill). The note of begun writes holds each project save
// with the digest of what it writes and the count of its capture: the last
// noted save (the largest count) whose file holds exactly those bytes,
// counted no lower than the copy taken, is the musician's last choice, and
// the work belongs to it. Where its count is the copy's, the copy holds that
// very capture: the work equals the file. Where it counts more, the file
// holds the newest capture on the disk: the start takes the work from it,
// and says so where it differs from the copy's (StartTakes::Saved).
// A save counted lower than the copy taken was followed by work the copy
// holds, and the copy names the project that work belongs to. A save that
// decides what the copies do not is kept in the note (StartDecision::noted)
// until a start finds a copy that counts as much and names its file, or one
// that counts more: the copies are never written over with a lower count,
// and the start counts on from the largest count noted, so it then decides
// nothing again.
// Pure: the caller reads the copies and the files they name, and acts on
// the decision.

// What one copy on the disk is known to hold before it is loaded.
struct CopyOnDisk {
    bool present = false;                         // something is there (a file, a stored session)
    bool whole = false;                           // read whole within its bound (a session: read at start)
    std::uint64_t count = 0;                      // 0: none written in it
    std::optional<model::ProjectOfWork> project;  // none: written by an older version
    std::int64_t writtenMs = 0;  // the file's time: judges only a temporary and a copy that both count none
};

// What the last run left of the work.
struct CopiesLeft {
    CopyOnDisk session;                    // the storage file's, loaded already by the application object
    CopyOnDisk copy;                       // the recovery copy, "current.lyrane"
    CopyOnDisk temporary;                  // the temporary the copy's last write left
    bool temporaryHoldsCopysWork = false;  // the same work and project as the copy
    bool storageTookItsTemporary = false;  // the storage file took newer work from its own temporary, and says so
    std::string noteNames;                 // the project file "state.json" names; empty: none
    std::vector<NotedSave> saves;          // the project saves the last run noted before writing
};

// A copy of the recovery side, which the session may hold the work of.
enum class RecoverySide { Copy, Temporary };

// What the start does: one of these.
enum class StartTakes {
    Session,         // the session as stored: no recovery copy is there
    SessionNewer,    // the session, newer work than the recovery copy: said
    SessionAlike,    // the session, counted later than the recovery copy but holding its work: not said
    Copy,            // the recovery copy
    CopyNewerStill,  // the recovery copy, newer than what the storage file took from its temporary: said
    Temporary,       // the temporary of the recovery copy, newer than it: it becomes the copy, said
    CopyUnreadable,  // a recovery copy that does not read: the session stays, the report says why
    Saved,           // the file of the last save noted, newer work than every copy: loaded from it, said
    SavedAlike,      // the same, holding the work of the copy it was counted after: loaded from it, not said
};

struct StartDecision {
    StartTakes takes = StartTakes::Session;
    std::string project;  // the project file the work shown belongs to; empty: untitled
    bool equals = false;  // the work shown equals what that file holds: the title has no mark
    // The noted save that decided where the copies alone decide otherwise:
    // the note keeps it for the next start, since until a copy written after
    // this start reaches the disk, the copies there still do.
    std::optional<NotedSave> noted = std::nullopt;

    bool operator==(const StartDecision&) const = default;
};

// Whether the session, as the application object loaded it, holds the work
// of that copy, of the same project: asked only where the answer decides.
using SessionHolds = std::function<bool(RecoverySide)>;

// What the files the copies name hold, asked only where the answer decides.
struct FilesNamed {
    // Whether the file is whole and holds bytes of that digest (model::bytesDigest).
    std::function<bool(const std::string& file, std::uint64_t digest)> holdsBytes;
    // Whether the file holds the work of the copy the start takes, as a load
    // of it puts it in place.
    std::function<bool(StartTakes takes, const std::string& file)> holdsWork;
};

StartDecision decideStart(const CopiesLeft& left, const SessionHolds& sessionHolds, const FilesNamed& files);

// Whether the start shows the recovery copy's work (or its temporary's):
// the page's work is loaded from it.
bool loadsRecoveryWork(StartTakes takes);
// Which copy of the recovery side the decision of `takes` weighs the work
// of: none where it weighs the session's.
std::optional<RecoverySide> recoverySideWeighed(StartTakes takes);
// Whether the start shows the work of the project file it names.
bool loadsSavedFile(StartTakes takes);

}  // namespace lr8::gui
