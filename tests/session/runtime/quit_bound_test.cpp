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

#include "model/storage/json_members.h"
#include "session/runtime/kept_as_a_quit_looks.h"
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

// A namespace of its own: the runtime host's tests share a unity file with
// these in some builds.
namespace lr8::app::quit_bound {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the bound holds is the quit's waits; the host's teardown after them
// takes milliseconds, but several hundred of them in a sanitizer's build on
// a busy machine, which is given that much more.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds kInstrumentedTeardown{1500};
#else
constexpr std::chrono::milliseconds kInstrumentedTeardown{0};
#endif

// The folder whose files the disk above serves; the disk is a fast, working
// one again when it goes, and any flush held is let go. Each disk has a
// folder of its own: a saver left behind by an earlier one, let go as that
// disk went, may still write there and must not meet this one's files.
struct SlowDisk {
    SlowDisk() {
        static int made = 0;
        folder = fs::temp_directory_path() /
                 ("lr8_quit_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(++made));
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

std::shared_ptr<mix::AudioEngine> newEngine() { return std::make_shared<mix::AudioEngine>(48000.0, 120.0); }

int flushesSoFar() {
    std::lock_guard<std::mutex> lock(diskMutex);
    return flushesBegun;
}

// What the storage file holds: the session's tempo and a setting.
std::pair<double, std::optional<std::string>> stored(const std::string& storage) {
    model::KeyValueStorage store(storage);
    const auto text = store.get(Lyrane::settingKey(Lyrane::kSessionName));
    json::Value session;
    const double bpm = text && json::parseJson(*text, session) ? model::numberMember(session, "bpm", -1) : -1;
    return {bpm, store.get(Lyrane::settingKey("probe"))};
}

enum class QuitPath { Signal, WindowClose };
enum class Disk { SlowAndNotReplaceable, HangsAfterAFailedRound };

const char* name(QuitPath path) { return path == QuitPath::Signal ? "a signal" : "the window's close"; }
const char* name(Disk disk) {
    return disk == Disk::SlowAndNotReplaceable ? "each flush 6 s, no file replaced"
                                               : "a flush that hangs after a failed round";
}

// A quit, however it came, ends within its bound whatever the disk does,
// counted from the moment it began, with the saver's round under way caught
// at its worst: just begun. Either hands the session over at once; a
// signal's quit then shuts down, the window's close looks at the round
// without waiting (the window answers meanwhile) until it ended or ran out
// of time, then shuts down without waiting again for the write it waited
// for. What was not written, the hooks hear.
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
            // Its temporary, written whole, holds the work the next start
            // takes: a quit looking now finds it kept.
            ASSERT_EQ(test::keptAsAQuitLooks(*host), std::nullopt);
            slow.change([disk] {
                if (disk == Disk::SlowAndNotReplaceable) flushTakes = 6s;
                flushesHang = disk == Disk::HangsAfterAFailedRound;
            });
            // The quit begins as a round begins its flush.
            const int begun = flushesSoFar();
            ASSERT_TRUE(slow.waitFor([begun] { return flushesBegun > begun; })) << "no round began";
            const auto began = Clock::now();
            host->quitBegins();
            host->keepSoon();
            if (path == QuitPath::WindowClose) {
                HandOverThread::Progress kept;
                while (!(kept = host->keeping()).written) std::this_thread::sleep_for(50ms);
                // The work is the one a failed round left whole in the
                // temporary, which the next start takes: kept there.
                EXPECT_EQ(kept.trouble, std::nullopt);
            }
            host.reset();
            const double took = std::chrono::duration<double>(Clock::now() - began).count();
            std::printf("quit by %s, %s: %.1f s\n", name(path), name(disk), took);
            EXPECT_LT(took, std::chrono::duration<double>(quit_budget::kBound + kInstrumentedTeardown).count());
            EXPECT_FALSE(hooks.calls("storageSaveFailed").empty()) << "the file not written, and nobody told";
        }
    }
}

// The shut-down's last write is the saver thread's: while it waits on the
// disk the model lock is free (for whatever still takes it, as the MIDI input
// did until the program let it go), and what it writes is the newest session
// and settings, handed over when the host went.
TEST(QuitBound, TheLastWriteIsTheSaversAndHoldsNoModelLock) {
    SlowDisk slow;
    const std::string storage = (slow.folder / "store.json").string();
    auto host = std::make_unique<RuntimeHost>(newEngine(), storage, nullptr);
    host->start();
    ASSERT_EQ(test::keptAsAQuitLooks(*host), std::nullopt);
    // No timer hands the session over from here on: the shut-down's is the
    // first flush after this.
    host->stopTimerThread();
    {
        std::lock_guard<ModelLock> model(host->app->lock);
        host->app->bpm = 133;
        host->app->saveSetting("probe", "last");
    }
    slow.change([] { flushesHang = true; });
    ModelLock& lock = host->app->lock;
    const int begun = flushesSoFar();
    std::atomic<bool> lockFree{false};
    std::thread probe([&] {
        EXPECT_TRUE(slow.waitFor([begun] { return flushesBegun > begun; })) << "no last write";
        const auto until = Clock::now() + 5s;
        while (!lockFree && Clock::now() < until) {
            if (lock.try_lock()) {
                lockFree = true;
                lock.unlock();
            }
            std::this_thread::sleep_for(1ms);
        }
        slow.change([] { flushesHang = false; });
    });
    host.reset();
    probe.join();
    EXPECT_TRUE(lockFree) << "the model lock was held across the last write";
    EXPECT_EQ(stored(storage), std::make_pair(133.0, std::optional<std::string>("last")));
}

// Quits beside a MIDI input that takes the model lock and writes settings
// until the moment the host goes, as the program's input does until its
// shut-down lets it go (run under ThreadSanitizer by make test-tsan): every
// last write holds the last setting.
TEST(QuitBound, QuitsBesideAMidiInputStress) {
    SlowDisk slow;
    const std::string storage = (slow.folder / "store.json").string();
    for (int quit = 0; quit < 8; ++quit) {
        SCOPED_TRACE(quit);
        auto host = std::make_unique<RuntimeHost>(newEngine(), storage, nullptr);
        host->start();
        std::atomic<bool> stop{false};
        std::thread midi([&] {
            for (int i = 0; !stop; ++i) {
                {
                    std::lock_guard<ModelLock> model(host->app->lock);
                    const std::uint8_t bytes[3] = {0xB0, 1, static_cast<std::uint8_t>(i % 128)};
                    host->app->handleMidiMessage(bytes, 3);
                    host->app->saveSetting("probe", std::to_string(i));
                }
                std::this_thread::sleep_for(200us);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * quit));
        host->quitBegins();
        EXPECT_EQ(test::keptAsAQuitLooks(*host), std::nullopt);
        stop = true;
        midi.join();
        {
            std::lock_guard<ModelLock> model(host->app->lock);
            host->app->saveSetting("probe", "quit " + std::to_string(quit));
        }
        host.reset();
        EXPECT_EQ(stored(storage).second, "quit " + std::to_string(quit));
    }
}

}  // namespace
}  // namespace lr8::app::quit_bound
