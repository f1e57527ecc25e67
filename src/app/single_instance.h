#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace lr8::app {

// One Lyrane 8 per user, and never two on one storage file. A copy holds a
// lock on a file in each of its places (lockFolders) and listens on a named
// pipe beside each; a later copy that finds one of them taken writes a byte
// into the pipe there, which asks the first copy to bring its window to the
// front, and ends. The lock goes with the process, however it ends, so a
// crash never keeps the next start out. One SingleInstance is one place.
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

    // The places of the lock, in the order every copy takes them: the user's
    // runtime folder ($XDG_RUNTIME_DIR) when there is one, "Lyrane8" in the
    // application-data folder, and the storage file's folder (each once). The
    // first two find a copy of the same user whatever storage file it keeps;
    // the last finds a copy on the same storage file whatever changed between
    // the two starts (the runtime folder set or not, a folder that could not
    // hold a lock then and can now, another home).
    static std::vector<juce::File> lockFolders(const juce::File& storageFile);

    // The one line a later copy prints on standard error, saying whether the
    // running copy was asked to come to the front.
    static juce::String alreadyRunningLine(bool asked);

    // The line a copy prints when no place could hold the lock (each
    // place's trouble given): it runs, and says it cannot see another.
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
