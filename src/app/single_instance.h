#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace lr8::app {

// One Lyrane 8 per user. The first copy holds a lock on a file in the user's
// own folder and listens on a named pipe beside it; a later copy finds the
// lock taken, writes a byte into the pipe, which asks the first copy to bring
// its window to the front, and ends. The lock goes with the process, however
// it ends, so a crash never keeps the next start out.
class SingleInstance {
public:
    enum class Claim {
        Held,           // this copy is the one
        HeldElsewhere,  // another copy of this user runs
        Unavailable,    // no lock could be made here: run without the rule
    };

    // Tries to take the lock in the folder (created when missing).
    explicit SingleInstance(const juce::File& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim claim() const { return result; }
    // Unavailable: the folder and the system's reason, as one text.
    const juce::String& trouble() const { return why; }

    // Held only: `toFront` runs on the message thread each time a later copy
    // asks. It waits in the message loop's own poll, so it costs nothing idle.
    void listen(std::function<void()> toFront);

    // A later copy: asks the copy holding the lock to come to the front.
    // False when there is no copy listening.
    bool askToFront() const;

    // The user's folders for the lock, in the order they are tried: the
    // runtime folder ($XDG_RUNTIME_DIR) when there is one, then "Lyrane8" in
    // the application-data folder, for when the first cannot hold it.
    static std::vector<juce::File> lockFolders();

    // The one line a later copy prints on standard error, saying whether the
    // running copy was asked to come to the front.
    static juce::String alreadyRunningLine(bool asked);

    // The line a copy prints when no folder could hold the lock (each
    // folder's trouble given): it runs, and says it cannot see another.
    static juce::String noLockLine(const juce::StringArray& troubles);

private:
    juce::File lockFile;
    juce::File pipeFile;
    int lockFd = -1;
    int pipeFd = -1;
    Claim result = Claim::Unavailable;
    juce::String why;
    std::function<void()> onToFront;
};

}  // namespace lr8::app
