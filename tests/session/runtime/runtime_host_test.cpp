#include "session/runtime/runtime_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "model/storage/json_members.h"
#include "model/storage/project_of_work.h"
#include "model/storage/work_count.h"
#include "session/runtime/kept_as_a_quit_looks.h"
#include "session/runtime/standard_error.h"
#include "support/fifo.h"
#include "support/full_standard_error.h"
#include "support/headless_lyrane.h"
#include "support/recording_ui_hooks.h"

namespace lr8::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSessionKey = Lyrane::settingKey(Lyrane::kSessionName);

std::shared_ptr<mix::AudioEngine> newEngine() { return std::make_shared<mix::AudioEngine>(48000.0, 120.0); }

// A fresh directory per test, removed afterwards.
struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() /
               ("lr8_host_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    fs::path path;
};

double storedBpm(const std::string& storagePath) {
    model::KeyValueStorage stored(storagePath);
    const auto text = stored.get(kSessionKey);
    json::Value session;
    if (!text || !json::parseJson(*text, session)) return -1;
    return model::numberMember(session, "bpm", -1);
}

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
        std::lock_guard<ModelLock> model(host.app->lock);
        EXPECT_TRUE(host.app->engineLive);
        host.app->setParam("knobTempo", 133);
    }
    model::KeyValueStorage stored(path);
    EXPECT_EQ(stored.get(Lyrane::settingKey("seqTempo")), "133");
    EXPECT_EQ(storedBpm(path), 133);
}

// A line told while the model lock is held (a note refused at the safety
// bound, told on the MIDI thread) reaches standard error through the saver
// thread while the lock is still held: no teller waits on the stream. Lines
// told from several threads at once all arrive whole.
TEST(RuntimeHost, SaverThreadWritesStandardErrorLinesWithoutTheModelLock) {
    TempDir dir;
    RuntimeHost host(newEngine(), dir.file("store.json"), nullptr);
    writeStandardErrorLines();
    testing::internal::CaptureStderr();
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        std::vector<std::thread> tellers;
        for (int t = 0; t < 4; ++t) {
            tellers.emplace_back([t] {
                for (int k = 0; k < 8; ++k) tellStandardError("line " + std::to_string(t) + "." + std::to_string(k));
            });
        }
        for (std::thread& teller : tellers) teller.join();
        EXPECT_TRUE(waitFor([] { return standardErrorLinesWaiting() == 0; }));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    for (int t = 0; t < 4; ++t) {
        for (int k = 0; k < 8; ++k) {
            const std::string line = "line " + std::to_string(t) + "." + std::to_string(k) + "\n";
            EXPECT_NE(said.find(line), std::string::npos) << line;
        }
    }
}

TEST(RuntimeHost, SaverThreadWritesTheNewestHandedSession) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    json::Value older = json::Value::object();
    older.set("bpm", 90.0);
    json::Value newer = json::Value::object();
    newer.set("bpm", 91.0);
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.app->sessionSink(older);
        host.app->sessionSink(newer);
    }
    EXPECT_TRUE(waitFor([&] { return storedBpm(path) == 91; }));
}

// The store never takes older work over newer: a session counted below the
// one it holds (each saver here a run's last round) is not written, one
// counted above it is, with its count.
TEST(SessionSaver, NeverWritesALowerCountOverAHigher) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    const auto storage = std::make_shared<model::KeyValueStorage>(path);
    const auto saved = [&](double bpm, std::uint64_t count) {
        json::Value session = json::Value::object();
        session.set("bpm", bpm);
        SessionSaver saver(storage, nullptr);
        saver.handOver(std::move(session), count, std::nullopt);
        return saver.stop(10s);
    };
    struct Case {
        double bpm;
        std::uint64_t count;
        double storedBpm;
        const char* storedCount;
    };
    const Case cases[] = {{135, 9, 135, "9"}, {125, 6, 135, "9"}, {130, 10, 130, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        ASSERT_TRUE(saved(c.bpm, c.count));
        EXPECT_EQ(storedBpm(path), c.storedBpm);
        EXPECT_EQ(model::KeyValueStorage(path).get(model::kSessionCountKey), c.storedCount);
    }
}

// The session goes to the storage file with the project the work belongs
// to and its count, in one write: a session that changes, or whose project
// file changes, counts anew; whether the work equals its file is noted
// without counting, and a session that names no project yet leaves the one
// stored as it is.
TEST(RuntimeHost, TheSessionIsWrittenWithItsProjectAndCountInOneWrite) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    struct Stored {
        double bpm;
        std::optional<model::ProjectOfWork> project;
        std::uint64_t count;
    };
    const auto stored = [&path] {
        model::KeyValueStorage store(path);
        const std::optional<std::string> project = store.get(model::kSessionProjectKey);
        return Stored{storedBpm(path), project ? model::projectOfWorkFrom(*project) : std::nullopt,
                      model::countFrom(store.get(model::kSessionCountKey).value_or("")).value_or(0)};
    };
    // Each step waits until the file holds what it handed over.
    const auto step = [&](double bpm, const std::optional<model::ProjectOfWork>& project) {
        std::lock_guard<ModelLock> model(host.app->lock);
        if (project) host.app->belongsTo(*project);
        host.app->setParam("knobTempo", bpm);
        host.app->saveSession();
    };
    const auto holds = [&](double bpm, const std::optional<model::ProjectOfWork>& project) {
        return waitFor([&] {
            const Stored now = stored();
            return now.bpm == bpm && now.project == project;
        });
    };
    const model::ProjectOfWork a{"/songs/a.lyrane", false}, aSaved{"/songs/a.lyrane", true},
        b{"/songs/b.lyrane", false};
    step(120, std::nullopt);
    ASSERT_TRUE(holds(120, std::nullopt)) << "a project named before any was";
    const std::uint64_t first = stored().count;
    step(120, a);
    ASSERT_TRUE(holds(120, a));
    const std::uint64_t named = stored().count;
    EXPECT_GT(named, first) << "another project file counts anew";
    step(120, aSaved);
    ASSERT_TRUE(holds(120, aSaved));
    EXPECT_EQ(stored().count, named) << "the same work of the same file counts as it did";
    step(130, aSaved);
    ASSERT_TRUE(holds(130, aSaved));
    const std::uint64_t changed = stored().count;
    EXPECT_GT(changed, named);
    step(130, b);
    ASSERT_TRUE(holds(130, b));
    EXPECT_GT(stored().count, changed);
}

TEST(RuntimeHost, FinalSaveWaitsForTheModelLock) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    auto host = std::make_unique<RuntimeHost>(newEngine(), path, nullptr);
    host->start();
    Lyrane* app = host->app.get();
    std::atomic<bool> destroyed{false};
    std::unique_lock<ModelLock> model(app->lock);
    std::thread destroyer([&] {
        host.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(destroyed);  // the shut-down waits for the model
    app->bpm = 77;            // changed while the lock is held: the last save must see it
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
            std::lock_guard<ModelLock> model(host.app->lock);
            host.app->setInstrumentMaster(55);
        }
        auto failures = [&] {
            std::lock_guard<ModelLock> model(host.app->lock);
            return hooks.calls("storageSaveFailed").size();
        };
        ASSERT_TRUE(waitFor([&] { return failures() > 0; }));
        std::this_thread::sleep_for(2200ms);  // two more rounds of the saver fail too
        EXPECT_EQ(failures(), 1u);
        EXPECT_EQ(host.storage->get(Lyrane::settingKey("instrumentMaster")), "55");
        EXPECT_FALSE(host.storage->save());  // still dirty: nothing was claimed written
    }
    EXPECT_EQ(hooks.calls("storageSaveFailed"),
              (std::vector<std::string>{"storageSaveFailed " + path + ": Not a directory"}));
}

// Once the folder is back, the next round writes what was kept in memory and
// the hooks hear that it works again, once.
TEST(RuntimeHost, StorageThatWorksAgainIsToldOnce) {
    TempDir dir;
    const std::string blocker = dir.file("later-a-folder");
    std::ofstream(blocker) << "x";
    const std::string path = blocker + "/store.json";
    test::RecordingUiHooks hooks;
    RuntimeHost host(newEngine(), path, &hooks);
    host.start();
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.app->setInstrumentMaster(55);
    }
    auto calls = [&](const char* name) {
        std::lock_guard<ModelLock> model(host.app->lock);
        return hooks.calls(name);
    };
    ASSERT_TRUE(waitFor([&] { return !calls("storageSaveFailed").empty(); }));
    fs::remove(blocker);
    fs::create_directories(blocker);
    ASSERT_TRUE(waitFor([&] { return !calls("storageSaveRecovered").empty(); }));
    EXPECT_EQ(model::KeyValueStorage(path).get(Lyrane::settingKey("instrumentMaster")), "55");
    std::this_thread::sleep_for(1200ms);  // a round that writes nothing says nothing
    EXPECT_EQ(calls("storageSaveRecovered"), std::vector<std::string>{"storageSaveRecovered " + path});
    EXPECT_EQ(calls("storageSaveFailed").size(), 1u);
}

// A folder where the storage file should be: every round writes the
// temporary file whole and fails to move it. The temporary keeps the newest
// session (a quit finds the work kept there), one file however many rounds
// fail, the user hears of it once, and
// once the move works the file takes the session and nothing is left beside.
TEST(RuntimeHost, AStorageFileThatCannotBeReplacedLeavesTheNewestSessionInTheTemporary) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    fs::create_directories(path);
    test::RecordingUiHooks hooks;
    RuntimeHost host(newEngine(), path, &hooks);
    host.start();
    const auto entries = [&dir] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const double bpm : {131.0, 97.0}) {
        {
            std::lock_guard<ModelLock> model(host.app->lock);
            host.app->bpm = bpm;
        }
        // The move failed, but the temporary the next start takes holds the work.
        EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
        EXPECT_EQ(storedBpm(path + ".tmp"), bpm);
        EXPECT_EQ(entries(), (std::vector<std::string>{"store.json", "store.json.tmp"}));
    }
    fs::remove(path);
    EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
    EXPECT_EQ(storedBpm(path), 97);
    EXPECT_EQ(entries(), std::vector<std::string>{"store.json"});
    const auto calls = [&](const char* name) {
        std::lock_guard<ModelLock> model(host.app->lock);
        return hooks.calls(name);
    };
    ASSERT_TRUE(waitFor([&] { return !calls("storageSaveRecovered").empty(); }));
    EXPECT_EQ(calls("storageSaveFailed"), (std::vector<std::string>{"storageSaveFailed " + path + ": Is a directory"}));
    EXPECT_EQ(calls("storageSaveRecovered"), std::vector<std::string>{"storageSaveRecovered " + path});
}

// Before a quit the session is handed over and its write looked at: the
// file holds it once the look finds it written, or the look says why not.
TEST(RuntimeHost, AQuitsKeepFindsTheSessionWrittenOrSaysWhyNot) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    host.start();
    for (const double bpm : {131.0, 97.0}) {
        {
            std::lock_guard<ModelLock> model(host.app->lock);
            host.app->bpm = bpm;
        }
        EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
        EXPECT_EQ(storedBpm(path), bpm);
    }

    std::ofstream(dir.file("blocker")) << "x";
    RuntimeHost blocked(newEngine(), dir.file("blocker") + "/store.json", nullptr);
    EXPECT_EQ(test::keptAsAQuitLooks(blocked), "Not a directory");
}

// The saver may wait for a slow disk (here: a FIFO where the temporary file
// goes, whose write waits for a reader): meanwhile the clock goes on and the
// model lock is free, for the MIDI input, the automation and the audio
// device host's engine swap, and the session they change is handed to the
// saver without waiting on its write. The write under way says how long it
// has run and is noted for the quit's last guard, and a quit's keep finds it
// not written until the disk answers.
TEST(RuntimeHost, WhileTheSaverWaitsForTheDiskTheClockRunsAndTheModelLockIsFree) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    std::mutex notesMutex;
    std::map<int, std::string> open;
    int nextNote = 0;
    WriteNotes notes{[&](const std::string& what) {
                         const std::lock_guard<std::mutex> guard(notesMutex);
                         open[nextNote] = what;
                         return nextNote++;
                     },
                     [&](int note) {
                         const std::lock_guard<std::mutex> guard(notesMutex);
                         open.erase(note);
                     }};
    const auto noted = [&] {
        const std::lock_guard<std::mutex> guard(notesMutex);
        std::vector<std::string> whats;
        for (const auto& [note, what] : open) whats.push_back(what);
        return whats;
    };
    RuntimeHost host(newEngine(), path, nullptr, {}, notes);
    host.start();
    ASSERT_EQ(test::keptAsAQuitLooks(host), std::nullopt);  // nothing left to write: the FIFO is met by the next save
    ASSERT_TRUE(test::makeFifo(path + ".tmp"));
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.app->bpm = 133;
    }
    host.keepSoon();
    ASSERT_TRUE(waitFor([&] { return host.storageWritingFor().value_or(0s) > 200ms; })) << "no write under way";
    const std::uint64_t passes = host.timerPasses.load();
    EXPECT_TRUE(waitFor([&] { return host.timerPasses.load() > passes + 5; })) << "the clock stopped";
    const auto asked = std::chrono::steady_clock::now();
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.app->setParam("knobModWheel", 0.5);
        host.app->saveSession();  // the session sink's hand-over
    }
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "the model lock or the hand-over waits on the write";
    EXPECT_FALSE(host.keeping().written) << "written before the disk answered";
    EXPECT_EQ(noted(), std::vector<std::string>{"the storage file " + path}) << "the guard would not name it";
    // The disk answers: what the saver writes is read.
    EXPECT_TRUE(test::drainUntil(path + ".tmp", [&] { return !fs::exists(path + ".tmp"); }));
    EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
    EXPECT_FALSE(host.storageWritingFor().has_value() && *host.storageWritingFor() > 5s) << "no write left under way";
    EXPECT_EQ(storedBpm(path), 133);
    EXPECT_TRUE(waitFor([&] { return noted().empty(); })) << "a write ended is still noted";
}

// The saver stuck on a write that never ends (a FIFO where the temporary
// file goes, which nobody reads, as a hung mount would hold it): a quit's
// keep waits no longer than its bound, and says why; asked again (the quit
// called off by the musician, then another), the round that already ran past
// the bound is not waited for again; once the disk answers, keeping works
// again.
TEST(RuntimeHost, AQuitsKeepWaitsForAStuckSaverOnceAndKeepsAgainOnceTheDiskAnswers) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    host.start();
    ASSERT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
    ASSERT_TRUE(test::makeFifo(path + ".tmp"));
    for (const double bpm : {133.0, 134.0}) {
        {
            std::lock_guard<ModelLock> model(host.app->lock);
            host.app->bpm = bpm;
        }
        host.quitBegins();
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(test::keptAsAQuitLooks(host), "the write did not finish within 9 s");
        const auto waited = std::chrono::steady_clock::now() - asked;
        if (bpm == 133.0) {
            EXPECT_GE(waited, quit_budget::kWrites - 2s) << "the first ask waits for the stuck round";
        } else {
            EXPECT_LT(waited, 5s) << "the stuck round was waited for again";
        }
        host.quitWaitsForAnswer();
    }
    EXPECT_TRUE(test::drainUntil(path + ".tmp", [&] { return !fs::exists(path + ".tmp"); }));
    EXPECT_TRUE(waitFor([&] { return test::keptAsAQuitLooks(host) == std::nullopt && storedBpm(path) == 134; }))
        << "the newest session never reached the file";
}

// Standard error a pipe nobody reads (whoever started the program stopped
// reading it): the saver writes what it can and goes on, so a quit's keep
// finds the storage file written; the lines wait for a reader.
TEST(RuntimeHost, AStandardErrorNobodyReadsHoldsNoSaver) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    host.start();
    writeStandardErrorLines();
    test::FullStandardError full;
    ASSERT_TRUE(full.ready());
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.app->bpm = 133;
    }
    tellStandardError("said while nobody reads");
    EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt);
    EXPECT_EQ(storedBpm(path), 133);
    EXPECT_EQ(standardErrorLinesWaiting(), 1u);
    full.drain();
    EXPECT_TRUE(waitFor([] { return standardErrorLinesWaiting() == 0; })) << "the next round writes it";
    EXPECT_EQ(full.drain(), "said while nobody reads\n");
}

// The host goes while its saver is stuck: it waits no longer than a quit's
// bound, makes no save of its own beside the stuck one, and the hooks hear
// that the file was not written. Set free later, the saver left behind
// touches nothing the host freed (ASan and TSan watch) and tells no one.
TEST(RuntimeHost, AHostWhoseSaverIsStuckGoesWithinTheBoundAndLeavesItBehind) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    const std::string fifo = path + ".tmp";
    test::RecordingUiHooks hooks;
    auto host = std::make_unique<RuntimeHost>(newEngine(), path, &hooks);
    host->start();
    ASSERT_EQ(test::keptAsAQuitLooks(*host), std::nullopt);
    ASSERT_TRUE(test::makeFifo(fifo));
    {
        std::lock_guard<ModelLock> model(host->app->lock);
        host->app->bpm = 133;
    }
    const auto asked = std::chrono::steady_clock::now();
    host->keepSoon();
    ASSERT_TRUE(waitFor([&] { return host->storageWritingFor().value_or(0s) > 100ms; })) << "not stuck";
    const std::weak_ptr<model::KeyValueStorage> store = host->storage;
    host.reset();
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_GE(waited, quit_budget::kWrites);
    EXPECT_LT(waited, quit_budget::kWrites + 10s) << "a loaded machine's delay at most";
    const std::vector<std::string> told{"storageSaveFailed " + path + ": the write did not finish within 9 s"};
    EXPECT_EQ(hooks.calls("storageSaveFailed"), told);
    EXPECT_FALSE(store.expired()) << "the saver left behind still holds the store";

    EXPECT_TRUE(test::drainUntil(fifo, [&] { return store.expired(); })) << "the saver never ended";
    EXPECT_EQ(hooks.calls("storageSaveFailed"), told);
    EXPECT_TRUE(hooks.calls("storageSaveRecovered").empty());
}

// A quit by the window keeps first and finds the write stuck; the host then
// goes without waiting for that round again: one bound for the whole quit,
// where the close's wait and the shut-down's each took a bound of their own.
// Meanwhile the clock keeps its passes and another thread takes the model
// lock, as the MIDI input and automation do.
TEST(RuntimeHost, AQuitThatFoundTheWriteStuckWaitsForItOnceInAll) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    const std::string fifo = path + ".tmp";
    auto host = std::make_unique<RuntimeHost>(newEngine(), path, nullptr);
    host->start();
    ASSERT_EQ(test::keptAsAQuitLooks(*host), std::nullopt);
    ASSERT_TRUE(test::makeFifo(fifo));
    {
        std::lock_guard<ModelLock> model(host->app->lock);
        host->app->bpm = 133;
    }
    const std::uint64_t passesBefore = host->timerPasses.load();
    std::atomic<int> lockedMeanwhile{0};
    std::atomic<bool> quitting{true};
    std::thread other([&] {
        while (quitting) {
            {
                std::lock_guard<ModelLock> model(host->app->lock);
                ++lockedMeanwhile;
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    host->quitBegins();
    EXPECT_EQ(test::keptAsAQuitLooks(*host), "the write did not finish within 9 s");
    quitting = false;
    other.join();
    EXPECT_GT(lockedMeanwhile.load(), 0) << "the model lock was held across the wait";
    EXPECT_GT(host->timerPasses.load(), passesBefore) << "the clock stood still";
    const auto asked = std::chrono::steady_clock::now();
    const std::weak_ptr<model::KeyValueStorage> store = host->storage;
    host.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, quit_budget::kWrites / 2)
        << "the stuck round was waited for twice";
    EXPECT_TRUE(test::drainUntil(fifo, [&] { return store.expired(); })) << "the saver never ended";
}

// Quits asked for while the clock, a MIDI input and the saver all work on
// the session and the settings (run under ThreadSanitizer by make test-tsan).
TEST(RuntimeHost, QuitsKeepsBesideTheClockAndAMidiInputStress) {
    TempDir dir;
    const std::string path = dir.file("store.json");
    RuntimeHost host(newEngine(), path, nullptr);
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        // The session's own save is slow in sanitizer builds: an interval it
        // outruns would keep the clock's pass from ever ending.
        host.timers.setInterval([&host] { host.app->setParam("knobModWheel", host.app->random()); }, 1);
        host.timers.setInterval([&host] { host.app->saveSession(); }, 250);
    }
    host.start();
    std::atomic<bool> stop{false};
    std::thread midi([&] {
        for (int i = 0; !stop; ++i) {
            {
                std::lock_guard<ModelLock> model(host.app->lock);
                const std::uint8_t bytes[3] = {0xB0, 1, static_cast<std::uint8_t>(i % 128)};
                host.app->handleMidiMessage(bytes, 3);
                host.app->saveSetting("stress", std::to_string(i));
            }
            std::this_thread::sleep_for(200us);  // a busy controller: a message every fraction of a millisecond
        }
    });
    for (int round = 0; round < 20; ++round) EXPECT_EQ(test::keptAsAQuitLooks(host), std::nullopt) << round;
    stop = true;
    midi.join();
    EXPECT_GT(storedBpm(path), 0) << "the session is in the file";
}

TEST(RuntimeHost, TimersRunInRealTimeAndAnEngineCanBeReplaced) {
    RuntimeHost host(newEngine(), "", nullptr);
    std::atomic<int> fired{0};
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.timers.setTimeout([&] { ++fired; }, 20);
    }
    host.start();
    EXPECT_TRUE(waitFor([&] { return fired == 1; }));
    auto replacement = newEngine();
    host.replaceEngine(replacement);
    EXPECT_EQ(host.bridge->engine(), replacement);
    std::lock_guard<ModelLock> model(host.app->lock);
    EXPECT_TRUE(host.app->engineLive);
    EXPECT_GT(host.maxLoopGap.load(), 0);
}

// The program restores the last work between prepare() and start(): the
// engine is connected and due timers have run, yet no clock runs, so the
// load's holds of the model lock keep nobody waiting. Once started, loads run
// beside the clock's passes (the thread stress build checks them).
TEST(RuntimeHost, ALoadBetweenPrepareAndStartKeepsNoClockWaiting) {
    RuntimeHost host(newEngine(), "", nullptr);
    std::atomic<int> fired{0};
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        host.timers.setTimeout([&] { ++fired; }, 0);
    }
    host.prepare();
    EXPECT_EQ(fired.load(), 1);
    std::string text;
    {
        std::lock_guard<ModelLock> model(host.app->lock);
        EXPECT_TRUE(host.app->engineLive);
        text = host.app->projectText();
        host.timers.setTimeout([&] { ++fired; }, 0);
    }
    EXPECT_TRUE(host.app->loadProjectText(text).ok);
    EXPECT_EQ(fired.load(), 1) << "a clock ran during the load";
    EXPECT_EQ(host.timerPasses.load(), 0u);
    EXPECT_EQ(host.maxLockWait.load(), 0.0);

    host.start();
    EXPECT_TRUE(waitFor([&] { return fired == 2; }));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(host.app->loadProjectText(text).ok);
    EXPECT_TRUE(waitFor([&] { return host.timerPasses.load() > 0; }));
}

TEST(RuntimeHost, IdleTimerThreadPassesOnlyWhenSomethingIsDue) {
    RuntimeHost host(newEngine(), "", nullptr);
    host.start();
    const auto passesBefore = host.timerPasses.load();
    const double start = host.elapsedMs();
    std::this_thread::sleep_for(600ms);
    const double spanMs = host.elapsedMs() - start;
    const auto passes = host.timerPasses.load() - passesBefore;
    // Nothing is due but the engine's upkeep and the program's own periodic
    // timers (slot activity, session save): a few dozen passes a second at
    // most, where a thread that polled would pass every millisecond or so.
    // Waking up late on a loaded machine only lowers the count.
    const double atMost = spanMs / RuntimeHost::kEngineUpdatePeriodMs * 2 + 4;
    EXPECT_LE(static_cast<double>(passes), atMost) << "over " << spanMs << " ms";
    EXPECT_GT(passes, 0u);
}

// The median of the latencies one wake-up after another; each is measured
// from a moment right after a pass, when the thread has planned to sleep for
// the engine's upkeep period.
template <typename WakeOnce>
double medianLatencyMs(WakeOnce wakeOnce) {
    std::vector<double> latencies;
    for (int round = 0; round < 11; ++round) latencies.push_back(wakeOnce());
    std::nth_element(latencies.begin(), latencies.begin() + 5, latencies.end());
    return latencies[5];
}

TEST(RuntimeHost, APostWakesTheSleepingTimerThread) {
    RuntimeHost host(newEngine(), "", nullptr);
    host.start();
    const double median = medianLatencyMs([&host] {
        std::atomic<double> ranAt{-1};
        const double postedAt = host.elapsedMs();
        host.timers.post([&] { ranAt = host.elapsedMs(); });
        EXPECT_TRUE(waitFor([&] { return ranAt >= 0; }));
        return ranAt - postedAt;
    });
    // Left asleep, a post would wait for the next upkeep pass, most of the
    // period; woken, it runs within a scheduling delay.
    EXPECT_LT(median, RuntimeHost::kEngineUpdatePeriodMs * 0.4);
}

TEST(RuntimeHost, ATimerDueBeforeThePlannedWakeUpRunsOnTimeAndNeverEarly) {
    RuntimeHost host(newEngine(), "", nullptr);
    host.start();
    static constexpr double kDelayMs = 5;
    const double median = medianLatencyMs([&host] {
        std::atomic<double> ranAt{-1};
        double addedAt = 0;
        {
            std::lock_guard<ModelLock> model(host.app->lock);
            addedAt = host.elapsedMs();
            host.timers.setTimeout([&] { ranAt = host.elapsedMs(); }, kDelayMs);
        }
        EXPECT_TRUE(waitFor([&] { return ranAt >= 0; }));
        EXPECT_GE(ranAt - addedAt, kDelayMs);
        return ranAt - addedAt - kDelayMs;
    });
    EXPECT_LT(median, RuntimeHost::kEngineUpdatePeriodMs * 0.4);
}

// When each clock tick of a playing sequencer runs, on the queue's own clock,
// for a timer thread whose passes come as `nextPass` plans them. The pass time
// is when a tick really runs; its callback sees its due time.
template <typename NextPass>
std::vector<double> tickPassTimes(NextPass nextPass, double spanMs) {
    test::HeadlessLyrane h;
    h.app->startPlayback();
    std::vector<double> times;
    double t = 0;
    double lastUpdate = 0;
    while (t < spanMs) {
        const double ticksBefore = h.app->tickCount;
        h.queue.runUntil(t);
        if (t - lastUpdate >= RuntimeHost::kEngineUpdatePeriodMs) lastUpdate = t;
        for (double k = ticksBefore; k < h.app->tickCount; ++k) times.push_back(t);
        t = nextPass(h.queue, t, lastUpdate);
    }
    return times;
}

TEST(RuntimeHost, PlannedPassesRunEveryClockTickNoLaterThanPolling) {
    constexpr double kSpanMs = 3000;
    // Polling as the thread did, at its best: a pass every half millisecond.
    const std::vector<double> polled =
        tickPassTimes([](const TimerQueue&, double t, double) { return t + 0.5; }, kSpanMs);
    // Sleeping until the planned pass, woken exactly on time.
    const std::vector<double> planned =
        tickPassTimes([](const TimerQueue& queue, double t,
                         double lastUpdate) { return RuntimeHost::nextPassMs(queue, t, lastUpdate); },
                      kSpanMs);
    ASSERT_GT(polled.size(), 100u);
    ASSERT_GE(planned.size(), polled.size());
    for (std::size_t i = 0; i < polled.size(); ++i) {
        ASSERT_LE(planned[i], polled[i]) << "tick " << i;
    }
}

TEST(RuntimeHost, ShutDownNeverDeadlocksWithTimersFiring) {
    for (int round = 0; round < 50; ++round) {
        RuntimeHost host(newEngine(), "", nullptr);
        {
            std::lock_guard<ModelLock> model(host.app->lock);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    }
}

}  // namespace
}  // namespace lr8::app
