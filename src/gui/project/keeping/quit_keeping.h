#pragma once

#include <functional>
#include <optional>
#include <string>

#include <juce_events/juce_events.h>

#include "gui/project/file_actions.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::gui {

// The work kept before a quit without holding the message thread: the
// storage file and the recovery copy, handed their newest work on threads of
// their own, are written side by side (beside the musician's file actions
// under way), and looked at until all are written, or one failed, or did not
// finish within the quit's bound; the window answers meanwhile. While the
// quit's question is open the same looks follow what the disk holds, so that
// the question says what is true now.
// Idle cost: nothing while no quit runs; while its keep runs, 20 looks a
// second for at most the bound; while its question is open, 4 a second.
// Message thread.
class QuitKeeping : private juce::Timer {
public:
    static constexpr int kLookEveryMs = 50;
    static constexpr int kFollowEveryMs = 250;

    // How a file's write went, as far as is known now
    // (HandOverThread::progressWithin): one that runs past the quit's bound
    // counts as done, not finished in time.
    using End = app::HandOverThread::Progress;
    using Look = std::function<End()>;
    // What the writes left on the disk, once every one has ended.
    struct Kept {
        // One line for each file that was not written,
        // "the storage file <path> (<reason>)"; none when the work is kept.
        juce::StringArray notKept;
        // What holds the work though something was not written: "the
        // recovery copy <path>" when only that one was written, both files
        // when only a file action was not, or all is written. Nothing is
        // lost then.
        juce::String keptIn;
        bool operator==(const Kept&) const = default;
    };
    using Done = std::function<void(const Kept& kept)>;

    // The musician's file actions under way: whether their writes ended, or
    // ran past the quit's bound, and then the lines naming those.
    using Others = FileActions::End;
    using LookAtOthers = std::function<Others()>;

    // Until every write ended (`done` runs once, from that look, and the
    // looks stop), or for as long as this lives (`done` runs at each look
    // where every write had ended and what they left differs from what it
    // last said: a write that ends late is heard).
    enum class Looks { UntilEnded, Follow };

    // Looks every kLookEveryMs (kFollowEveryMs when following) from now.
    // Without `others`, only the two files are waited for.
    QuitKeeping(std::string storagePath, Look storage, std::string recoveryPath, Look recovery, Done done,
                LookAtOthers others = {}, Looks looks = Looks::UntilEnded);
    ~QuitKeeping() override;

    // Whether it still looks.
    bool running() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    // What the writes left, once every one has ended; nothing before.
    std::optional<Kept> look() const;

    const std::string storagePath;
    const Look storage;
    const std::string recoveryPath;
    const Look recovery;
    Done done;
    const LookAtOthers others;
    const Looks looks;
    std::optional<Kept> said;  // following: what `done` last heard
};

// The quit's question, which names what is not on the disk and says the work
// is lost only when no file holds it; once everything is written after all,
// it says the work is kept.
juce::String quitQuestionTitle(const QuitKeeping::Kept& kept);
juce::String quitQuestionText(const QuitKeeping::Kept& kept);

}  // namespace lr8::gui
