#include "gui/project/keeping/recovery_writer.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "files/project/project_as_loaded.h"
#include "gui/project/file_writes.h"
#include "gui/project/keeping/recovery_files.h"
#include "session/runtime/session_saver.h"

namespace lr8::gui {

RecoveryWriter::Snapshot RecoveryWriter::Snapshot::captured(std::shared_ptr<files::ProjectDocument> document) {
    return Snapshot(std::move(document));
}

RecoveryWriter::Snapshot RecoveryWriter::Snapshot::ofText(std::shared_ptr<const std::string> text) {
    return Snapshot(std::move(text));
}

std::shared_ptr<const std::string> RecoveryWriter::Snapshot::takeText() {
    if (Captured* document = std::get_if<Captured>(&work)) {
        auto text = std::make_shared<const std::string>(std::move(**document).toText());
        work = Text(text);
        return text;
    }
    return std::get<Text>(work);
}

// What the writer's jobs share: the folder and the write, what the recovery
// files hold as far as the writer knows (touched only by the jobs, which run
// one at a time on the writer's thread) and the outcomes on their way to the
// message thread.
struct RecoveryWriter::Work {
    juce::File folder;
    Write write;
    std::shared_ptr<const std::string> lastWritten;   // the copy's text, or the work's remembered as kept
    std::optional<model::ProjectOfWork> lastProject;  // the project the copy names, when known
    std::uint64_t countInPlace = 0;                   // the work count of the copy put (or found) in place
    bool copyHeld = false;                            // the folder holds a copy of lastWritten
    std::optional<juce::String> stateFile;            // the project file "state.json" names, when known
    std::mutex outcomesMutex;
    std::vector<Outcome> outcomes;
    // The newest snapshot whose work the copy in place holds (written, or
    // held already): read by the message thread.
    std::atomic<std::uint64_t> held{0};
    // The snapshot taken last to be written (guarded by outcomesMutex).
    struct Taken {
        std::uint64_t number = 0;
        std::shared_ptr<const std::string> text;
        juce::String projectPath;
    } taken;

    // On the writer's thread: the snapshot's text made, compared and written.
    std::optional<std::string> keep(Snapshot& snapshot, std::uint64_t number) {
        if (snapshot.count < countInPlace) {
            // Older work than the copy holds: neither file goes back to it,
            // whichever caller handed it (a guard: the hand-overs come in
            // the order their work was counted).
            held = number;
            const std::lock_guard<std::mutex> guard(outcomesMutex);
            outcomes.push_back({number, Outcome::Kind::Older, nullptr, {}, {}});
            return std::nullopt;
        }
        Outcome outcome{number, Outcome::Kind::Same, snapshot.takeText(), {}, {}};
        const std::string& text = *outcome.text;
        {
            const std::lock_guard<std::mutex> guard(outcomesMutex);
            taken = {number, outcome.text, snapshot.projectPath};
        }
        const bool same = lastWritten != nullptr && *lastWritten == text;
        // The copy names its project in the same write as the work: a copy of
        // the same work under another project is written anew. The work
        // equals its file as the title judges it, leaving out where the
        // editor stands, which every load puts back to the start.
        const bool saved = snapshot.projectPath.isNotEmpty() && snapshot.fileHolds != nullptr &&
                           files::sameProjectAsLoaded(*snapshot.fileHolds, text);
        model::ProjectOfWork project{snapshot.projectPath.toStdString(), saved, std::nullopt};
        if (snapshot.savingHolds != nullptr)
            project.saving = model::SaveUnderWay{snapshot.savingPath.toStdString(), snapshot.savingDigest,
                                                 files::sameProjectAsLoaded(*snapshot.savingHolds, text)};
        // A save the copy names as under way that ended as named: the next
        // start finds the work in that file already, so its end alone writes
        // nothing, which on a slow disk would hold the writer from the work
        // that comes next.
        const bool endedAsNamed = lastProject && lastProject->saving && !project.saving &&
                                  lastProject->saving->file == project.file &&
                                  lastProject->saving->saved == project.saved;
        const bool copyChanged = snapshot.force || !same || (lastProject != project && !endedAsNamed);
        // The note names the copy's project file: without a copy it names nothing.
        const bool stateChanged =
            (copyChanged || (copyHeld && !endedAsNamed)) && stateFile != snapshot.projectPath;
        if (copyHeld && !copyChanged) held = number;
        if (snapshot.onDisk) {
            lastWritten = outcome.text;
            countInPlace = snapshot.count;
            lastProject = project;
            rememberWhatTheDiskHolds();
            if (copyHeld) held = number;
        } else if (folder == juce::File()) {
            if (!same) outcome.kind = Outcome::Kind::Unkept;
            lastWritten = outcome.text;
        } else if (copyChanged || stateChanged) {
            if (text.size() > snapshot.largestBytes) {
                // Work that could not be restored is not written over the last that can.
                outcome.kind = Outcome::Kind::TooLarge;
                outcome.reason = "the work is " + files::projectSizeLimitText() + ", too large to be restored";
                outcome.file = folder.getChildFile(kRecoveryProjectName);
            } else {
                writeFiles(outcome, copyChanged, stateChanged, snapshot, project, number);
            }
        }
        std::optional<std::string> trouble;
        if (!outcome.reason.empty()) {
            trouble = outcome.reason;
            // Work remembered as kept without a copy is kept nowhere in the
            // folder: the next snapshot writes it, even unchanged.
            if (!copyHeld) lastWritten.reset();
        }
        const std::lock_guard<std::mutex> guard(outcomesMutex);
        outcomes.push_back(std::move(outcome));
        return trouble;
    }

    // Each file only when what it holds changes: every flush and rename is a
    // slow step on a slow disk. A failed write leaves the file as it was, and
    // what it holds remembered, so the next snapshot that differs from that
    // is written again.
    // The note ("state.json") is no part of the work: the copy names its
    // project in the same write as the work, and the note is read only for a
    // copy of an older version. A note not written is tried again with the
    // next snapshot, and leaves the work kept.
    void writeFiles(Outcome& outcome, bool copyChanged, bool stateChanged, const Snapshot& snapshot,
                    const model::ProjectOfWork& project, std::uint64_t number) {
        if (copyChanged) {
            if (!writeFile(kRecoveryProjectName, countedRecoveryText(*outcome.text, snapshot.count, project), outcome))
                return;
            lastWritten = outcome.text;
            lastProject = project;
            copyHeld = true;
            countInPlace = snapshot.count;
            held = number;
            outcome.kind = Outcome::Kind::Written;
        }
        if (stateChanged) {
            Outcome note{number, outcome.kind, nullptr, {}, {}};
            if (writeFile(kRecoveryStateName, recoveryStateText(snapshot.projectPath), note))
                stateFile = snapshot.projectPath;
        }
    }

    // One file of the folder; on failure the outcome says which, and why.
    bool writeFile(const char* name, const std::string& bytes, Outcome& outcome) {
        const juce::File file = folder.getChildFile(name);
        juce::String why;
        if (write(file, bytes, why)) return true;
        outcome.kind = Outcome::Kind::Failed;
        outcome.reason = why.toStdString();
        outcome.file = file;
        return false;
    }

    // At the start: whether the folder holds the copy restored, and the
    // project file its note names (none for a note that is missing, which the
    // start reads as untitled work), so that the first write after the start
    // leaves the note alone when it names the right one.
    void rememberWhatTheDiskHolds() {
        copyHeld = folder.getChildFile(kRecoveryProjectName).existsAsFile();
        const juce::String named = recoveryStateFile(folder);
        if (named.isNotEmpty()) {
            stateFile = named;
        } else if (!folder.getChildFile(kRecoveryStateName).exists()) {
            stateFile = juce::String();
        } else {
            stateFile.reset();
        }
    }
};

RecoveryWriter::RecoveryWriter(juce::File folder, std::function<void()> outcomeWaiting, Write write)
    : work(std::make_shared<Work>()),
      thread([waiting = std::move(outcomeWaiting)](const app::HandOverThread::RoundEnd& end) {
          if (end.job != 0 && waiting) waiting();
      }) {
    work->folder = std::move(folder);
    work->write = write ? std::move(write) : [](const juce::File& file, const std::string& bytes, juce::String& why) {
        return replaceFileWithBytes(file, bytes, why);
    };
}

RecoveryWriter::~RecoveryWriter() { stop(app::quit_budget::kWrites); }

std::uint64_t RecoveryWriter::hand(Snapshot snapshot) {
    const std::uint64_t number = ++handed;
    thread.handOver(
        [work = work, snapshot = std::move(snapshot), number]() mutable { return work->keep(snapshot, number); });
    return number;
}

std::vector<RecoveryWriter::Outcome> RecoveryWriter::takeOutcomes() {
    const std::lock_guard<std::mutex> guard(work->outcomesMutex);
    return std::exchange(work->outcomes, {});
}

std::optional<std::string> RecoveryWriter::keepNow(std::chrono::milliseconds bound,
                                                   app::HandOverThread::Clock::time_point until) {
    return thread.waitForHanded(bound, until);
}

bool RecoveryWriter::stop(std::chrono::milliseconds bound, app::HandOverThread::Clock::time_point until) {
    return thread.stop(bound, until);
}

std::uint64_t RecoveryWriter::takenWithTheSameWork(const std::string& text, const juce::String& projectPath) const {
    const std::lock_guard<std::mutex> guard(work->outcomesMutex);
    const Work::Taken& taken = work->taken;
    if (taken.text == nullptr || taken.projectPath != projectPath || *taken.text != text) return 0;
    return taken.number;
}

bool RecoveryWriter::holdsWorkOf(std::uint64_t snapshot) const {
    return snapshot != 0 && work->held.load() >= snapshot;
}

juce::File RecoveryWriter::copyFile() const { return work->folder.getChildFile(kRecoveryProjectName); }

}  // namespace lr8::gui
