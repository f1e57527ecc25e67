#include "session/runtime/runtime_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

#include "support/recording_ui_hooks.h"

// A disk seen through the storage's calls to fsync and rename. Defined in
// this program, these take the place of the C library's and forward to it
// but for files in the folder a test names: there a flush takes as long as
// the test asks, or never ends until it is let go, and a move onto a file
// fails as it does on a file that may not be replaced.
namespace {

std::mutex diskMutex;
std::condition_variable diskChanged;
std::string slowFolder;  // empty: every call is the C library's
std::chrono::milliseconds flushTakes{0};
bool flushesHang = false;
bool movesFail = false;
int flushesBegun = 0;
int movesFailed = 0;

template <typename F>
F* realFunction(const char* name) {
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

std::string pathOfDescriptor(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
}

bool inSlowFolder(const std::string& path) { return !slowFolder.empty() && path.rfind(slowFolder, 0) == 0; }

}  // namespace

extern "C" int fsync(int fd) {
    static auto* const real = realFunction<int(int)>("fsync");
    const std::string path = pathOfDescriptor(fd);
    {
        std::unique_lock<std::mutex> lock(diskMutex);
        if (inSlowFolder(path)) {
            ++flushesBegun;
            diskChanged.notify_all();
            const auto done = std::chrono::steady_clock::now() + flushTakes;
            diskChanged.wait_until(lock, done, [] { return slowFolder.empty(); });
            diskChanged.wait(lock, [] { return !flushesHang || slowFolder.empty(); });
        }
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const real = realFunction<int(const char*, const char*)>("rename");
    {
        std::lock_guard<std::mutex> lock(diskMutex);
        if (movesFail && inSlowFolder(to)) {
            ++movesFailed;
            diskChanged.notify_all();
            errno = EPERM;
            return -1;
        }
    }
    return real(from, to);
}

namespace lr8::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The folder whose files the disk above serves; the disk is a fast, working
// one again when it goes, and any flush held is let go.
struct SlowDisk {
    SlowDisk() {
        folder = fs::temp_directory_path() / ("lr8_quit_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        folder = fs::canonical(folder);  // as the descriptors name it
        std::lock_guard<std::mutex> lock(diskMutex);
        slowFolder = folder.string();
        flushesBegun = movesFailed = 0;
    }
    ~SlowDisk() {
        {
            std::lock_guard<std::mutex> lock(diskMutex);
            slowFolder.clear();
            flushTakes = 0ms;
            flushesHang = movesFail = false;
        }
        diskChanged.notify_all();
        // A saver left behind may still be writing there.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    template <typename Change>
    void change(Change apply) {
        {
            std::lock_guard<std::mutex> lock(diskMutex);
            apply();
        }
        diskChanged.notify_all();
    }
    template <typename Done>
    bool waitFor(Done done) {
        std::unique_lock<std::mutex> lock(diskMutex);
        return diskChanged.wait_for(lock, 60s, done);
    }
    fs::path folder;
};

enum class QuitPath { Signal, WindowClose };
enum class Disk { SlowAndNotReplaceable, HangsAfterAFailedRound };

const char* name(QuitPath path) { return path == QuitPath::Signal ? "a signal" : "the window's close"; }
const char* name(Disk disk) {
    return disk == Disk::SlowAndNotReplaceable ? "each flush 6 s, no file replaced"
                                               : "a flush that hangs after a failed round";
}

// A quit, however it came, ends within its bound whatever the disk does,
// counted from the moment it began, with the saver's round under way caught
// at its worst: just begun. A signal's quit is the shut-down alone; the
// window's close keeps first, then shuts down without waiting again for the
// write it waited for. What was not written, the hooks hear.
TEST(QuitBound, EveryQuitPathEndsWithinTheBoundOnASlowOrHungDisk) {
    for (const Disk disk : {Disk::SlowAndNotReplaceable, Disk::HangsAfterAFailedRound}) {
        for (const QuitPath path : {QuitPath::Signal, QuitPath::WindowClose}) {
            SCOPED_TRACE(std::string(name(path)) + ", " + name(disk));
            SlowDisk slow;
            const std::string storage = (slow.folder / "store.json").string();
            test::RecordingUiHooks hooks;
            auto host =
                std::make_unique<RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), storage, &hooks);
            host->start();
            slow.change([] { movesFail = true; });
            {
                std::lock_guard<ModelLock> model(host->app->lock);
                host->app->bpm = 133;
            }
            // The store stays dirty: every round from here on tries again.
            ASSERT_EQ(host->keepNow(), "Operation not permitted");
            slow.change([disk] {
                if (disk == Disk::SlowAndNotReplaceable) flushTakes = 6s;
                flushesHang = disk == Disk::HangsAfterAFailedRound;
            });
            // The quit begins as a round begins its flush.
            const int begun = [] {
                std::lock_guard<std::mutex> lock(diskMutex);
                return flushesBegun;
            }();
            ASSERT_TRUE(slow.waitFor([begun] { return flushesBegun > begun; })) << "no round began";
            const auto began = Clock::now();
            host->quitBegins();
            if (path == QuitPath::WindowClose) {
                EXPECT_NE(host->keepNow(), std::nullopt);
            }
            host.reset();
            const double took = std::chrono::duration<double>(Clock::now() - began).count();
            std::printf("quit by %s, %s: %.1f s\n", name(path), name(disk), took);
            EXPECT_LT(took, std::chrono::duration<double>(SessionSaver::kQuitWait).count());
            EXPECT_FALSE(hooks.calls("storageSaveFailed").empty()) << "the file not written, and nobody told";
        }
    }
}

}  // namespace
}  // namespace lr8::app
