/*
 * Runs a RuntimeHost with its real threads and checks what reaches the storage file and how the
 * host shuts down. Tests take the app's model lock before they change the app or its timers,
 * because the host's threads work on the same state. Results that arrive from another thread are
 * polled for with waitFor. Saved values are read back through a second KeyValueStorage on the same
 * path, so only what is on disk counts.
 */
#include "session/runtime_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "model/json_members.h"
#include "support/recording_ui_hooks.h"

namespace lr8::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSessionKey = Lyrane::settingKey(Lyrane::kSessionName);

std::shared_ptr<mix::AudioEngine> newEngine() { return std::make_shared<mix::AudioEngine>(48000.0, 120.0); }

// A fresh directory per test, removed afterwards.
struct TempDir {
    // Works only inside a running test, since current_test_info() is null elsewhere. The same name
    // can come up again in a later run, so leftovers are removed first.
    TempDir() {
        path = fs::temp_directory_path() /
               ("lr8_host_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Tests declare the directory ahead of the host, so the host has finished its final save
    // before the folder goes.
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    fs::path path;
};

// Opens the file anew on each call. A missing entry, text that does not parse and a document
// without bpm all give -1, so a caller can poll before anything is stored.
double storedBpm(const std::string& storagePath) {
    model::KeyValueStorage stored(storagePath);
    const auto text = stored.get(kSessionKey);
    json::Value session;
    if (!text || !json::parseJson(*text, session)) return -1;
    return model::numberMember(session, "bpm", -1);
}

// Asks first and looks at the time afterwards, so a condition that already holds costs no wait. A
// predicate that locks the model lets go of it between polls, which leaves the host's threads room
// to work.
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(RuntimeHost, DestroyingAStartedHostLeavesTheSessionAndTheSettingsInTheFile) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    {
        RuntimeHost host(newEngine(), path, nullptr);
        EXPECT_EQ(host.app->userPresetFolder, dir.file("presets"));
        EXPECT_EQ(host.bridge->tempoSource, &host.app->bpm);
        host.start();
        // Declared after the host, so it is released before the host's destructor runs.
        std::lock_guard<std::recursive_mutex> model(host.app->lock);
        EXPECT_TRUE(host.app->engineLive);
        host.app->setParam("knobTempo", 133);
    }
    model::KeyValueStorage stored(path);
    // One tempo change is stored twice: as a setting of its own and as bpm in the session
    // document.
    EXPECT_EQ(stored.get(Lyrane::settingKey("seqTempo")), "133");
    EXPECT_EQ(storedBpm(path), 133);
}

// The host is not started here, so the saver has to work from construction on. If 90 reaches the
// file first, the poll goes on until 91 replaces it.
TEST(RuntimeHost, SaverThreadWritesTheNewestHandedSession) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    json::Value older = json::Value::object();
    older.set("bpm", 90.0);
    json::Value newer = json::Value::object();
    newer.set("bpm", 91.0);
    {
        std::lock_guard<std::recursive_mutex> model(host.app->lock);
        host.app->sessionSink(older);
        host.app->sessionSink(newer);
    }
    EXPECT_TRUE(waitFor([&] { return storedBpm(path) == 91; }));
}

TEST(RuntimeHost, FinalSaveWaitsForTheModelLock) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    auto host = std::make_unique<RuntimeHost>(newEngine(), path, nullptr);
    host->start();
    // Fetched before the other thread resets host, which this thread must not touch until the
    // join. The app stays alive meanwhile because the shut-down waits for the lock held here.
    Lyrane* app = host->app.get();
    std::atomic<bool> destroyed{false};
    std::unique_lock<std::recursive_mutex> model(app->lock);
    std::thread destroyer([&] {
        host.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(destroyed);  // the shut-down waits for the model
    app->bpm = 77;            // changed while the lock is held: the last save must see it
    // Must come before the join: the destroyer waits for this lock, so joining while holding it
    // would hang.
    model.unlock();
    destroyer.join();
    EXPECT_EQ(storedBpm(path), 77);
}

TEST(RuntimeHost, UnwritableStorageReportsOnceAndKeepsTheDataInMemory) {
    TempDir dir;
    const std::string blocker = dir.file("not-a-folder");
    std::ofstream(blocker) << "x";
    const std::string path = blocker + "/store.json";  // its parent is a file
    test::RecordingUiHooks hooks;
    {
        RuntimeHost host(newEngine(), path, &hooks);
        host.start();
        {
            std::lock_guard<std::recursive_mutex> model(host.app->lock);
            host.app->setInstrumentMaster(55);
        }
        auto failures = [&] {
            std::lock_guard<std::recursive_mutex> model(host.app->lock);
            return hooks.calls("storageSaveFailed").size();
        };
        ASSERT_TRUE(waitFor([&] { return failures() > 0; }));
        std::this_thread::sleep_for(2200ms);  // two more rounds of the saver fail too
        EXPECT_EQ(failures(), 1u);
        EXPECT_EQ(host.storage->get(Lyrane::settingKey("instrumentMaster")), "55");
        EXPECT_FALSE(host.storage->save());  // still dirty: nothing was claimed written
    }
    // A save tried during the shut-down fails as well and must not add a second report. The hooks
    // are declared outside the host's scope so that they can still be read here.
    EXPECT_EQ(hooks.calls("storageSaveFailed"), (std::vector<std::string>{"storageSaveFailed " + path}));
}

TEST(RuntimeHost, TimersRunInRealTimeAndAnEngineCanBeReplaced) {
    RuntimeHost host(newEngine(), "", nullptr);
    std::atomic<int> fired{0};
    {
        std::lock_guard<std::recursive_mutex> model(host.app->lock);
        host.timers.setTimeout([&] { ++fired; }, 20);
    }
    host.start();
    EXPECT_TRUE(waitFor([&] { return fired == 1; }));
    auto replacement = newEngine();
    host.replaceEngine(replacement);
    EXPECT_EQ(host.bridge->engine(), replacement);
    std::lock_guard<std::recursive_mutex> model(host.app->lock);
    EXPECT_TRUE(host.app->engineLive);
    EXPECT_GT(host.maxLoopGap.load(), 0);
}

TEST(RuntimeHost, ShutDownNeverDeadlocksWithTimersFiring) {
    for (int round = 0; round < 50; ++round) {
        RuntimeHost host(newEngine(), "", nullptr);
        {
            std::lock_guard<std::recursive_mutex> model(host.app->lock);
            host.timers.setInterval([&host] { host.app->setParam("knobModWheel", host.app->random()); }, 0);
            // Saves as one-shots: a whole session document per millisecond outruns
            // its interval in slow (sanitizer) builds, and a repeating timer whose
            // callback is slower than its interval never lets a pass end.
            host.timers.setTimeout([&host] { host.app->saveSession(); }, 0);
            host.timers.setTimeout([&host] { host.app->saveSession(); }, 2);
            if (round % 2) {
                // Asked from the timer thread itself: it stops without joining itself.
                host.timers.setTimeout([&host] { host.stopTimerThread(); }, 1);
            }
        }
        host.start();
        // Sleeps of 0 to 4 ms let the shut-down meet the timers at different stages. Five lengths
        // against odd and even rounds make ten combinations, each run five times; a deadlock shows
        // as a test that never ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    }
}

}  // namespace
}  // namespace lr8::app
