#include <algorithm>

#include "files/project/project_as_loaded.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/project/newest_work.h"
#include "gui/project/project_files.h"
#include "gui/project/recovery_files.h"
#include "model/storage/stored_copy.h"
#include "model/storage/work_count.h"
#include "session/runtime/runtime_host.h"

// The work is never lost between runs: every five seconds the work is
// captured and handed to the recovery copy's writer, whose thread makes its
// text and, when it changed, writes it to the recovery folder; the next start
// loads it back. The lock is held only for the capture, so the sequencer's
// timer thread waits no longer than that, and the message thread never waits
// on the disk: what the writer found comes back to it as the outcome of each
// snapshot, for the page's notice and the title.
namespace lr8::gui {

namespace {

// Where a write through a temporary left it when it did not finish.
juce::File temporaryOf(const juce::File& file) { return file.getSiblingFile(file.getFileName() + ".tmp"); }

CopyOnDisk onDisk(const RecoveryCopy& copy, const juce::File& file) {
    return {copy.read, copy.count, file.getLastModificationTime()};
}

std::uint64_t storedSessionCount(const model::KeyValueStorage& storage) {
    const std::optional<std::string> stored = storage.get(model::kSessionCountKey);
    return stored ? model::countFrom(*stored).value_or(0) : 0;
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

}  // namespace

std::string ProjectFiles::snapshotProject() {
    files::ProjectDocument document;
    read(*context, [this, &document](const app::Lyrane& model) {
        model.captureProject(document);
        lastCaptureCount = context->core->workCount.take();
    });
    return std::move(document).toText();  // its parts are freed as the text grows
}

std::string ProjectFiles::freshProjectText() {
    files::ProjectDocument document;
    read(*context, [&document](const app::Lyrane& model) {
        model.defaultProject(document);
        document.meta = model.meta;
    });
    return std::move(document).toText();
}

// The "*" says whether saving would change what opening the file gives back:
// the editor's place, which every load starts over at 1, does not count, so
// that work restored from its file shows none however the step cursor stood.
bool ProjectFiles::differsFromBaseline(const std::string& text) {
    if (currentFile == juce::File() && baselineText.empty()) baselineText = freshProjectText();
    return !files::sameProjectAsLoaded(text, baselineText);
}

void ProjectFiles::handToRecovery(RecoveryWriter::Snapshot snapshot) {
    snapshot.projectPath = currentFile == juce::File() ? juce::String() : currentFile.getFullPathName();
    snapshot.largestBytes = largestProjectBytes;
    lastHanded = recovery->hand(std::move(snapshot));
}

void ProjectFiles::writeAutosave(const std::string& text, bool force, std::uint64_t count) {
    RecoveryWriter::Snapshot snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(text));
    snapshot.count = count;
    snapshot.force = force;
    handToRecovery(std::move(snapshot));
}

void ProjectFiles::autosave(bool force) {
    auto document = std::make_shared<files::ProjectDocument>();
    std::uint64_t count = 0;
    read(*context, [this, &document, &count](const app::Lyrane& model) {
        model.captureProject(*document);
        count = context->core->workCount.take();
    });
    RecoveryWriter::Snapshot snapshot = RecoveryWriter::Snapshot::captured(std::move(document));
    snapshot.count = count;
    snapshot.force = force;
    handToRecovery(std::move(snapshot));
}

void ProjectFiles::autosaveNow() { autosave(true); }

void ProjectFiles::autosaveAtTheEnd() { autosave(!recoveryCopyHeld); }

void ProjectFiles::timerCallback() {
    if (busy) return;
    const std::optional<KeepingNotices::Write> writing = writeUnderWay();
    if (writing && writing->runMs >= KeepingNotices::kUnansweredSaidAfterMs) {
        judgeTitleNow();
        return;
    }
    autosave(false);
}

void ProjectFiles::judgeTitleNow() {
    const std::string text = snapshotProject();
    writeAutosave(text, false, lastCaptureCount);
    titleFor(text);
}

std::optional<KeepingNotices::Write> ProjectFiles::writeUnderWay() const {
    using Place = WorkKeeping::Place;
    const auto ms = [](app::HandOverThread::Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::optional<KeepingNotices::Write> longest;
    if (const auto storage = context->core->storageWritingFor())
        longest = KeepingNotices::Write{Place::Storage, context->core->storagePath, ms(*storage)};
    if (const auto copy = recovery->writingFor(); copy && (!longest || ms(*copy) > longest->runMs))
        longest =
            KeepingNotices::Write{Place::Recovery, recovery->copyFile().getFullPathName().toStdString(), ms(*copy)};
    return longest;
}

std::optional<std::string> ProjectFiles::keepRecoveryNow(std::chrono::milliseconds bound,
                                                         app::HandOverThread::Clock::time_point until) {
    std::optional<std::string> trouble = recovery->keepNow(bound, until);
    takeRecoveryOutcomes();
    return trouble;
}

void ProjectFiles::takeRecoveryOutcomes() { takeRecoveryOutcomes(true); }

void ProjectFiles::takeRecoveryOutcomes(bool withTitle) {
    using Kind = RecoveryWriter::Outcome::Kind;
    WorkKeeping& keeping = context->hooks->keeping;
    for (const RecoveryWriter::Outcome& outcome : recovery->takeOutcomes()) {
        switch (outcome.kind) {
            case Kind::Written:
                lastAutosavedText = outcome.text;
                recoveryCopyHeld = true;
                keeping.worked(WorkKeeping::Place::Recovery);
                break;
            case Kind::TooLarge:
                status = "not autosaved: " + juce::String::fromUTF8(outcome.reason.c_str());
                [[fallthrough]];
            case Kind::Failed:
                // The page says meanwhile that the work is not kept; the next
                // snapshot is written again.
                keeping.failed(WorkKeeping::Place::Recovery, outcome.file.getFullPathName().toStdString(),
                               outcome.reason);
                break;
            case Kind::Same:
                // The copy on the disk holds the work: a failure before it is
                // mended, though nothing was written.
                keeping.worked(WorkKeeping::Place::Recovery);
                break;
            case Kind::Unkept: break;
            case Kind::Older: continue;  // refused for newer work on the disk: it says nothing of the work now
        }
        // A text the same as the last written was judged already; a title
        // set from a later snapshot is not taken back.
        if (withTitle && outcome.kind != Kind::Same && outcome.snapshot > titleSnapshot &&
            shownModified != differsFromBaseline(*outcome.text))
            titleFrom(*outcome.text, outcome.snapshot);
    }
}

files::LoadReport ProjectFiles::loadRecovered(const std::string& text) {
    return actUnlocked(*context, [&text](app::Lyrane& model) { return model.loadProjectText(text); });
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

void ProjectFiles::restoreNewestCopy(LastWork& last) {
    const juce::File copyFile = recoveryFolder.getChildFile(kRecoveryProjectName);
    const juce::File temporaryFile = temporaryOf(copyFile);
    settleStateTemporary(recoveryFolder);
    RecoveryCopy copy = readRecoveryCopy(copyFile);
    RecoveryCopy temporary = readRecoveryCopy(temporaryFile);
    app::RuntimeHost& core = *context->core;
    core.workCount.atLeast(std::max(copy.count, temporary.count));
    const std::uint64_t session = storedSessionCount(*core.storage);

    // A temporary cut off as it was written does not load, and the work
    // stays as it was.
    if (temporaryIsNewer(onDisk(temporary, temporaryFile), onDisk(copy, copyFile)) &&
        recoveryIsNewest(temporary.count, session) && loadRecovered(temporary.text).ok) {
        last.restored = true;
        keepTakenTemporary(temporaryFile, copyFile, last);
        return;
    }
    if (!copyFile.existsAsFile()) return;
    if (copy.read && !recoveryIsNewest(copy.count, session)) {
        last.sessionOver = true;
        last.older = std::move(copy);
        return;
    }
    last.restored = true;
    files::LoadReport report;
    if (copy.read) {
        report = loadRecovered(copy.text);
    } else {
        report.addError(copy.unreadable);
    }
    if (!report.ok) showReport("The last work could not be restored", report);
    last.copyHoldsWork = report.ok;
    last.unrestoredCopy = !report.ok;
    // The storage file's box says what it took; this says what the page shows.
    if (report.ok && core.storage->temporaryTaken() && copy.count > session)
        last.said.add("Lyrane 8 started with the recovery copy " + copyFile.getFullPathName() +
                      ", which holds newer work than that.");
}

// The taken temporary becomes the recovery copy; where it cannot, it goes
// under a name of its own, so that the next autosave, which writes the
// temporary anew, never cuts it.
void ProjectFiles::keepTakenTemporary(const juce::File& temporary, const juce::File& copy, LastWork& last) {
    const juce::String found = "Lyrane 8 started with the work in " + temporary.getFullPathName() +
                               ", newer than the recovery copy: the last autosave did not finish writing it";
    if (temporary.moveFileTo(copy)) {
        last.copyHoldsWork = true;
        last.said.add(found + "; it is now the recovery copy " + copy.getFullPathName() + ".");
        return;
    }
    std::string why;
    const std::optional<std::string> kept = model::moveUnderFreeName(
        temporary.getFullPathName().toStdString(), copy.getFullPathName().toStdString() + ".newer", &why);
    last.said.add(found + (kept ? "; it is kept as " + utf8(*kept) + "."
                                : "; it could not be kept under a name of its own (" + utf8(why) + ")."));
}

// The session, newer than the recovery copy, is the work: the page says so
// where the copy held other work, which the next autosave supersedes.
void ProjectFiles::sessionOverCopy(LastWork& last, bool carried) {
    files::ProjectDocument defaults, older;
    read(*context, [&defaults](const app::Lyrane& model) { model.defaultProject(defaults); });
    const bool olderReads = files::readProjectText(last.older.text, defaults, older).ok;
    std::string().swap(last.older.text);
    if (olderReads && !carried) takeCarriedParts(older);
    if (olderReads && snapshotProject() == std::move(older).toText()) {
        last.copyHoldsWork = true;
        return;
    }
    last.said.add("Lyrane 8 started with the work in its storage file " + utf8(context->core->storagePath) +
                  ", which is newer than the recovery copy " +
                  recoveryFolder.getChildFile(kRecoveryProjectName).getFullPathName() + ".");
}

// A save of the project cut off after it wrote its temporary whole (a kill,
// a disk that did not finish) left newer work beside the file than the file
// holds: it is kept under a name of its own, where Open finds it, before a
// later save writes the temporary anew.
void ProjectFiles::keepUnfinishedSave(const juce::File& project, juce::StringArray& said) {
    const juce::File unfinished = temporaryOf(project);
    if (!unfinished.existsAsFile()) return;
    if (project.existsAsFile() && unfinished.getLastModificationTime() < project.getLastModificationTime()) return;
    files::ProjectDocument document;
    if (!readProjectFile(unfinished, document)) return;  // cut off as it was written: no copy of anything
    const juce::File base = project.getSiblingFile(project.getFileNameWithoutExtension() + ".unfinished.lyrane");
    std::string why;
    const std::optional<std::string> kept = model::moveUnderFreeName(unfinished.getFullPathName().toStdString(),
                                                                     base.getFullPathName().toStdString(), &why);
    const juce::String found = "An unfinished save of " + project.getFullPathName() + " was found in " +
                               unfinished.getFullPathName() + ", newer than the file";
    said.add(found + (kept ? "; it is kept as " + utf8(*kept) + ", to open with FILE > Open...."
                           : "; it could not be kept under a name of its own (" + utf8(why) + ")."));
}

// What the last run left is taken at the start, newest first: the recovery
// copy, the temporary its last write left, or the storage file's session
// (loaded already by the application object), whichever counts the newest
// work (gui/project/newest_work.h). What the start took, when it was not the
// recovery copy as always, is said in the start's one box.
void ProjectFiles::restoreLastWork() {
    LastWork last;
    if (recoveryFolder != juce::File()) restoreNewestCopy(last);
    const juce::String path = recoveryFolder == juce::File() ? juce::String() : recoveryStateFile(recoveryFolder);
    const juce::File named = path.isNotEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
    bool carried = false;
    if (named.existsAsFile() && (last.restored || last.sessionOver)) {
        currentFile = named;
        files::ProjectDocument saved;
        if (readProjectFile(named, saved)) {
            // The session keeps no project meta: the named file's is the
            // work's, as Open and Save made it.
            carried = last.sessionOver;
            if (carried) takeCarriedParts(saved);
            baselineText = std::move(saved).toText();
        }
    }
    if (last.sessionOver) sessionOverCopy(last, carried);
    if (named != juce::File()) keepUnfinishedSave(named, last.said);
    if (!last.said.isEmpty()) context->hooks->keeping.workRestored(last.said.joinIntoString(" ").toStdString());

    // At start, before the window shows. Where the recovery copy holds the
    // work as restored, the first tick writes only a change; so it does where
    // a copy is there that did not restore, which the musician was told of.
    // Elsewhere it writes the work, newer than what the copy holds.
    recoveryCopyHeld = last.copyHoldsWork;
    auto restoredText = std::make_shared<const std::string>(snapshotProject());
    RecoveryWriter::Snapshot restored = RecoveryWriter::Snapshot::ofText(restoredText);
    restored.count = lastCaptureCount;
    restored.onDisk = last.copyHoldsWork || last.unrestoredCopy || recoveryFolder == juce::File();
    if (restored.onDisk) lastAutosavedText = restoredText;
    handToRecovery(std::move(restored));
    titleFor(*restoredText);
}

}  // namespace lr8::gui
