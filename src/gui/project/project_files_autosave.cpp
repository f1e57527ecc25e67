#include "files/project/project_as_loaded.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/kit/model_access.h"
#include "gui/project/project_files.h"
#include "session/runtime/runtime_host.h"

// The work is never lost between runs: every five seconds the work is
// captured and handed to the recovery copy's writer, whose thread makes its
// text and, when it changed, writes it to the recovery folder; the next start
// loads it back. The lock is held only for the capture, so the sequencer's
// timer thread waits no longer than that, and the message thread never waits
// on the disk: what the writer found comes back to it as the outcome of each
// snapshot, for the page's notice and the title.
namespace lr8::gui {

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
    // The copy says whether the work equals its project file: it is handed
    // what the file holds, shared while that stays the same.
    if (currentFile != juce::File() && (fileHolds == nullptr || *fileHolds != baselineText))
        fileHolds = std::make_shared<const std::string>(baselineText);
    if (currentFile != juce::File()) snapshot.fileHolds = fileHolds;
    if (saveChosen) {
        snapshot.savingPath = saveChosen->file.getFullPathName();
        snapshot.savingDigest = saveChosen->digest;
        snapshot.savingHolds = saveChosen->text;
    }
    snapshot.largestBytes = largestProjectBytes;
    lastHanded = recovery->hand(std::move(snapshot));
    firstSnapshotOfTheWork = lastHanded;
}

bool ProjectFiles::recoveryHoldsTheWork() const { return recovery->holdsWorkOf(firstSnapshotOfTheWork); }

void ProjectFiles::writeAutosave(const std::string& text, bool force, std::uint64_t count) {
    RecoveryWriter::Snapshot snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(text));
    snapshot.count = count;
    snapshot.force = force;
    const juce::String project = currentFile == juce::File() ? juce::String() : currentFile.getFullPathName();
    handToRecovery(std::move(snapshot));
    // The same work as the snapshot the writer took last (under way behind a
    // slow disk, or written) is kept once that one is, not only after the
    // snapshots queued behind it.
    if (const std::uint64_t same = recovery->takenWithTheSameWork(text, project)) firstSnapshotOfTheWork = same;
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
    // During a quit the work's text is made here: the copy's writer may hold
    // the same work already (writeAutosave), which the quit looks for.
    if (quitUnderWay()) {
        judgeTitleNow();
        return;
    }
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

std::optional<KeepingNotices::Write> ProjectFiles::writeUnderWay() const { return longestWriteUnderWay(false); }

std::optional<KeepingNotices::Write> ProjectFiles::unkeptWriteUnderWay() const { return longestWriteUnderWay(true); }

std::optional<KeepingNotices::Write> ProjectFiles::longestWriteUnderWay(bool unkeptOnly) const {
    using Place = WorkKeeping::Place;
    const auto ms = [](app::HandOverThread::Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::optional<KeepingNotices::Write> longest;
    if (const auto storage = context->core->storageWriting();
        storage && !(unkeptOnly && context->core->storageHoldsTheWork()))
        longest =
            KeepingNotices::Write{Place::Storage, context->core->storagePath, ms(storage->runFor), storage->round};
    if (const auto copy = recovery->writing();
        copy && !(unkeptOnly && recoveryHoldsTheWork()) && (!longest || ms(copy->runFor) > longest->runMs))
        longest = KeepingNotices::Write{Place::Recovery, recovery->copyFile().getFullPathName().toStdString(),
                                        ms(copy->runFor), copy->round};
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

}  // namespace lr8::gui
