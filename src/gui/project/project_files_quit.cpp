#include "gui/project/project_files.h"

#include "session/runtime/quit_budget.h"
#include "session/runtime/runtime_host.h"
#include "session/runtime/standard_error.h"

// The program's one quit: the window's close, the answers to the quit's
// question and a quit signal all go through here, and a quit begins in one
// place (beginQuit). Once it is ending nothing of it turns back: the
// question or chooser it closes on the way out is not the musician staying,
// so a later start waiting for this copy is never told to look at a window
// that is going.

namespace lr8::gui {

void ProjectFiles::confirmQuit() {
    if (quitUnderWay()) return;
    beginQuit();
    quitStage = QuitStage::Keeping;
    keepForTheQuit([this](const QuitKeeping::Kept& kept) { quitOrAsk(kept); });
}

void ProjectFiles::quitOnSignal(std::optional<std::chrono::steady_clock::time_point> began) {
    if (quitStage == QuitStage::Ending) return;
    beginQuit(began);
    endQuit();
}

void ProjectFiles::beginQuit(std::optional<std::chrono::steady_clock::time_point> began) {
    quitSteps.begin(context->core, began);
    handOverBeforeQuit();
}

void ProjectFiles::endQuit() {
    quitStage = QuitStage::Ending;
    quitKeeping.reset();
    // Its answer, which comes now, finds the quit ending and does nothing.
    if (quitQuestion != nullptr) quitQuestion->exitModalState(0);
    quitSteps.end();
}

void ProjectFiles::stayAfterQuit() {
    quitStage = QuitStage::None;
    quitKeeping.reset();
    quitSteps.stay();
}

void ProjectFiles::handOverBeforeQuit() {
    context->core->keepSoon();
    // Not forced: the work the recovery copy holds already is not written
    // again, where a slow disk would spend the quit's bound on it. Its text
    // is made here, so that the same work as the snapshot the copy's writer
    // took last is kept once that one is (writeAutosave).
    writeAutosave(snapshotProject(), false, lastCaptureCount);
}

void ProjectFiles::keepForTheQuit(QuitKeeping::Done done, QuitKeeping::Looks looks) {
    app::RuntimeHost& core = *context->core;
    quitKeeping = std::make_unique<QuitKeeping>(
        core.storagePath, [&core] { return core.keeping(); }, recovery->copyFile().getFullPathName().toStdString(),
        [this] { return recoveryKept(); }, std::move(done), [this] { return fileActionsEnd(); }, looks);
}

QuitKeeping::End ProjectFiles::recoveryKept() {
    app::HandOverThread::Progress progress =
        recovery->progressWithin(app::quit_budget::kWrites, context->core->quitEnds());
    // The copy in place holding the work keeps it, whatever is left of its
    // write (the note beside it).
    if (progress.written && progress.trouble && recoveryHoldsTheWork()) progress.trouble.reset();
    // The page's notice and the title hear the outcomes as well.
    if (progress.written) takeRecoveryOutcomes();
    return progress;
}

FileActions::End ProjectFiles::fileActionsEnd() {
    return fileActions->endWithin(app::quit_budget::kWrites, context->core->quitEnds());
}

void ProjectFiles::quitOrAsk(const QuitKeeping::Kept& found, const juce::StringArray& notSaved) {
    QuitKeeping::Kept kept = found;
    kept.notKept.addArray(notSaved);
    // Quiet: nobody to ask; what could not be written is said at the end.
    if (kept.notKept.isEmpty() || quiet) {
        endQuit();
        return;
    }
    quitStage = QuitStage::Asking;
    context->core->quitWaitsForAnswer();
    quitQuestion = askFileQuestion(
        juce::MessageBoxIconType::WarningIcon, quitQuestionTitle(kept), quitQuestionText(kept),
        {"Save As...", "Quit Anyway", "Cancel"}, [this](int answer) {
            if (quitStage != QuitStage::Asking) return;
            if (answer == 1) {
                saveAsThenQuit();
            } else if (answer == 2) {
                // As a close does, in a bound begun anew: the work as it is
                // now is handed over, and the quit waits for what is under
                // way with the message loop running, so that the question
                // closes at once and the window answers until the program ends.
                beginQuit();
                quitStage = QuitStage::Keeping;
                keepForTheQuit([this](const QuitKeeping::Kept&) { endQuit(); });
            } else {
                stayAfterQuit();
            }
        });
    // While it is open, the writes that were late may end: it says what the
    // disk holds now.
    keepForTheQuit(
        [this, notSaved](QuitKeeping::Kept now) {
            if (quitQuestion == nullptr) return;
            now.notKept.addArray(notSaved);
            quitQuestion->setName(quitQuestionTitle(now));
            quitQuestion->setMessage(quitQuestionText(now));
        },
        QuitKeeping::Looks::Follow);
}

void ProjectFiles::saveAsThenQuit() {
    quitStage = QuitStage::Choosing;
    quitKeeping.reset();
    chooseSaveFile(
        "Save the project as",
        [this](const juce::File& file) {
            if (quitStage != QuitStage::Choosing) return;
            // The save is chosen before the quit hands the work over, so
            // that every copy the quit writes names it: a copy naming the
            // project left, begun at once by a writer that was idle, would
            // hold the one naming the save behind it past the bound on a
            // slow disk, and the next start would name the project left.
            auto failed = std::make_shared<juce::StringArray>();
            saveProjectSoon(file, [this, file, failed](bool written) {
                if (written) return;
                const juce::String path = file.getFullPathName();
                const juce::String line = placeName(WorkKeeping::Place::FileAction) + " " + path + " (" +
                                          status.fromFirstOccurrenceOf("could not write " + path + ": ", false, false) +
                                          ")";
                failed->add(line);
                app::tellStandardError(("the work is not kept: could not write " + line + "; the quit asks again")
                                           .toStdString());
            });
            // The bound runs from the name chosen: the program ends within it
            // whatever the disk does, or asks again when the save failed.
            beginQuit();
            quitStage = QuitStage::Keeping;
            // Heard before the keep ends (its look takes the file actions'
            // outcomes first): a failed save is asked about again, one that
            // did not finish in time is named on standard error at the end.
            keepForTheQuit([this, failed](const QuitKeeping::Kept& kept) {
                if (failed->isEmpty()) {
                    endQuit();
                } else {
                    quitOrAsk(kept, *failed);
                }
            });
        },
        [this] {
            if (quitStage == QuitStage::Choosing) stayAfterQuit();
        });
}

}  // namespace lr8::gui
