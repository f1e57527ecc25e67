#pragma once

#include <functional>
#include <string>

#include <juce_events/juce_events.h>

#include "gui/project/file_actions.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::gui {

// The work kept before a quit without holding the message thread: the
// storage file and the recovery copy, handed their newest work on threads of
// their own, are written side by side (beside the musician's file actions
// under way), and looked at every kLookEveryMs until all are written, or one failed, or did not finish within the
// quit's bound; the window answers meanwhile. Idle cost: nothing while no quit runs; while one does, 20 looks a second
// for at most the bound. Message thread.
class QuitKeeping : private juce::Timer {
public:
    static constexpr int kLookEveryMs = 50;

    // How a file's write went, as far as is known now
    // (HandOverThread::progressWithin): one that runs past the quit's bound
    // counts as done, not finished in time.
    using End = app::HandOverThread::Progress;
    using Look = std::function<End()>;
    // How the keep ended.
    struct Kept {
        // One line for each file that was not written,
        // "the storage file <path> (<reason>)"; none when the work is kept.
        juce::StringArray notKept;
        // What holds the work though something was not written: "the
        // recovery copy <path>" when only that one was written, both files
        // when only a file action was not. Nothing is lost then.
        juce::String keptIn;
    };
    using Done = std::function<void(const Kept& kept)>;

    // The musician's file actions under way: whether their writes ended, or
    // ran past the quit's bound, and then the lines naming those.
    using Others = FileActions::End;
    using LookAtOthers = std::function<Others()>;

    // Looks every kLookEveryMs from now; `done` runs once, from a look.
    // Without `others`, only the two files are waited for.
    QuitKeeping(std::string storagePath, Look storage, std::string recoveryPath, Look recovery, Done done,
                LookAtOthers others = {});
    ~QuitKeeping() override;

    // Whether it still looks.
    bool running() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    const std::string storagePath;
    const Look storage;
    const std::string recoveryPath;
    const Look recovery;
    Done done;
    const LookAtOthers others;
};

// The question a quit asks when the work could not be kept: it names what
// is not on the disk, and says the work is lost only when no file holds it.
juce::String quitQuestionText(const QuitKeeping::Kept& kept);

}  // namespace lr8::gui
