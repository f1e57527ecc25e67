#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/kit/model_access.h"
#include "gui/project/project_files.h"
#include "gui/project/recovery_files.h"

// The work is never lost between runs: every five seconds the project text is
// made and, when it changed, written to the recovery folder; the next start
// loads it back. The lock is held only for the capture, so the sequencer's
// timer thread waits no longer than that.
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

void ProjectFiles::writeAutosave(const std::string& text, bool force) {
    // No recovery folder (a store that never writes): nothing is kept.
    if (recoveryFolder == juce::File()) return;
    if (!force && text == lastAutosavedText) return;
    const juce::File copy = recoveryFolder.getChildFile(kRecoveryProjectName);
    WorkKeeping& keeping = context->hooks->keeping;
    // Work that could not be restored is not written over the last that can.
    if (text.size() > largestProjectBytes) {
        const juce::String why = "the work is " + files::projectSizeLimitText() + ", too large to be restored";
        status = "not autosaved: " + why;
        keeping.failed(WorkKeeping::Place::Recovery, copy.getFullPathName().toStdString(), why.toStdString());
        return;
    }
    // A failed write leaves the last-autosaved text, so the next tick tries
    // again; the page says meanwhile that the work is not kept.
    juce::String why;
    if (!writeRecoveryFiles(recoveryFolder, text, currentFile == juce::File() ? "" : currentFile.getFullPathName(),
                            why)) {
        keeping.failed(WorkKeeping::Place::Recovery, copy.getFullPathName().toStdString(), why.toStdString());
        return;
    }
    lastAutosavedText = text;
    keeping.worked(WorkKeeping::Place::Recovery);
}

void ProjectFiles::autosave(bool force) { writeAutosave(snapshotProject(), force); }

void ProjectFiles::autosaveNow() { autosave(true); }

void ProjectFiles::timerCallback() {
    if (busy) return;
    const std::string text = snapshotProject();
    writeAutosave(text, false);
    if (shownModified != differsFromBaseline(text)) titleFor(text);
}

void ProjectFiles::restoreLastWork() {
    const juce::File work = recoveryFolder.getChildFile(kRecoveryProjectName);
    if (recoveryFolder != juce::File() && work.existsAsFile()) {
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
    lastAutosavedText = snapshotProject();
    titleFor(lastAutosavedText);
}

}  // namespace lr8::gui
