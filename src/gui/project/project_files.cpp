#include "gui/project/project_files.h"
#include "gui/kit/model_access.h"

#include <atomic>
#include <filesystem>

#include "files/project/project_as_loaded.h"
#include "files/project/project_file.h"
#include "gui/kit/utf8.h"
#include "gui/project/file_report_texts.h"
#include "gui/project/file_writes.h"
#include "gui/project/recent_projects.h"
#include "gui/project/keeping/recovery_files.h"
#include "session/runtime/quit_budget.h"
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
    begunWrites = std::make_shared<BegunWrites>(
        recoveryFolder == juce::File() ? std::filesystem::path()
                                       : std::filesystem::path(recoveryFolder.getFullPathName().toStdString()));
    fileActions = std::make_unique<FileActions>();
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
    quitKeeping.reset();
    chooser.reset();
    // The page is going: what the file actions' writes found goes to the
    // status and standard error, not into boxes. A write still under way
    // is waited for within the quit's bound and named when it did not end;
    // what was to follow a save (New, Open after "Unsaved changes") does not.
    quiet = true;
    closing = true;
    const FileActions::Stuck unwritten = fileActions->stop(app::quit_budget::kWrites, context->core->quitEnds());
    if (!unwritten.empty()) {
        const StuckFiles said = describeStuck(unwritten, app::quit_budget::kWrites);
        context->hooks->keeping.failed(WorkKeeping::Place::FileAction, said.path, said.reason);
    }
    // What was handed last (the page's last autosave) is written before the
    // page goes, within the quit's bound; a write stuck on the disk is left
    // behind, and the work said not kept.
    if (recovery->stop(app::quit_budget::kWrites, context->core->quitEnds())) {
        takeRecoveryOutcomes(false);
    } else if (recoveryHoldsTheWork()) {
        // Only the note beside the copy was left: the work is kept.
        context->hooks->keeping.worked(WorkKeeping::Place::Recovery);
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

void ProjectFiles::tellWritten(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    if (!quiet) showNotice(icon, title, message);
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
    const auto thenWhenSaved = [this, then = std::move(then)](bool written) { followSave(written, then); };
    if (currentFile != juce::File()) {
        saveProjectSoon(currentFile, thenWhenSaved);
        return;
    }
    chooseSaveFile("Save the project",
                   [this, thenWhenSaved](const juce::File& file) { saveProjectSoon(file, thenWhenSaved); });
}

void ProjectFiles::followSave(bool written, std::function<void()> then) {
    // The save wrote the work as it was at the answer; a write ahead of it
    // on a slow disk gave the musician time to play on. What was played
    // since is not in the file: it is asked about again, never dropped. A
    // quit begun meanwhile is what the musician does now: the New or Open
    // asked for before it is not opened over it.
    if (written && !quitUnderWay()) confirmDiscard(std::move(then));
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
        ++projectsPutInPlace;
        fileBeingSaved = juce::File();
        saveChosen.reset();
        act(*context, [](app::Lyrane& model) {
            files::ProjectDocument document;
            model.defaultProject(document);                        // meta: "Untitled", nothing else
            model.applyProject(document, model::ProjectOfWork{});  // untitled from the new work on
        });
        currentFile = juce::File();
        baselineText = freshProjectText();
        busy = false;
        const std::string work = snapshotProject();
        showWork(work, lastCaptureCount);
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
    ++projectsPutInPlace;
    fileBeingSaved = juce::File();
    saveChosen.reset();
    // The work opened belongs to the file from the moment it is in place.
    // The recovery copy's belongs to none: the autosave writes the copy
    // over with the next work on the page, so a Save asks where.
    const bool recoveryCopy = isRecoveryCopy(recoveryFolder, file);
    const model::ProjectOfWork opened =
        recoveryCopy ? model::ProjectOfWork{} : model::ProjectOfWork{file.getFullPathName().toStdString(), true};
    files::LoadReport report =
        actUnlocked(*context, [&text, &opened](app::Lyrane& model) { return model.loadProjectText(text, opened); });
    std::string().swap(text);  // read: not kept beside the snapshot made next
    busy = false;
    if (!report.ok) {
        showReport("The project did not open", report);
        return false;
    }
    currentFile = recoveryCopy ? juce::File() : file;
    const std::string work = snapshotProject();
    baselineText = recoveryCopy ? freshProjectText() : work;
    // A file can be written back larger than it came (numbers such as 9e20
    // take 21 digits as this program writes them): past the bound, Save and
    // the autosave refuse it, which the musician hears now, not at the first
    // save.
    if (work.size() > largestProjectBytes) {
        report.addWarning("the project is " + files::projectSizeLimitText() +
                          " as this program writes it, too large to be saved or autosaved");
    }
    if (!recoveryCopy) addRecentProject(file);
    showWork(work, lastCaptureCount);
    if (report.warnings.empty()) {
        status = "opened " + file.getFileName();
    } else {
        showReport("The project opened, with warnings", report);
    }
    return true;
}

void ProjectFiles::save() {
    const juce::File file = currentFile != juce::File() ? currentFile : fileBeingSaved;
    if (file == juce::File()) {
        saveAs();
    } else {
        saveProjectSoon(file);
    }
}

void ProjectFiles::saveAs(std::function<void()> afterSaving) {
    chooseSaveFile("Save the project as", [this, afterSaving = std::move(afterSaving)](const juce::File& file) {
        saveProjectSoon(file, [afterSaving](bool written) {
            if (written && afterSaving) afterSaving();
        });
    });
}

bool ProjectFiles::saveProject(const juce::File& file) { return writeProject(file, false, {}); }

void ProjectFiles::saveProjectSoon(const juce::File& file, std::function<void(bool)> saved) {
    writeProject(file, true, std::move(saved));
}

std::chrono::milliseconds ProjectFiles::turnWait(bool offTheWindow) {
    return offTheWindow ? model::kLongestTurnWait : model::kNoTurnWait;
}

bool ProjectFiles::writeFile(bool offTheWindow, const juce::File& target, app::FileActionWriter::Write write,
                             FileActions::Done done, std::optional<NotedSave> save) {
    // Noted before the write begins, where the next start looks for a
    // temporary the write may leave unfinished; a project save with what it
    // writes, which tells the next start of the save where no copy did. And
    // noted while it writes, so that a hard end at the quit's bound names it.
    write = [writes = begunWrites, notes = context->core->writeNotes, noted = target.getFullPathName().toStdString(),
             save = std::move(save), write = std::move(write)] {
        if (save) {
            writes->beforeSave(*save);
        } else {
            writes->before(noted);
        }
        const int note = notes.begin("the file " + noted);
        std::optional<std::string> trouble = write();
        notes.end(note);
        return trouble;
    };
    if (offTheWindow) {
        fileActions->write(target, std::move(write), std::move(done));
        return false;
    }
    const std::optional<std::string> trouble = write();
    done(trouble);
    return !trouble;
}

void ProjectFiles::sayNotSaved(const juce::File& file, const juce::String& why) {
    status = "could not write " + file.getFullPathName() + ": " + why;
    tellWritten(juce::MessageBoxIconType::WarningIcon, "The project was not saved",
                "Could not write " + file.getFullPathName() + "\n" + why);
}

bool ProjectFiles::writeProject(const juce::File& file, bool offTheWindow, std::function<void(bool)> saved) {
    // What a Save put into the recovery copy would not outlive the next
    // autosave, which writes the copy over with the work then on the page.
    if (isRecoveryCopy(recoveryFolder, file)) {
        sayNotSaved(file, "it is the recovery copy, which the autosave writes over; choose another file");
        if (saved && !closing) saved(false);
        return false;
    }
    // The meta goes into the capture; it is put back when the write fails, so
    // that a failed save leaves the modified state as it was.
    files::ProjectMeta previousMeta;
    files::ProjectDocument document;
    const std::string name = file.getFileNameWithoutExtension().toStdString();
    const std::string time = now();
    const std::string program = applicationText();
    std::uint64_t count = 0;
    act(*context, [&](app::Lyrane& model) {
        previousMeta = model.stampSaveMeta(name, time, program);
        model.captureProject(document);
        count = context->core->workCount.take();
    });
    // Made here, where the copies of the work are told what the save writes.
    const auto text = std::make_shared<const std::string>(std::move(document).toText());
    const std::uint64_t digest = model::bytesDigest(*text);
    const std::uint64_t stamp = ++saveStamps;
    const std::uint64_t project = projectsPutInPlace;
    if (offTheWindow && currentFile == juce::File()) fileBeingSaved = file;
    if (offTheWindow) {
        // The musician's choice: from now on every copy of the work names
        // this save beside the project it leaves, and both copies are
        // written now, so that the next start finds the work where the
        // musician put it whenever the run ends.
        saveChosen = SaveChosen{file, digest, text};
        writeAutosave(*text, true, count);
        const model::ProjectOfWork belongs = projectOfWork(*text, shownModified);
        act(*context, [&belongs](app::Lyrane& model) { model.belongsTo(belongs); });
    }
    // Set on the writer's thread once it writes; unset when a later save of
    // the file replaced this one's write before it began.
    auto wrote = std::make_shared<std::atomic<bool>>(false);
    app::FileActionWriter::Write write = [text, wrote, file, largest = largestProjectBytes,
                                          wait = turnWait(offTheWindow)]() -> std::optional<std::string> {
        wrote->store(true);
        // What could not be opened again is not written: the file keeps what it held.
        if (text->size() > largest)
            return "the project is " + files::projectSizeLimitText() + ", too large to be opened again";
        juce::String why;
        if (!replaceFileWithBytes(file, *text, why, wait)) return why.toStdString();
        return std::nullopt;
    };
    FileActions::Done done = [this, file, text, wrote, previousMeta, stamp, project,
                              saved = std::move(saved)](const std::optional<std::string>& trouble) {
        const bool current = project == projectsPutInPlace;
        const bool last = stamp == saveStamps;
        if (last) {
            fileBeingSaved = juce::File();
            saveChosen.reset();
        }
        if (trouble) {
            // Taken back unless a later save stamped its own since; the copies
            // name the project left again, as the failed save leaves it.
            if (current && last) {
                act(*context, [&previousMeta](app::Lyrane& model) { model.restoreMeta(previousMeta); });
                judgeTitleNow();
            }
            sayNotSaved(file, utf8(*trouble));
        } else {
            // A save of another project than the one now open only says so.
            // The page's work is looked at anew: on a slow disk it may have
            // changed since the save's capture, and the title and the
            // recovery copy follow what it is now, never the older saved work.
            if (current && wrote->load()) {
                currentFile = file;
                baselineText = *text;
                // Not forced: a copy that named this save holds the work's
                // place already where the work is as saved.
                const std::string work = snapshotProject();
                writeAutosave(work, false, lastCaptureCount);
                titleFor(work);
            }
            addRecentProject(file);
            status = "saved " + file.getFileName();
        }
        if (saved && !closing) saved(!trouble);
    };
    return writeFile(offTheWindow, file, std::move(write), std::move(done),
                     NotedSave{file.getFullPathName().toStdString(), digest, count});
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
    // The storage file's session names the project, and whether the work is
    // in it as judged here, from its next write on.
    const model::ProjectOfWork project = projectOfWork(text, shownModified);
    act(*context, [&project](app::Lyrane& model) { model.belongsTo(project); });
    // Not while the page goes: a save that ends then has no window to name.
    if (onTitle && !closing) onTitle(kTitlePrefix + projectName() + (shownModified ? " *" : ""));
    context->hooks->dirty.exchange(true);
}

model::ProjectOfWork ProjectFiles::projectOfWork(const std::string& text, bool modified) const {
    model::ProjectOfWork project{
        currentFile == juce::File() ? std::string() : currentFile.getFullPathName().toStdString(),
        currentFile != juce::File() && !modified, std::nullopt};
    if (saveChosen)
        project.saving = model::SaveUnderWay{saveChosen->file.getFullPathName().toStdString(), saveChosen->digest,
                                             files::sameProjectAsLoaded(*saveChosen->text, text)};
    return project;
}

void ProjectFiles::showWork(const std::string& text, std::uint64_t count) {
    writeAutosave(text, true, count);
    titleFor(text);
}

void ProjectFiles::showReport(const juce::String& title, const files::LoadReport& report) {
    const juce::String text = loadReportText(report);
    status = title + ": " + text;
    tell(report.ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon, title, text);
}

juce::StringArray ProjectFiles::loadRecentProjects() const {
    juce::StringArray recent = readRecentProjects(*context->core->storage);
    // An older version listed the recovery copy once it was opened by hand:
    // it is no project to open again. By its path as listed, which the
    // menu's build compares without a look at the disk.
    if (recoveryFolder != juce::File())
        recent.removeString(recoveryFolder.getChildFile(kRecoveryProjectName).getFullPathName());
    return recent;
}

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
