#include "gui/project/recovery_writer.h"

#include <mutex>
#include <utility>

#include "gui/project/recovery_files.h"
#include "session/runtime/session_saver.h"

namespace lr8::gui {

// What the writer's jobs share: the folder and the write, the last text
// written (touched only by the jobs, which run one at a time on the writer's
// thread) and the outcomes on their way to the message thread.
struct RecoveryWriter::Work {
    juce::File folder;
    Write write;
    std::shared_ptr<const std::string> lastWritten;
    std::mutex outcomesMutex;
    std::vector<Outcome> outcomes;

    // On the writer's thread: the snapshot's text made, compared and written.
    std::optional<std::string> keep(Snapshot& snapshot, std::uint64_t number) {
        Outcome outcome{number, Outcome::Kind::Same, std::move(snapshot.text), {}};
        if (snapshot.document) {
            // Its parts are freed as the text grows.
            outcome.text = std::make_shared<const std::string>(std::move(*snapshot.document).toText());
            snapshot.document.reset();
        }
        const std::string& text = *outcome.text;
        const bool same = lastWritten != nullptr && *lastWritten == text;
        if (snapshot.onDisk) {
            lastWritten = outcome.text;
        } else if (folder == juce::File()) {
            if (!same) outcome.kind = Outcome::Kind::Unkept;
            lastWritten = outcome.text;
        } else if (snapshot.force || !same) {
            juce::String why;
            if (text.size() > snapshot.largestBytes) {
                // Work that could not be restored is not written over the last that can.
                outcome.kind = Outcome::Kind::TooLarge;
                outcome.reason = "the work is " + files::projectSizeLimitText() + ", too large to be restored";
            } else if (!write(folder, text, snapshot.projectPath, snapshot.count, why)) {
                // The last written text stays, so the next snapshot is written again.
                outcome.kind = Outcome::Kind::Failed;
                outcome.reason = why.toStdString();
            } else {
                outcome.kind = Outcome::Kind::Written;
                lastWritten = outcome.text;
            }
        }
        std::optional<std::string> trouble;
        if (!outcome.reason.empty()) trouble = outcome.reason;
        const std::lock_guard<std::mutex> guard(outcomesMutex);
        outcomes.push_back(std::move(outcome));
        return trouble;
    }
};

namespace {

app::HandOverThread::Round runTheJob() {
    return [](app::HandOverThread::Job job) -> std::optional<std::string> {
        if (!job) return std::nullopt;
        return job();
    };
}

}  // namespace

RecoveryWriter::RecoveryWriter(juce::File folder, std::function<void()> outcomeWaiting, Write write)
    : work(std::make_shared<Work>()),
      thread(runTheJob(), [waiting = std::move(outcomeWaiting)](const app::HandOverThread::RoundEnd& end) {
          if (end.job != 0 && waiting) waiting();
      }) {
    work->folder = std::move(folder);
    work->write = write ? std::move(write) : Write(writeRecoveryFiles);
}

RecoveryWriter::~RecoveryWriter() { stop(app::SessionSaver::kSaverQuitWait); }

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

juce::File RecoveryWriter::copyFile() const { return work->folder.getChildFile(kRecoveryProjectName); }

}  // namespace lr8::gui
