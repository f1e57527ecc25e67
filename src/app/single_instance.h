#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace lr8::app {

// One Lyrane 8 per user, and never two on one storage file. A copy holds a
// lock on a file in each of its places (places()) and listens on a named
// pipe beside each; a later copy that finds one of them taken writes a byte
// into the pipe there, which asks the first copy to bring its window to the
// front, and waits for the answer: the byte taken, or the first copy gone
// (it was quitting), when the later copy takes its place, or asks the start
// that took it first, as it would any copy that runs. The lock goes with
// the process, however it ends, so a crash never keeps the next start out;
// a copy that ends as it should also removes its lock file, which a copy
// waiting on it then finds gone and makes anew. One SingleInstance is one
// place.
class SingleInstance {
public:
    enum class Claim {
        Held,           // this copy is the one
        HeldElsewhere,  // another copy of this user runs
        Unavailable,    // no lock could be made here: run without the rule
    };

    // A place: the folder (created when missing) and the name its lock file
    // and pipe begin with.
    struct Place {
        juce::File folder;
        juce::String name = kSharedName;
        bool operator==(const Place&) const = default;
    };
    // The name in the places any copy of the user takes.
    static constexpr const char* kSharedName = "lyrane8";

    // What a later copy hears when it asks the holder to come to the front.
    enum class Answer {
        ToFront,   // the holder took the request: its window comes to the front
        Gone,      // the holder let the lock go (its quit ended): look again
        NoAnswer,  // neither within the bound: it is still ending, or hangs
    };

    // Tries to take the lock in the place.
    explicit SingleInstance(const Place& place);
    explicit SingleInstance(const juce::File& folder) : SingleInstance(Place{folder}) {}
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim claim() const { return result; }
    // The lock file and the pipe beside it, in the order an end removes them
    // (the pipe first), whether or not they are there.
    std::array<std::string, 2> files() const;
    // Unavailable: the folder and the system's reason, as one text.
    const juce::String& trouble() const { return why; }

    // Held only: `toFront` runs on the message thread each time a later copy
    // asks. It waits in the message loop's own poll, so it costs nothing idle.
    void listen(std::function<void()> toFront);
    // Held only, when the copy quits: requests are no longer taken, and wait
    // in the pipe until the copy has gone, which its asker then sees.
    void stopListening();
    // Held only, when a quit is called off (the musician stays): requests
    // are taken again, those that waited meanwhile at once.
    void listenAgain();

    // A later copy: asks the copy holding the lock to come to the front, then
    // waits at most `bound` for the answer, looking every kAnswerPollMs
    // (nothing else runs meanwhile: a start that found another copy costs a
    // look at a pipe and a lock ten times a second).
    static constexpr int kAnswerPollMs = 100;
    Answer askToFrontAndWait(std::chrono::milliseconds bound) const;

    // What a start finds in a place: the lock its own (Held), none to take
    // there (Unavailable), or another copy holding it (HeldElsewhere), with
    // that copy's answer.
    struct Found {
        std::unique_ptr<SingleInstance> instance;
        Answer answer = Answer::Gone;
    };
    // A start in a place: takes the lock, or asks the copy holding it to come
    // to the front and waits at most `bound` for its answer. A copy that goes
    // leaves the place to the first start that takes it; each copy met so is
    // asked in turn, for a bound of its own.
    static Found takeOrAsk(const Place& place, std::chrono::milliseconds bound);

    // The places of the lock, in the order every copy takes them: the user's
    // runtime folder ($XDG_RUNTIME_DIR) when there is one, "Lyrane8" in the
    // application-data folder, and the storage file's folder (each once). The
    // first two find a copy of the same user whatever storage file it keeps;
    // the last finds a copy on the same storage file whatever changed between
    // the two starts (the runtime folder set or not, a folder that could not
    // hold a lock then and can now, another home). There the lock is named
    // for the storage file and hidden (".s.json.lock" beside "s.json"), so a
    // folder of the musician's own shows nothing of it.
    static std::vector<Place> places(const juce::File& storageFile);

    // The one line a later copy prints on standard error, saying whether the
    // running copy was asked to come to the front.
    static juce::String alreadyRunningLine(bool asked);
    // The line when a copy asked did not answer within the bound.
    static juce::String stillEndingLine();

    // The line a copy prints when no place could hold the lock (each
    // place's trouble given): it runs, and says it cannot see another.
    static juce::String noLockLine(const juce::StringArray& troubles);

private:
    // True once the lock file taken is the one at its path: a copy that ended
    // removes it while it holds it, so a lock taken on a file removed
    // meanwhile keeps no one out.
    bool takeLock();

    juce::File lockFile;
    juce::File pipeFile;
    int lockFd = -1;
    int pipeFd = -1;
    Claim result = Claim::Unavailable;
    juce::String why;
    std::function<void()> onToFront;
    bool listening = false;
};

}  // namespace lr8::app
