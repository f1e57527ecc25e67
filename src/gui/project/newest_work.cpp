#include "gui/project/newest_work.h"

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

// The project a copy names; the note's where it is of an older version.
std::string projectOf(const CopyOnDisk& copy, const std::string& noteNames) {
    return copy.project ? copy.project->file : noteNames;
}

}  // namespace

StartDecision decideStart(const CopiesLeft& left, const SessionHolds& sessionHolds) {
    const bool temporaryNewer = temporaryIsNewer(left);
    const CopyOnDisk& recovery = temporaryNewer ? left.temporary : left.copy;
    const CopyOnDisk& session = left.session;
    // With no recovery copy there the session is the work, and only it names
    // the project: without the copy, the note is not read.
    const StartDecision sessionAlone{StartTakes::Session, session.project ? session.project->file : std::string()};
    if (!recovery.whole) {
        if (left.copy.present) return {StartTakes::CopyUnreadable, projectOf(session, left.noteNames)};
        return sessionAlone;
    }
    // As new: the recovery copy, as always.
    if (session.whole && session.count > recovery.count) {
        if (!left.copy.present) return sessionAlone;
        const bool alike = sessionHolds(temporaryNewer ? RecoverySide::Temporary : RecoverySide::Copy);
        return {alike ? StartTakes::SessionAlike : StartTakes::SessionNewer, projectOf(session, left.noteNames)};
    }
    if (temporaryNewer) return {StartTakes::Temporary, projectOf(left.temporary, left.noteNames)};
    const bool newerStill = left.storageTookItsTemporary && session.whole && recovery.count > session.count &&
                            !sessionHolds(RecoverySide::Copy);
    return {newerStill ? StartTakes::CopyNewerStill : StartTakes::Copy, projectOf(left.copy, left.noteNames)};
}

bool loadsRecoveryWork(StartTakes takes) {
    return takes == StartTakes::Copy || takes == StartTakes::CopyNewerStill || takes == StartTakes::Temporary;
}

}  // namespace lr8::gui
