#include "gui/project/keeping/newest_work.h"

#include <algorithm>

namespace lr8::gui {

namespace {

// Whether the temporary holds newer work than the copy: more counted, or,
// where neither counts, written later.
bool temporaryIsNewer(const CopiesLeft& left) {
    const CopyOnDisk& temporary = left.temporary;
    const CopyOnDisk& copy = left.copy;
    if (!temporary.whole || left.temporaryHoldsCopysWork) return false;
    if (!copy.whole) return true;
    if (temporary.count != 0 || copy.count != 0) return temporary.count > copy.count;
    return temporary.writtenMs > copy.writtenMs;
}

// The project the work of `copy` belongs to, and whether it equals that
// file: the save under way it names where the disk holds what that save
// wrote, else the project it names; the note's where it is of an older
// version, which says nothing of the work being in it.
StartDecision belonging(StartTakes takes, const CopyOnDisk& copy, const std::string& noteNames,
                        const FilesNamed& files) {
    if (!copy.project) return {takes, noteNames, false};
    const model::ProjectOfWork& project = *copy.project;
    const auto inFile = [&](bool claimed, const std::string& file) {
        return claimed && !file.empty() && files.holdsWork && files.holdsWork(takes, file);
    };
    if (const std::optional<model::SaveUnderWay>& saving = project.saving;
        saving && !saving->file.empty() && files.holdsBytes && files.holdsBytes(saving->file, saving->digest))
        return {takes, saving->file, inFile(saving->saved, saving->file)};
    return {takes, project.file, inFile(project.saved, project.file)};
}

// The count of the copy whose work the copies' decision weighs.
std::uint64_t countShown(const CopiesLeft& left, StartTakes takes) {
    const std::optional<RecoverySide> side = recoverySideWeighed(takes);
    if (!side) return left.session.count;
    return *side == RecoverySide::Temporary ? left.temporary.count : left.copy.count;
}

// What the copies alone decide.
StartDecision decideByCopies(const CopiesLeft& left, const SessionHolds& sessionHolds, const FilesNamed& files) {
    const bool temporaryNewer = temporaryIsNewer(left);
    const CopyOnDisk& recovery = temporaryNewer ? left.temporary : left.copy;
    const CopyOnDisk& session = left.session;
    // With no recovery copy there the session is the work, and only it names
    // the project: without the copy, the note is not read.
    const auto sessionAlone = [&] { return belonging(StartTakes::Session, session, {}, files); };
    if (!recovery.whole) {
        if (left.copy.present) return belonging(StartTakes::CopyUnreadable, session, left.noteNames, files);
        return sessionAlone();
    }
    // As new: the recovery copy, as always.
    if (session.whole && session.count > recovery.count) {
        if (!left.copy.present) return sessionAlone();
        const bool alike = sessionHolds(temporaryNewer ? RecoverySide::Temporary : RecoverySide::Copy);
        return belonging(alike ? StartTakes::SessionAlike : StartTakes::SessionNewer, session, left.noteNames, files);
    }
    if (temporaryNewer) return belonging(StartTakes::Temporary, left.temporary, left.noteNames, files);
    const bool newerStill = left.storageTookItsTemporary && session.whole && recovery.count > session.count &&
                            !sessionHolds(RecoverySide::Copy);
    return belonging(newerStill ? StartTakes::CopyNewerStill : StartTakes::Copy, left.copy, left.noteNames, files);
}

// The last save noted that is no older than the copy shown and whose file
// holds what it wrote: the musician's last choice, where no copy knew of it.
std::optional<StartDecision> lastSaveNoted(const CopiesLeft& left, const StartDecision& byCopies,
                                           const FilesNamed& files) {
    if (!files.holdsBytes) return std::nullopt;
    const std::uint64_t shown = countShown(left, byCopies.takes);
    std::vector<const NotedSave*> newer;
    for (const NotedSave& save : left.saves)
        if (save.count >= shown) newer.push_back(&save);
    std::sort(newer.begin(), newer.end(), [](const NotedSave* x, const NotedSave* y) { return x->count > y->count; });
    for (const NotedSave* save : newer) {
        if (!files.holdsBytes(save->file, save->digest)) continue;
        if (save->count == shown) return StartDecision{byCopies.takes, save->file, true, *save};
        const bool alike = files.holdsWork && files.holdsWork(byCopies.takes, save->file);
        // A copy that does not read is kept and said: the page keeps the
        // session's work, named by the file only where it holds that work.
        if (byCopies.takes == StartTakes::CopyUnreadable)
            return alike ? std::optional(StartDecision{byCopies.takes, save->file, true, *save}) : std::nullopt;
        return StartDecision{alike ? StartTakes::SavedAlike : StartTakes::Saved, save->file, true, *save};
    }
    return std::nullopt;
}

}  // namespace

StartDecision decideStart(const CopiesLeft& left, const SessionHolds& sessionHolds, const FilesNamed& files) {
    const StartDecision byCopies = decideByCopies(left, sessionHolds, files);
    const std::optional<StartDecision> bySave = lastSaveNoted(left, byCopies, files);
    if (!bySave) return byCopies;
    // The copies decide the same: they name the save's file already, and
    // will until newer work is written over them.
    const bool copiesDecideTheSame =
        bySave->takes == byCopies.takes && bySave->project == byCopies.project && bySave->equals == byCopies.equals;
    return copiesDecideTheSame ? byCopies : *bySave;
}

bool loadsRecoveryWork(StartTakes takes) {
    return takes == StartTakes::Copy || takes == StartTakes::CopyNewerStill || takes == StartTakes::Temporary;
}

std::optional<RecoverySide> recoverySideWeighed(StartTakes takes) {
    switch (takes) {
        case StartTakes::Copy:
        case StartTakes::CopyNewerStill: return RecoverySide::Copy;
        case StartTakes::Temporary: return RecoverySide::Temporary;
        case StartTakes::Session:
        case StartTakes::SessionNewer:
        case StartTakes::SessionAlike:
        case StartTakes::CopyUnreadable:
        case StartTakes::Saved:
        case StartTakes::SavedAlike: break;
    }
    return std::nullopt;
}

bool loadsSavedFile(StartTakes takes) { return takes == StartTakes::Saved || takes == StartTakes::SavedAlike; }

}  // namespace lr8::gui
