#include "app/single_instance.h"

#include "app/path_of.h"
#include "app/storage_choice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace lr8::app {

namespace {
constexpr const char* kLockEnding = ".lock";
constexpr const char* kPipeEnding = "-to-front.pipe";

// The same folder, whatever links its paths go through.
bool sameFolder(const juce::File& a, const juce::File& b) {
    std::error_code failedA, failedB;
    const std::filesystem::path realA = std::filesystem::weakly_canonical(pathOf(a), failedA);
    const std::filesystem::path realB = std::filesystem::weakly_canonical(pathOf(b), failedB);
    return failedA || failedB ? a == b : realA == realB;
}

// The pipe at the path, for a request; -1 when nobody listens (none yet, a
// copy that crashed): the open fails at once.
int openToAsk(const juce::File& pipe) { return ::open(pathOf(pipe).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

// Whether the open file is the one at the path now.
bool isAtPath(int fd, const juce::File& file) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::stat(pathOf(file).c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Whether the copy that held the lock file, open here, has let it go: nobody
// holds it now, or it is no longer the file at the path (a copy that ends
// removes its own, and another start may have made and taken a new one
// there since). Kept open, the file cannot hand its inode on to a new one.
bool lockLetGo(int held, const juce::File& lock) {
    if (!isAtPath(held, lock)) return true;
    if (::flock(held, LOCK_EX | LOCK_NB) != 0) return false;
    ::flock(held, LOCK_UN);
    return true;
}

// A named pipe at the path, made anew when something else is there.
bool makePipe(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) == 0) return true;
    struct stat found {};
    if (errno == EEXIST && ::lstat(path.c_str(), &found) == 0 && S_ISFIFO(found.st_mode)) return true;
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}
}  // namespace

SingleInstance::SingleInstance(const Place& place)
    : lockFile(place.folder.getChildFile(place.name + kLockEnding)),
      pipeFile(place.folder.getChildFile(place.name + kPipeEnding)) {
    if (const juce::Result made = place.folder.createDirectory(); made.failed()) {
        why = place.folder.getFullPathName() + ": " + made.getErrorMessage();
        return;
    }
    // A copy that ended removed the file it held: a lock on it is no lock.
    for (int tries = 0; tries < 10; ++tries) {
        lockFd = ::open(pathOf(lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) break;
        if (takeLock()) {
            result = Claim::Held;
            return;
        }
        ::close(lockFd);
        lockFd = -1;
    }
    const int error = errno;
    result = error == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Unavailable;
    if (result == Claim::Unavailable) why = lockFile.getFullPathName() + ": " + juce::String(std::strerror(error));
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

bool SingleInstance::takeLock() { return isAtPath(lockFd, lockFile); }

std::array<std::string, 2> SingleInstance::files() const { return {pathOf(pipeFile), pathOf(lockFile)}; }

SingleInstance::~SingleInstance() {
    stopListening();
    if (pipeFd >= 0) {
        ::close(pipeFd);
        // Before the lock goes: the next holder makes its own pipe.
        ::unlink(pathOf(pipeFile).c_str());
    }
    // Removed while held: a copy that opened it meanwhile finds, once it
    // holds it, that it is no longer the file at the path, and makes anew.
    if (lockFd >= 0) ::unlink(pathOf(lockFile).c_str());
    if (lockFd >= 0) ::close(lockFd);
}

void SingleInstance::stopListening() {
    if (listening) juce::LinuxEventLoop::unregisterFdCallback(pipeFd);
    listening = false;
}

void SingleInstance::listen(std::function<void()> toFront) {
    onToFront = std::move(toFront);
    listenAgain();
}

void SingleInstance::listenAgain() {
    if (result != Claim::Held || listening) return;
    if (pipeFd < 0) {
        if (!makePipe(pathOf(pipeFile))) return;
        // Read and write: the pipe always has a writer, so it never reports
        // an end that would wake the poll over and over.
        pipeFd = ::open(pathOf(pipeFile).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (pipeFd < 0) return;
    }
    listening = true;
    // A request that waited meanwhile is read at once.
    juce::LinuxEventLoop::registerFdCallback(pipeFd, [this](int fd) {
        char bytes[64];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        if (onToFront) onToFront();
    });
}

SingleInstance::Answer SingleInstance::askToFrontAndWait(std::chrono::milliseconds bound) const {
    const auto until = std::chrono::steady_clock::now() + bound;
    // The lock file of the copy asked; none there, that copy has gone.
    const int held = ::open(pathOf(lockFile).c_str(), O_RDWR | O_CLOEXEC);
    const bool gone = held < 0 && errno == ENOENT;
    int fd = -1;
    bool sent = false;
    Answer answer = Answer::NoAnswer;
    while (std::chrono::steady_clock::now() < until) {
        // A copy still starting listens soon; one quitting no longer reads.
        if (fd < 0) fd = openToAsk(pipeFile);
        if (fd >= 0 && !sent) sent = ::write(fd, "!", 1) == 1;
        int waiting = 0;
        if (sent && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0) {
            answer = Answer::ToFront;
            break;
        }
        if (gone || (held >= 0 && lockLetGo(held, lockFile))) {
            answer = Answer::Gone;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerPollMs));
    }
    if (fd >= 0) ::close(fd);
    if (held >= 0) ::close(held);
    return answer;
}

SingleInstance::Found SingleInstance::takeOrAsk(const Place& place, std::chrono::milliseconds bound) {
    auto instance = std::make_unique<SingleInstance>(place);
    Answer answer = Answer::Gone;
    // A copy that is quitting answers by going: then this start takes its
    // place, unless another start waiting on it took the place first, which
    // this one then asks as it would any copy that runs.
    while (instance->claim() == Claim::HeldElsewhere && answer == Answer::Gone) {
        answer = instance->askToFrontAndWait(bound);
        if (answer == Answer::Gone) instance = std::make_unique<SingleInstance>(place);
    }
    return {std::move(instance), answer};
}

std::vector<SingleInstance::Place> SingleInstance::places(const juce::File& storageFile) {
    std::vector<Place> found;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        found.push_back({juce::File(runtime)});
    found.push_back(
        {juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(kAppDataFolderName)});
    // The default storage file is in the application-data folder already.
    // One place named twice would be a lock this copy cannot take from itself.
    const juce::File beside = storageFile.getParentDirectory();
    if (std::none_of(found.begin(), found.end(), [&beside](const Place& p) { return sameFolder(p.folder, beside); }))
        found.push_back({beside, "." + storageFile.getFileName()});
    return found;
}

juce::String SingleInstance::noLockLine(const juce::StringArray& troubles) {
    return "Lyrane 8 could not take its one-copy lock (" + troubles.joinIntoString("; ") +
           "): it runs, but it cannot tell whether another Lyrane 8 uses the same storage file";
}

juce::String SingleInstance::stillEndingLine() {
    return "Lyrane 8 is still ending for this user and did not answer; start it again once it has gone";
}

juce::String SingleInstance::alreadyRunningLine(bool asked) {
    return juce::String("Lyrane 8 is already running for this user") +
           (asked ? ": its window comes to the front" : "; close it before starting another");
}

}  // namespace lr8::app
