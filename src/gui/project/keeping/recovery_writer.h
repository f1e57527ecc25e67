#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <juce_core/juce_core.h>

#include "files/project/project_document.h"
#include "files/project/project_file.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::gui {

// The recovery copy's own thread, so that the message thread never waits on
// the disk for it, nor on the text of a large project. The snapshot is still
// captured on the message thread under the model lock; its text is made here,
// compared with the last written and, when it changed, written into the
// recovery folder: "current.lyrane" when the work's text changed, "state.json"
// only when the project file it names changed, so that a change of the work
// costs one file's flush and rename on a slow disk. A snapshot whose work
// count is below the count of the copy it last put in place (or found in
// place at the start) is older work and is never written over it. What it
// offers its owner:
//  - hand(): message thread, returns at once whatever the disk does. A later
//    snapshot replaces one still waiting, and one write runs at a time, so
//    the recovery files are never written by two writes at once; nor by a
//    file action (the copy opened as the project and saved): each file is
//    written holding its turn (model/storage/write_turn.h), waited for
//    within the quit's bound on the writer's thread.
//  - each snapshot's outcome waits in takeOutcomes(); `outcomeWaiting` runs
//    on the writer's thread as one comes, to post its taking to the message
//    thread (never once stop() has returned).
//  - progress(): without waiting, whether everything handed so far has been
//    written, and what its write found.
//  - keepNow(bound, until): waits for that, within its bounds.
//  - stop(bound, until): writes what was handed last and ends; a writer
//    stuck on the disk is left behind, holding only its own snapshot.
// Its folder and what it last wrote are its thread's alone.
class RecoveryWriter {
public:
    // The work in one of its two forms: captured on the message thread, its
    // text made on the writer's (the autosave's), or its text made already
    // (Save's, Open's).
    class Snapshot {
    public:
        static Snapshot captured(std::shared_ptr<files::ProjectDocument> document);
        static Snapshot ofText(std::shared_ptr<const std::string> text);

        // The work's text, made from the captured document (whose parts are
        // freed as the text grows) or the one given. Once.
        std::shared_ptr<const std::string> takeText();

        juce::String projectPath;  // the project file the work belongs to; empty: untitled
        // What that file holds (the page's baseline): the copy says whether
        // the work equals it. None: not known to.
        std::shared_ptr<const std::string> fileHolds;
        // The save under way the work belongs to once it ends: its file, the
        // digest and the text of what it writes. None: no save under way.
        juce::String savingPath;
        std::uint64_t savingDigest = 0;
        std::shared_ptr<const std::string> savingHolds;
        bool force = false;       // the copy is written even when its text is the one last written
        std::uint64_t count = 0;  // the capture's work count, written into the copy
        // The recovery copy holds this work already, of this project (the
        // work restored from it): remembered as the last written, not written.
        bool onDisk = false;
        // A larger text could not be restored: it is not written over the last that can.
        std::uintmax_t largestBytes = files::kMaxProjectFileBytes;

    private:
        using Captured = std::shared_ptr<files::ProjectDocument>;
        using Text = std::shared_ptr<const std::string>;
        explicit Snapshot(std::variant<Captured, Text> form) : work(std::move(form)) {}
        std::variant<Captured, Text> work;
    };

    struct Outcome {
        enum class Kind {
            Written,   // the recovery copy holds the work now
            Same,      // the copy holds the work already (the text last written, or remembered): nothing written
            Older,     // the copy holds newer work (a larger count) than this snapshot: nothing written
            Unkept,    // no recovery folder to keep it in
            TooLarge,  // not written: `reason` says why
            Failed     // the copy, or the note of its project file, not written: `reason` is the system's
        };
        std::uint64_t snapshot = 0;  // the number hand() gave it
        Kind kind = Kind::Same;
        std::shared_ptr<const std::string> text;  // the work's text; none when Older
        std::string reason;
        juce::File file;  // TooLarge, Failed: the file not written
    };

    // How one file is put in place whole: replaceFileWithBytes, unless a test
    // holds or counts the disk. False, with the reason in `why`, on failure.
    using Write = std::function<bool(const juce::File& file, const std::string& bytes, juce::String& why)>;

    // An empty folder keeps nothing: the texts are still made, for the title.
    RecoveryWriter(juce::File folder, std::function<void()> outcomeWaiting, Write write = {});
    // stop(quit_budget::kWrites) unless it was stopped.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Message thread. Returns the snapshot's number, counting from 1.
    std::uint64_t hand(Snapshot snapshot);
    // Message thread: the outcomes since the last call, oldest first.
    std::vector<Outcome> takeOutcomes();
    // Any thread, never waits on the disk.
    app::HandOverThread::Progress progress() const { return thread.progress(); }
    app::HandOverThread::Progress progressWithin(std::chrono::milliseconds bound,
                                                 app::HandOverThread::Clock::time_point until) const {
        return thread.progressWithin(bound, until);
    }
    // Message thread: waits until what was handed before the call is written,
    // until the write under way, or the next, has run `bound`, and no later
    // than `until`. Nothing when it was written (or needed no write), else
    // why not.
    std::optional<std::string> keepNow(
        std::chrono::milliseconds bound,
        app::HandOverThread::Clock::time_point until = app::HandOverThread::Clock::time_point::max());
    // Any thread, never waits on the disk: how long the write under way has
    // run; nothing while none runs.
    std::optional<app::HandOverThread::Clock::duration> writingFor() const { return thread.roundUnderWayFor(); }
    // The same, with which write it is.
    std::optional<app::HandOverThread::RoundUnderWay> writing() const { return thread.roundUnderWay(); }
    // Message thread, once. False when it was left behind.
    bool stop(std::chrono::milliseconds bound,
              app::HandOverThread::Clock::time_point until = app::HandOverThread::Clock::time_point::max());

    // Any thread, never waits on the disk: whether the copy in place holds
    // the work of the snapshot numbered `snapshot` or of a later one
    // (written, or held already), however the write of the note beside it
    // went. Its owner, which knows which snapshots hold the same work, asks
    // for the first of those.
    bool holdsWorkOf(std::uint64_t snapshot) const;
    // Any thread, never waits on the disk: the number of the snapshot taken
    // last to be written (under way, or written) when it holds this work of
    // this project, else 0.
    std::uint64_t takenWithTheSameWork(const std::string& text, const juce::String& projectPath) const;

    // "current.lyrane" in the folder, where the work is kept.
    juce::File copyFile() const;

private:
    struct Work;
    const std::shared_ptr<Work> work;
    std::uint64_t handed = 0;
    app::HandOverThread thread;
};

}  // namespace lr8::gui
