#include <algorithm>
#include <filesystem>

#include "files/project/project_as_loaded.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/project/keeping/newest_work.h"
#include "gui/project/project_files.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/project/keeping/unfinished_writes.h"
#include "model/storage/project_of_work.h"
#include "model/storage/stored_copy.h"
#include "model/storage/temporary_path.h"
#include "model/storage/work_count.h"
#include "session/documents/session_document.h"
#include "session/runtime/runtime_host.h"

// The start: what the last run left of the work is read, one rule decides
// which copy the page shows and which project it belongs to
// (gui/project/keeping/newest_work.h), and the start acts on it: loads that copy,
// names its project, keeps what a write left unfinished, and says in one box
// what the musician would not expect.
namespace lr8::gui {

namespace {

// Where a write through a temporary left it when it did not finish.
juce::File temporaryOf(const juce::File& file) {
    return juce::File(utf8(model::temporaryPathOf(file.getFullPathName().toStdString())));
}

CopyOnDisk onDisk(const RecoveryCopy& copy, const juce::File& file) {
    return {file.exists(), copy.read, copy.count, copy.project, file.getLastModificationTime().toMilliseconds()};
}

// The storage file's session, as the application object read it at its start.
CopyOnDisk storedSession(const app::Lyrane& lyrane, const model::KeyValueStorage& storage) {
    CopyOnDisk session;
    session.present = storage.get(app::sessionStorageKey()).has_value();
    session.whole = lyrane.storedSessionRead;
    const std::optional<std::string> count = storage.get(model::kSessionCountKey);
    session.count = count ? model::countFrom(*count).value_or(0) : 0;
    if (const std::optional<std::string> project = storage.get(model::kSessionProjectKey))
        session.project = model::projectOfWorkFrom(*project);
    return session;
}

// Whether two copies name the same project file (or neither names one).
bool sameProject(const std::optional<model::ProjectOfWork>& a, const std::optional<model::ProjectOfWork>& b) {
    return a.has_value() == b.has_value() && (!a || a->file == b->file);
}

// Whether two copies name the same project and the same save under way:
// the one that names a later choice is not the other's work.
bool sameChoice(const std::optional<model::ProjectOfWork>& a, const std::optional<model::ProjectOfWork>& b) {
    if (!sameProject(a, b)) return false;
    if (!a) return true;
    const auto& x = a->saving;
    const auto& y = b->saving;
    return x.has_value() == y.has_value() && (!x || (x->file == y->file && x->digest == y->digest));
}

// Whether the file at `path` is whole and holds bytes of that digest: what a
// save under way wrote, put in place.
bool fileHoldsBytes(const std::string& path, std::uint64_t digest) {
    if (!juce::File::isAbsolutePath(utf8(path))) return false;
    std::string text, unreadable;
    return files::readProjectFileText(path, text, unreadable) && model::bytesDigest(text) == digest;
}

// The project file a copy's work belongs to: the file of the save under way
// it names where that file holds what the save wrote (a copy is not written
// again only for its save's end), else the project it names.
std::string fileOfWork(const model::ProjectOfWork& project) {
    if (project.saving && fileHoldsBytes(project.saving->file, project.saving->digest)) return project.saving->file;
    return project.file;
}

// The project files the copies name: a save of any of them cut off may have
// left its temporary, which the start keeps before it decides.
std::vector<std::string> filesNamedBy(const CopiesLeft& copies) {
    std::vector<std::string> named;
    for (const CopyOnDisk* copy : {&copies.session, &copies.copy, &copies.temporary}) {
        if (!copy->project) continue;
        named.push_back(copy->project->file);
        if (copy->project->saving) named.push_back(copy->project->saving->file);
    }
    named.push_back(copies.noteNames);
    return named;
}

// The project file a copy names, when it is one: an absolute path to a file
// that is there. A project that is gone leaves the work untitled.
juce::File projectFileNamed(const std::string& path) {
    const juce::String named = utf8(path);
    if (named.isEmpty() || !juce::File::isAbsolutePath(named)) return {};
    const juce::File file(named);
    return file.existsAsFile() ? file : juce::File();
}

// "state.json" is written after the copy it names the project of: a
// temporary of it that a kill left whole is the newer note and takes its
// place; one cut off is no note at all. Either way the start leaves none.
void settleStateTemporary(const juce::File& folder) {
    const juce::File state = folder.getChildFile(kRecoveryStateName);
    const juce::File temporary = temporaryOf(state);
    if (!temporary.existsAsFile()) return;
    if (!stateFileNamed(temporary).isNotEmpty() || !temporary.moveFileTo(state)) temporary.deleteFile();
}

// What the start's box says of a temporary a write left; nothing where it
// went without loss.
juce::String unfinishedWords(const std::string& target, const UnfinishedWrite& found) {
    const juce::String file = utf8(target);
    const juce::String start =
        "An unfinished " + utf8(found.what) + " of " + file + " was found in " + utf8(found.temporary);
    switch (found.kind) {
        case UnfinishedWrite::Kind::MovedIntoPlace:
            return start + "; " + file + " was not there, and it is that file now.";
        case UnfinishedWrite::Kind::SaveFinished:
            return start + "; it holds all that save wrote, and it is that file now.";
        case UnfinishedWrite::Kind::KeptAside:
            return start + "; it is kept as " + utf8(found.keptAs) +
                   (found.what == "save" ? ", to open with FILE > Open...." : ".");
        case UnfinishedWrite::Kind::NotKept:
            return start + "; it could not be kept under a name of its own (" + utf8(found.reason) +
                   ") and is left where it is.";
        case UnfinishedWrite::Kind::NotRemoved:
            return start + "; it holds nothing the file does not, but it could not be removed (" + utf8(found.reason) +
                   ") and is left where it is.";
        case UnfinishedWrite::Kind::None:
        case UnfinishedWrite::Kind::Removed: break;
    }
    return {};
}

}  // namespace

struct ProjectFiles::LeftAtStart {
    std::vector<std::string> notedTargets;  // the files the last run's writes noted, looked at once
    juce::File copyFile, temporaryFile;
    RecoveryCopy copy, temporary;
    CopiesLeft copies;
    const RecoveryCopy* taken = nullptr;  // the copy the page's work came from; none: the session
    bool temporaryBecameCopy = false;     // a temporary taken is the recovery copy now
    bool unreadableKept = false;          // a copy that did not restore is kept under a name of its own
};

ProjectFiles::LeftAtStart ProjectFiles::readWhatWasLeft() {
    LeftAtStart left;
    app::RuntimeHost& core = *context->core;
    left.copies.session =
        read(*context, [&core](const app::Lyrane& lyrane) { return storedSession(lyrane, *core.storage); });
    BegunWrites::Noted noted = begunWrites->read();
    left.notedTargets = std::move(noted.targets);
    left.copies.saves = std::move(noted.saves);
    // A save noted may name the work, and its line may stay for the next
    // start: every capture from now on counts more, so that it never wins
    // over work this run makes.
    for (const NotedSave& save : left.copies.saves) core.workCount.atLeast(save.count);
    if (recoveryFolder == juce::File()) return left;
    settleStateTemporary(recoveryFolder);
    left.copyFile = recoveryFolder.getChildFile(kRecoveryProjectName);
    left.temporaryFile = temporaryOf(left.copyFile);
    left.copy = readRecoveryCopy(left.copyFile);
    left.temporary = readRecoveryCopy(left.temporaryFile);
    core.workCount.atLeast(std::max(left.copy.count, left.temporary.count));
    left.copies.copy = onDisk(left.copy, left.copyFile);
    left.copies.temporary = onDisk(left.temporary, left.temporaryFile);
    left.copies.temporaryHoldsCopysWork = left.copy.read && left.temporary.read &&
                                          files::sameProjectAsLoaded(left.copy.text, left.temporary.text) &&
                                          sameChoice(left.copy.project, left.temporary.project);
    left.copies.storageTookItsTemporary = core.storage->temporaryTaken().has_value();
    left.copies.noteNames = recoveryStateFile(recoveryFolder).toStdString();
    return left;
}

StartDecision ProjectFiles::takeNewestWork(LeftAtStart& left, files::LoadReport& unrestored) {
    const SessionHolds holds = [this, &left](RecoverySide side) {
        return sessionHoldsWorkOf(side == RecoverySide::Copy ? left.copy : left.temporary, left.copies.session);
    };
    const FilesNamed named{fileHoldsBytes, [this, &left](StartTakes takes, const std::string& path) {
                               return fileHoldsWorkTaken(left, takes, path);
                           }};
    for (;;) {
        const StartDecision decision = decideStart(left.copies, holds, named);
        if (loadsSavedFile(decision.takes)) {
            if (loadSavedFile(decision.project)) return decision;
            // It reads, but no longer loads: no save of it decides again.
            std::erase_if(left.copies.saves, [&decision](const NotedSave& save) { return save.file == decision.project; });
            continue;
        }
        if (!loadsRecoveryWork(decision.takes)) {
            if (decision.takes == StartTakes::CopyUnreadable && unrestored.errors.empty())
                unrestored.addError(left.copy.unreadable);
            return decision;
        }
        const bool temporary = decision.takes == StartTakes::Temporary;
        const RecoveryCopy& copy = temporary ? left.temporary : left.copy;
        // The work is named as it is put in place: the session handed over
        // with it names its project.
        const juce::File file = projectFileNamed(decision.project);
        const model::ProjectOfWork project{file == juce::File() ? std::string() : file.getFullPathName().toStdString(),
                                           file != juce::File() && decision.equals};
        files::LoadReport report = actUnlocked(
            *context, [&copy, &project](app::Lyrane& lyrane) { return lyrane.loadProjectText(copy.text, project); });
        if (report.ok) {
            left.taken = &copy;
            return decision;
        }
        // Cut off as it was written, or no project: it holds no work to take.
        (temporary ? left.copies.temporary : left.copies.copy).whole = false;
        if (!temporary) unrestored = std::move(report);
    }
}

bool ProjectFiles::loadSavedFile(const std::string& path) {
    std::string text, unreadable;
    if (!files::readProjectFileText(path, text, unreadable)) return false;
    const model::ProjectOfWork project{path, true};
    return actUnlocked(*context, [&text, &project](app::Lyrane& lyrane) {
               return lyrane.loadProjectText(text, project);
           }).ok;
}

bool ProjectFiles::sessionHoldsWorkOf(const RecoveryCopy& copy, const CopyOnDisk& session) {
    if (copy.project && session.project && fileOfWork(*copy.project) != fileOfWork(*session.project)) return false;
    return sessionHoldsWorkIn(copy.text);
}

bool ProjectFiles::fileHoldsWorkTaken(const LeftAtStart& left, StartTakes takes, const std::string& path) {
    std::string text, unreadable;
    if (!juce::File::isAbsolutePath(utf8(path)) || !files::readProjectFileText(path, text, unreadable)) return false;
    const std::optional<RecoverySide> side = recoverySideWeighed(takes);
    if (!side) return sessionHoldsWorkIn(text);
    files::ProjectDocument defaults, saved, copied;
    read(*context, [&defaults](const app::Lyrane& lyrane) { lyrane.defaultProject(defaults); });
    const RecoveryCopy& copy = *side == RecoverySide::Temporary ? left.temporary : left.copy;
    if (!files::readProjectText(text, defaults, saved).ok || !files::readProjectText(copy.text, defaults, copied).ok)
        return false;
    // What each save stamps (the name, the time) is no work: a copy made
    // before a Save As holds the work its file holds.
    saved.meta = copied.meta;
    return files::sameProjectAsLoaded(std::move(copied).toText(), std::move(saved).toText());
}

bool ProjectFiles::sessionHoldsWorkIn(const std::string& text) {
    files::ProjectDocument defaults, copied, now;
    read(*context, [&defaults, &now](const app::Lyrane& lyrane) {
        lyrane.defaultProject(defaults);
        lyrane.captureProject(now);
    });
    if (!files::readProjectText(text, defaults, copied).ok) return false;
    // The session keeps no meta, nor what a project carries unread: the
    // copy's stand in for them. Both as this program writes them, so that
    // only the work decides.
    now.meta = copied.meta;
    now.extensions = copied.extensions;
    now.music.random = copied.music.random;
    return files::sameProjectAsLoaded(std::move(now).toText(), std::move(copied).toText());
}

std::string ProjectFiles::nameTheWork(const StartDecision& decision, const LeftAtStart& left) {
    currentFile = projectFileNamed(decision.project);
    files::ProjectDocument saved;
    const bool fileReads = currentFile != juce::File() && readProjectFile(currentFile, saved);
    if (left.taken == nullptr) {
        // The session keeps no project meta, nor what a project carries
        // unread: the project file's are the work's, as Open and Save made
        // them; else the recovery copy's, where it is of the same project.
        files::ProjectDocument defaults, copied;
        if (fileReads) {
            takeCarriedParts(saved);
        } else if (left.copy.read && sameProject(left.copy.project, left.copies.session.project)) {
            read(*context, [&defaults](const app::Lyrane& lyrane) { lyrane.defaultProject(defaults); });
            if (files::readProjectText(left.copy.text, defaults, copied).ok) takeCarriedParts(copied);
        }
    }
    if (fileReads) baselineText = std::move(saved).toText();
    std::string work = snapshotProject();
    // Work that equals its file (the copy says so, and the file holds that
    // work): the work as loaded is the file's, so the page starts clean,
    // whatever the loading changed in it.
    if (fileReads && decision.equals) baselineText = work;
    return work;
}

// The taken temporary becomes the recovery copy; where it cannot, it goes
// under a name of its own, so that the next autosave, which writes the
// temporary anew, never cuts it.
juce::String ProjectFiles::keepTakenTemporary(LeftAtStart& left) {
    const juce::String found = "Lyrane 8 started with the work in " + left.temporaryFile.getFullPathName() +
                               ", newer than the recovery copy: the last autosave did not finish writing it";
    if (left.temporaryFile.moveFileTo(left.copyFile)) {
        left.temporaryBecameCopy = true;
        return found + "; it is now the recovery copy " + left.copyFile.getFullPathName() + ".";
    }
    std::string why;
    const std::optional<std::string> kept =
        model::moveUnderFreeName(left.temporaryFile.getFullPathName().toStdString(),
                                 left.copyFile.getFullPathName().toStdString() + ".newer", &why);
    return found + (kept ? "; it is kept as " + utf8(*kept) + "."
                         : "; it could not be kept under a name of its own (" + utf8(why) + ").");
}

// A recovery copy that did not restore (too large, cut off, not a project)
// may hold the only copy of work this program cannot read now: its bytes
// go under a name of its own before the autosave writes the copy anew, and
// the report says where.
bool ProjectFiles::keepUnreadableCopy(const juce::File& copy, files::LoadReport& report) {
    if (!copy.existsAsFile()) return false;
    std::string why;
    const std::string path = copy.getFullPathName().toStdString();
    const std::optional<std::string> kept = model::moveUnderFreeName(path, path + ".unreadable", &why);
    report.addWarning(kept ? "it is kept as " + *kept
                           : "it could not be kept under a name of its own (" + why + ") and is left where it is");
    return kept.has_value();
}

// A save, an export or a style cut off after it wrote its temporary whole (a
// kill, a quit's bound run out on a slow disk) left work beside its file that
// no file holds: it is kept, before a later write of that file writes the
// temporary anew, and said; a project save's that holds exactly what the
// note says it wrote is finished, as the musician chose. Each target is
// looked at once (the start then forgets the note, restoreLastWork); a
// temporary that could not be kept is said now and left where it is.
void ProjectFiles::keepUnfinishedWrites(const LeftAtStart& left, juce::StringArray& said) {
    std::vector<std::string> targets = left.notedTargets;
    for (const std::string& more : filesNamedBy(left.copies)) {
        if (!more.empty() && juce::File::isAbsolutePath(utf8(more)) &&
            std::find(targets.begin(), targets.end(), more) == targets.end())
            targets.push_back(more);
    }
    for (const std::string& target : targets) {
        const UnfinishedWrite found = keepUnfinishedWrite(std::filesystem::path(target), left.copies.saves);
        if (const juce::String words = unfinishedWords(target, found); words.isNotEmpty()) said.add(words);
    }
}

bool ProjectFiles::readProjectFile(const juce::File& file, files::ProjectDocument& document) {
    std::string text, unreadable;
    // A file over the bound is not read: the work then counts as changed.
    if (!files::readProjectFileText(file.getFullPathName().toStdString(), text, unreadable)) return false;
    files::ProjectDocument defaults;
    read(*context, [&defaults](const app::Lyrane& model) { model.defaultProject(defaults); });
    return files::readProjectText(text, defaults, document).ok;
}

void ProjectFiles::takeCarriedParts(const files::ProjectDocument& document) {
    act(*context, [&document](app::Lyrane& model) {
        model.meta = document.meta;
        model.extensions = json::isObject(*document.extensions) ? document.extensions : json::SharedValue();
        model.musicRandom = json::isObject(*document.music.random) ? document.music.random : json::SharedValue();
    });
}

// What the last run left is taken at the start: the newest copy of the work,
// under the project that copy names (gui/project/keeping/newest_work.h). What the
// start took, where it is not the recovery copy as always, and what it kept
// of writes left unfinished, is said in the start's one box.
void ProjectFiles::restoreLastWork() {
    LeftAtStart left = readWhatWasLeft();
    juce::StringArray said;
    // Before the decision: a save the copies name that did not finish may
    // be its file now, which decides the project the work belongs to.
    keepUnfinishedWrites(left, said);
    files::LoadReport unrestored;
    const StartDecision decision = takeNewestWork(left, unrestored);
    // Each target was looked at once: the note goes, so it never grows
    // across runs; but for a save that named the work where no copy did,
    // kept until a copy written after this start names it.
    begunWrites->forgetAllBut(decision.noted);
    switch (decision.takes) {
        case StartTakes::CopyUnreadable:
            left.unreadableKept = keepUnreadableCopy(left.copyFile, unrestored);
            showReport("The last work could not be restored", unrestored);
            break;
        case StartTakes::Temporary: said.add(keepTakenTemporary(left)); break;
        case StartTakes::SessionNewer:
            said.add("Lyrane 8 started with the work in its storage file " + utf8(context->core->storagePath) +
                     ", which is newer than the recovery copy " + left.copyFile.getFullPathName() + ".");
            break;
        case StartTakes::CopyNewerStill:
            // The storage file's box says what it took; this says what the page shows.
            said.add("Lyrane 8 started with the recovery copy " + left.copyFile.getFullPathName() +
                     ", which holds newer work than that.");
            break;
        case StartTakes::Saved:
            said.add("Lyrane 8 started with the work in " + utf8(decision.project) +
                     ", saved last, which is newer than the " +
                     (left.copy.read ? "recovery copy " + left.copyFile.getFullPathName()
                                     : "work in its storage file " + utf8(context->core->storagePath)) +
                     ".");
            break;
        case StartTakes::Session:
        case StartTakes::SessionAlike:
        case StartTakes::SavedAlike:
        case StartTakes::Copy: break;
    }
    // A temporary holding the copy's own work is no newer copy of anything.
    if (decision.takes != StartTakes::Temporary && left.copies.temporaryHoldsCopysWork) left.temporaryFile.deleteFile();
    auto restoredText = std::make_shared<const std::string>(nameTheWork(decision, left));
    if (!said.isEmpty()) context->hooks->keeping.workRestored(said.joinIntoString(" ").toStdString());

    // At start, before the window shows. Where the recovery copy on the disk
    // holds the work exactly as the page has it, of the same project, the
    // first tick writes only a change; so it does where a copy is there that
    // did not restore, which the musician was told of. Elsewhere the work
    // goes to the copy now.
    const RecoveryCopy& copyOnDisk = left.temporaryBecameCopy ? left.temporary : left.copy;
    const model::ProjectOfWork page{
        currentFile == juce::File() ? std::string() : currentFile.getFullPathName().toStdString(),
        currentFile != juce::File() && files::sameProjectAsLoaded(*restoredText, baselineText)};
    // A copy of an older version names no project: the note does, as before.
    recoveryCopyHeld =
        copyOnDisk.read && copyOnDisk.text == *restoredText && (!copyOnDisk.project || *copyOnDisk.project == page);
    RecoveryWriter::Snapshot restored = RecoveryWriter::Snapshot::ofText(restoredText);
    restored.count = lastCaptureCount;
    // A copy that could not be read and could not be kept aside is not
    // written over at once.
    restored.onDisk = recoveryCopyHeld || (decision.takes == StartTakes::CopyUnreadable && !left.unreadableKept) ||
                      recoveryFolder == juce::File();
    if (restored.onDisk) lastAutosavedText = restoredText;
    handToRecovery(std::move(restored));
    titleFor(*restoredText);
}

}  // namespace lr8::gui
