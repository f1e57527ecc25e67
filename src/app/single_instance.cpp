#include "app/single_instance.h"

#include "app/storage_choice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace lr8::app {

namespace {
constexpr const char* kLockName = "lyrane8.lock";
constexpr const char* kPipeName = "lyrane8-to-front.pipe";

std::string pathOf(const juce::File& file) { return file.getFullPathName().toStdString(); }

// The same folder, whatever links its paths go through.
bool sameFolder(const juce::File& a, const juce::File& b) {
    std::error_code failedA, failedB;
    const std::filesystem::path realA = std::filesystem::weakly_canonical(pathOf(a), failedA);
    const std::filesystem::path realB = std::filesystem::weakly_canonical(pathOf(b), failedB);
    return failedA || failedB ? a == b : realA == realB;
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

SingleInstance::SingleInstance(const juce::File& folder)
    : lockFile(folder.getChildFile(kLockName)), pipeFile(folder.getChildFile(kPipeName)) {
    if (const juce::Result made = folder.createDirectory(); made.failed()) {
        why = folder.getFullPathName() + ": " + made.getErrorMessage();
        return;
    }
    lockFd = ::open(pathOf(lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        result = Claim::Held;
        return;
    }
    const int error = errno;
    result = error == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Unavailable;
    if (result == Claim::Unavailable) why = lockFile.getFullPathName() + ": " + juce::String(std::strerror(error));
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

SingleInstance::~SingleInstance() {
    if (pipeFd >= 0) {
        juce::LinuxEventLoop::unregisterFdCallback(pipeFd);
        ::close(pipeFd);
        // Before the lock goes: the next holder makes its own pipe.
        ::unlink(pathOf(pipeFile).c_str());
    }
    if (lockFd >= 0) ::close(lockFd);
}

void SingleInstance::listen(std::function<void()> toFront) {
    if (result != Claim::Held || pipeFd >= 0 || !makePipe(pathOf(pipeFile))) return;
    // Read and write: the pipe always has a writer, so it never reports an
    // end that would wake the poll over and over.
    pipeFd = ::open(pathOf(pipeFile).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (pipeFd < 0) return;
    onToFront = std::move(toFront);
    juce::LinuxEventLoop::registerFdCallback(pipeFd, [this](int fd) {
        char bytes[64];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        if (onToFront) onToFront();
    });
}

bool SingleInstance::askToFront() const {
    // No reader (none yet, or a copy that crashed): the open fails at once.
    const int fd = ::open(pathOf(pipeFile).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool sent = ::write(fd, "!", 1) == 1;
    ::close(fd);
    return sent;
}

std::vector<juce::File> SingleInstance::lockFolders(const juce::File& storageFile) {
    std::vector<juce::File> folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        folders.emplace_back(runtime);
    folders.push_back(
        juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(kAppDataFolderName));
    // The default storage file is in the application-data folder already.
    // One place named twice would be a lock this copy cannot take from itself.
    const juce::File beside = storageFile.getParentDirectory();
    if (std::none_of(folders.begin(), folders.end(), [&beside](const juce::File& f) { return sameFolder(f, beside); }))
        folders.push_back(beside);
    return folders;
}

juce::String SingleInstance::noLockLine(const juce::StringArray& troubles) {
    return "Lyrane 8 could not take its one-copy lock (" + troubles.joinIntoString("; ") +
           "): it runs, but it cannot tell whether another Lyrane 8 uses the same storage file";
}

juce::String SingleInstance::alreadyRunningLine(bool asked) {
    return juce::String("Lyrane 8 is already running for this user") +
           (asked ? ": its window comes to the front" : "; close it before starting another");
}

}  // namespace lr8::app
