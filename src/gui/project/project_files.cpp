#include "gui/project/project_files.h"
#include "gui/kit/model_access.h"

#include "files/project/project_file.h"
#include "gui/kit/utf8.h"
#include "gui/project/file_report_texts.h"
#include "gui/project/file_writes.h"
#include "gui/project/recent_projects.h"
#include "gui/project/recovery_files.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {

namespace {

constexpr const char* kProjectExtension = "lyrane";
constexpr const char* kProjectPattern = "*.lyrane";
constexpr const char* kTitlePrefix = "Lyrane 8 - ";

std::string now() { return juce::Time::getCurrentTime().toISO8601(true).toStdString(); }

std::string applicationText() {
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        return (application->getApplicationName() + " " + application->getApplicationVersion()).toStdString();
    return "Lyrane 8";
}

}  // namespace

ProjectFiles::ProjectFiles(ViewContext* viewContext, juce::File folder)
    : context(viewContext), recoveryFolder(std::move(folder)), chooseFile(nativeChooser(chooser)) {
    // Each write is noted, so that a hard end at the quit's bound names it.
    RecoveryWriter::Write noted = [notes = context->core->writeNotes](const juce::File& file, const std::string& bytes,
                                                                      juce::String& why) {
        const int note = notes.begin("the recovery copy " + file.getFullPathName().toStdString());
        const bool written = replaceFileWithBytes(file, bytes, why);
        notes.end(note);
        return written;
    };
    recovery = std::make_unique<RecoveryWriter>(
        recoveryFolder,
        [this, alive = std::weak_ptr<const bool>(lifetime)] {
            juce::MessageManager::callAsync([this, alive] {
                if (!alive.expired()) takeRecoveryOutcomes();
            });
        },
        std::move(noted));
    baselineText = freshProjectText();
    startTimer(kAutosavePeriodMs);
}

ProjectFiles::~ProjectFiles() {
    stopTimer();
    chooser.reset();
    // What was handed last (the page's last autosave) is written before the
    // page goes, within the quit's bound; a write stuck on the disk is left
    // behind, and the work said not kept.
    if (recovery->stop(app::quit_budget::kWrites, context->core->quitEnds())) {
        takeRecoveryOutcomes(false);
    } else {
        context->hooks->keeping.failed(WorkKeeping::Place::Recovery,
                                       recovery->copyFile().getFullPathName().toStdString(),
                                       app::HandOverThread::stuckReason(app::quit_budget::kWrites));
    }
}

app::Lyrane& ProjectFiles::application() const { return *context->core->app; }

juce::File ProjectFiles::chooserFolder() const {
    if (currentFile == juce::File()) return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return currentFile.getParentDirectory();
}

void ProjectFiles::tell(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    if (!quiet) showFileBox(icon, title, message);
}

// ---- unsaved changes

void ProjectFiles::confirmDiscard(std::function<void()> then) {
    if (!isModified()) {
        then();
        return;
    }
    const juce::String unsaved = "\"" + projectName() + "\" has changes that are not saved.";
    if (quiet) {
        // No question may be asked, and work is never dropped unasked.
        status = unsaved;
        return;
    }
    askFileQuestion(juce::MessageBoxIconType::QuestionIcon, "Unsaved changes", unsaved,
                    {"Save", "Don't Save", "Cancel"},
                    [this, then = std::move(then)](int answer) mutable { saveThenContinue(answer, std::move(then)); });
}

void ProjectFiles::saveThenContinue(int answer, std::function<void()> then) {
    if (answer == 2) {
        then();
        return;
    }
    if (answer != 1) return;
    if (currentFile != juce::File()) {
        if (saveProject(currentFile)) then();
        return;
    }
    chooseSaveFile("Save the project", [this, then = std::move(then)](const juce::File& file) {
        if (saveProject(file)) then();
    });
}

void ProjectFiles::chooseSaveFile(const juce::String& title, std::function<void(const juce::File&)> chosen,
                                  std::function<void()> cancelled) {
    const juce::File folder = chooserFolder();
    const ChooserRequest request{title, folder.getChildFile(projectName() + "." + kProjectExtension), kProjectPattern,
                                 juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                     juce::FileBrowserComponent::warnAboutOverwriting};
    chooseFile(request, [chosen = std::move(chosen), cancelled = std::move(cancelled)](const juce::File& file) {
        if (file != juce::File()) {
            chosen(file.withFileExtension(kProjectExtension));
        } else if (cancelled) {
            cancelled();
        }
    });
}

// ---- New, Open, Save

void ProjectFiles::newProject() {
    confirmDiscard([this] {
        busy = true;
        act(*context, [](app::Lyrane& model) {
            files::ProjectDocument document;
            model.defaultProject(document);  // meta: "Untitled", nothing else
            model.applyProject(document);
        });
        currentFile = juce::File();
        baselineText = freshProjectText();
        busy = false;
        showWork(snapshotProject());
    });
}

void ProjectFiles::openProjectDialog() {
    confirmDiscard([this] {
        const juce::File folder = chooserFolder();
        chooseFile({"Open a project", folder, kProjectPattern,
                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                   [this](const juce::File& file) {
                       if (file != juce::File()) openProject(file, false);
                   });
    });
}

bool ProjectFiles::openProject(const juce::File& file, bool askFirst) {
    if (askFirst && isModified()) {
        confirmDiscard([this, file] { openProject(file, false); });
        return false;
    }
    if (!file.existsAsFile()) {
        status = "not found: " + file.getFullPathName();
        tell(juce::MessageBoxIconType::WarningIcon, "The project was not found", file.getFullPathName());
        return false;
    }
    std::string text, unreadable;
    if (!files::readProjectFileText(file.getFullPathName().toStdString(), text, unreadable)) {
        files::LoadReport report;
        report.addError(unreadable);
        showReport("The project did not open", report);
        return false;
    }
    busy = true;
    files::LoadReport report =
        actUnlocked(*context, [&text](app::Lyrane& model) { return model.loadProjectText(text); });
    std::string().swap(text);  // read: not kept beside the snapshot made next
    busy = false;
    if (!report.ok) {
        showReport("The project did not open", report);
        return false;
    }
    currentFile = file;
    baselineText = snapshotProject();
    // A file can be written back larger than it came (numbers such as 9e20
    // take 21 digits as this program writes them): past the bound, Save and
    // the autosave refuse it, which the musician hears now, not at the first
    // save.
    if (baselineText.size() > largestProjectBytes) {
        report.addWarning("the project is " + files::projectSizeLimitText() +
                          " as this program writes it, too large to be saved or autosaved");
    }
    addRecentProject(file);
    showWork(baselineText);
    if (report.warnings.empty()) {
        status = "opened " + file.getFileName();
    } else {
        showReport("The project opened, with warnings", report);
    }
    return true;
}

void ProjectFiles::save() {
    if (currentFile == juce::File()) {
        saveAs();
    } else {
        saveProject(currentFile);
    }
}

void ProjectFiles::saveAs(std::function<void()> afterSaving, std::function<void()> otherwise) {
    chooseSaveFile(
        "Save the project as",
        [this, afterSaving, otherwise](const juce::File& file) {
            const bool saved = saveProject(file);
            if (saved && afterSaving) afterSaving();
            if (!saved && otherwise) otherwise();
        },
        otherwise);
}

// ---- quitting

void ProjectFiles::confirmQuit(std::function<void()> quit, std::function<void()> stay) {
    if (quitUnderWay()) return;
    // The keep below and the shut-down after it share the quit's bound.
    context->core->quitBegins();
    keepThen([this, quit = std::move(quit), stay = std::move(stay)](const QuitKeeping::Kept& kept) mutable {
        quitOrAsk(kept, std::move(quit), std::move(stay));
    });
}

bool ProjectFiles::quitUnderWay() const { return quitQuestionOpen || (quitKeeping && quitKeeping->running()); }

void ProjectFiles::keepThen(QuitKeeping::Done then) {
    handOverBeforeQuit();
    app::RuntimeHost& core = *context->core;
    quitKeeping = std::make_unique<QuitKeeping>(
        core.storagePath, [&core] { return core.keeping(); }, recovery->copyFile().getFullPathName().toStdString(),
        [this] { return recoveryKept(); }, std::move(then));
}

void ProjectFiles::handOverBeforeQuit() {
    context->core->keepSoon();
    // Not forced: the work the recovery copy holds already is not written
    // again, where a slow disk would spend the quit's bound on it.
    autosave(false);
}

QuitKeeping::End ProjectFiles::recoveryKept() {
    const app::HandOverThread::Progress progress =
        recovery->progressWithin(app::quit_budget::kWrites, context->core->quitEnds());
    // The page's notice and the title hear the outcomes as well.
    if (progress.written) takeRecoveryOutcomes();
    return progress;
}

void ProjectFiles::quitOrAsk(const QuitKeeping::Kept& kept, std::function<void()> quit, std::function<void()> stay) {
    // Quiet: nobody to ask; what could not be written is said at the end.
    if (kept.notKept.isEmpty() || quiet) {
        quit();
        return;
    }
    quitQuestionOpen = true;
    context->core->quitWaitsForAnswer();
    // A quit answered goes on as a close does, in a bound begun anew: the
    // work as it is now is handed over, and the quit waits for what is under
    // way with the message loop running, so that the question closes at once
    // and the window answers until the program ends.
    std::function<void()> quitAfterTheAnswer = [this, quit] {
        context->core->quitBegins();
        keepThen([quit](const QuitKeeping::Kept&) { quit(); });
    };
    askFileQuestion(juce::MessageBoxIconType::WarningIcon, "Your work could not be kept", quitQuestionText(kept),
                    {"Save As...", "Quit Anyway", "Cancel"},
                    [this, quit = std::move(quitAfterTheAnswer), stay = std::move(stay)](int answer) {
                        quitQuestionOpen = false;
                        if (answer == 1) saveAs(quit, stay);
                        if (answer == 2) quit();
                        if (answer != 1 && answer != 2 && stay) stay();
                    });
}

bool ProjectFiles::saveProject(const juce::File& file) {
    // The meta goes into the capture; it is put back when the write fails, so
    // that a failed save leaves the modified state as it was.
    files::ProjectMeta previousMeta;
    files::ProjectDocument document;
    const std::string name = file.getFileNameWithoutExtension().toStdString();
    const std::string time = now();
    const std::string program = applicationText();
    act(*context, [&](app::Lyrane& model) {
        previousMeta = model.stampSaveMeta(name, time, program);
        model.captureProject(document);
        lastCaptureCount = context->core->workCount.take();
    });
    const std::string text = std::move(document).toText();
    juce::String why;
    // What could not be opened again is not written: the file keeps what it held.
    const bool fits = text.size() <= largestProjectBytes;
    if (!fits) why = "the project is " + files::projectSizeLimitText() + ", too large to be opened again";
    if (!fits || !replaceFileWithBytes(file, text, why)) {
        act(*context, [&previousMeta](app::Lyrane& model) { model.restoreMeta(previousMeta); });
        status = "could not write " + file.getFullPathName() + ": " + why;
        tell(juce::MessageBoxIconType::WarningIcon, "The project was not saved",
             "Could not write " + file.getFullPathName() + "\n" + why);
        return false;
    }
    currentFile = file;
    baselineText = text;
    addRecentProject(file);
    showWork(text);
    status = "saved " + file.getFileName();
    return true;
}

// ---- state, title, reports, recent list

bool ProjectFiles::isModified() { return differsFromBaseline(snapshotProject()); }

juce::String ProjectFiles::projectName() const {
    return currentFile == juce::File() ? juce::String("Untitled") : currentFile.getFileNameWithoutExtension();
}

void ProjectFiles::updateWindowTitle() { titleFor(snapshotProject()); }

// A snapshot made now: newer than every one handed over.
void ProjectFiles::titleFor(const std::string& text) { titleFrom(text, lastHanded); }

void ProjectFiles::titleFrom(const std::string& text, std::uint64_t snapshot) {
    titleSnapshot = snapshot;
    shownModified = differsFromBaseline(text);
    if (onTitle) onTitle(kTitlePrefix + projectName() + (shownModified ? " *" : ""));
    context->hooks->dirty.exchange(true);
}

void ProjectFiles::showWork(const std::string& text) {
    writeAutosave(text, true);
    titleFor(text);
}

void ProjectFiles::showReport(const juce::String& title, const files::LoadReport& report) {
    const juce::String text = loadReportText(report);
    status = title + ": " + text;
    tell(report.ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon, title, text);
}

juce::StringArray ProjectFiles::loadRecentProjects() const { return readRecentProjects(*context->core->storage); }

void ProjectFiles::addRecentProject(const juce::File& file) {
    storeRecentProject(*context->core->storage, file.getFullPathName());
    menuItemsChanged();
}

juce::File recoveryFolderFor(const juce::File& storageFile) {
    if (storageFile == juce::File()) return {};
    if (storageFile.getFileName() == "storage.json") return storageFile.getSiblingFile("Recovery");
    return storageFile.getSiblingFile(storageFile.getFileNameWithoutExtension() + ".recovery");
}

}  // namespace lr8::gui
