#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/kit/model_access.h"
#include "gui/project/project_files.h"
#include "gui/project/recovery_files.h"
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
    read(*context, [&document](const app::Lyrane& model) { model.captureProject(document); });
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

bool ProjectFiles::differsFromBaseline(const std::string& text) {
    if (currentFile == juce::File() && baselineText.empty()) baselineText = freshProjectText();
    return text != baselineText;
}

void ProjectFiles::handToRecovery(RecoveryWriter::Snapshot snapshot) {
    snapshot.projectPath = currentFile == juce::File() ? juce::String() : currentFile.getFullPathName();
    snapshot.largestBytes = largestProjectBytes;
    lastHanded = recovery->hand(std::move(snapshot));
}

void ProjectFiles::writeAutosave(const std::string& text, bool force) {
    RecoveryWriter::Snapshot snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(text));
    snapshot.force = force;
    handToRecovery(std::move(snapshot));
}

void ProjectFiles::autosave(bool force) {
    auto document = std::make_shared<files::ProjectDocument>();
    read(*context, [&document](const app::Lyrane& model) { model.captureProject(*document); });
    RecoveryWriter::Snapshot snapshot = RecoveryWriter::Snapshot::captured(std::move(document));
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
    writeAutosave(text, false);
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
        }
        // A text the same as the last written was judged already; a title
        // set from a later snapshot is not taken back.
        if (withTitle && outcome.kind != Kind::Same && outcome.snapshot > titleSnapshot &&
            shownModified != differsFromBaseline(*outcome.text))
            titleFrom(*outcome.text, outcome.snapshot);
    }
}

void ProjectFiles::restoreLastWork() {
    const juce::File work = recoveryFolder.getChildFile(kRecoveryProjectName);
    if (recoveryFolder != juce::File() && work.existsAsFile()) {
        recoveryCopyHeld = true;
        std::string text, unreadable;
        files::LoadReport report;
        if (files::readProjectFileText(work.getFullPathName().toStdString(), text, unreadable)) {
            report = actUnlocked(*context, [&text](app::Lyrane& model) { return model.loadProjectText(text); });
            std::string().swap(text);  // read: not kept beside the snapshots made next
        } else {
            report.addError(unreadable);
        }
        if (!report.ok) showReport("The last work could not be restored", report);

        const juce::String path = recoveryStateFile(recoveryFolder);
        const juce::File named =
            path.isNotEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
        if (named.existsAsFile()) {
            currentFile = named;
            std::string saved, unreadableProject;
            files::ProjectDocument defaults, document;
            // A file over the bound is not read: the work then counts as changed.
            if (files::readProjectFileText(named.getFullPathName().toStdString(), saved, unreadableProject)) {
                read(*context, [&defaults](const app::Lyrane& model) { model.defaultProject(defaults); });
                if (files::readProjectText(saved, defaults, document).ok) baselineText = std::move(document).toText();
            }
        }
    }
    // At start, before the window shows: the work as restored is what the
    // recovery copy holds, so the first tick writes only a change.
    auto restoredText = std::make_shared<const std::string>(snapshotProject());
    lastAutosavedText = restoredText;
    RecoveryWriter::Snapshot restored = RecoveryWriter::Snapshot::ofText(std::move(restoredText));
    restored.onDisk = true;
    handToRecovery(std::move(restored));
    titleFor(*lastAutosavedText);
}

}  // namespace lr8::gui
