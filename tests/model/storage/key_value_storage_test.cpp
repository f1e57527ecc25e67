#include "model/storage/key_value_storage.h"

#include "model/storage/write_turn.h"

#include "json/value.h"
#include "support/allocation_counter.h"  // the one source file of model_tests that replaces operator new
#include "support/fifo.h"
#include "support/peak_memory.h"
#include "support/storage_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The storage's calls to fsync, rename and link, seen from the test. Defined
// in this program, these take the place of the C library's and forward to it,
// for every test file of the program; they record only while a test asks for
// it, link can be made to fail as it does on file systems without hard links,
// rename as it does when the file at the path may not be replaced, and fsync
// as it does on a full disk.
namespace {

using lr8::test::hardLinksFail;
using lr8::test::renamesFail;

std::mutex recordedMutex;
std::vector<std::string> recordedCalls;
std::atomic<bool> recording{false};

void record(std::string call) {
    if (!recording) return;
    std::lock_guard<std::mutex> lock(recordedMutex);
    recordedCalls.push_back(std::move(call));
}

std::string pathOfDescriptor(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
}

template <typename F>
F* realFunction(const char* name) {
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static auto* const real = realFunction<int(int)>("fsync");
    record("fsync " + pathOfDescriptor(fd));
    if (lr8::test::flushesFail) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const real = realFunction<int(const char*, const char*)>("rename");
    record(std::string("rename ") + from + " -> " + to);
    if (renamesFail) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    static auto* const real = realFunction<int(const char*, const char*)>("link");
    if (hardLinksFail) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

namespace lr8::model {
namespace {

namespace fs = std::filesystem;

using KeyValueStorageTest = lr8::test::StorageFolderTest;

TEST_F(KeyValueStorageTest, MissingFileGivesACleanEmptyStoreThatWritesNothing) {
    KeyValueStorage store(path);
    EXPECT_EQ(store.get("a"), std::nullopt);
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(KeyValueStorageTest, WritesTheExactBytesInInsertionOrder) {
    {
        KeyValueStorage store(path);
        store.set("v3-bench:zeta", "1");
        store.set("v3-bench:alpha", "line\nbreak \"quoted\" caf\xC3\xA9");
        store.set("v3-bench:zeta", "2");
        EXPECT_TRUE(store.save());
    }
    EXPECT_EQ(
        readFile(path),
        savedText(" \"v3-bench:zeta\": \"2\",\n \"v3-bench:alpha\": \"line\\nbreak \\\"quoted\\\" caf\xC3\xA9\"", 1));
    EXPECT_EQ(filesInDir(), std::set<std::string>{"storage.json"});
}

TEST_F(KeyValueStorageTest, LoadsOnlyStringMembersInFileOrder) {
    writeFile(path, "{\"a\":\"1\",\"b\":2,\"c\":\"3\",\"a\":\"5\"}");
    {
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("a"), "5");
        EXPECT_EQ(store.get("b"), std::nullopt);
        EXPECT_EQ(store.get("c"), "3");
        store.set("d", "4");
        EXPECT_TRUE(store.save());
    }
    EXPECT_EQ(readFile(path), savedText(" \"a\": \"5\",\n \"c\": \"3\",\n \"d\": \"4\"", 1));
}

// A member that is no string is never an entry, however large: it is checked
// but costs no tree (four million small values would cost 400 MB as one).
TEST_F(KeyValueStorageTest, AMemberThatIsNoStringCostsNoTree) {
    std::string values = "[0";
    while (values.size() < 8 * 1024 * 1024) values += ",0";
    values += "]";
    const std::string text = "{\"a\":\"1\",\"list\":" + values + ",\"b\":{\"c\":" + values + "},\"d\":\"2\"}";
    writeFile(path, text);
    const lr8::test::HeapPeak heap;
    KeyValueStorage store(path);
    EXPECT_LT(heap.bytesAbove(), static_cast<long long>(3 * text.size()));
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_EQ(store.get("list"), std::nullopt);
    EXPECT_EQ(store.get("d"), "2");
}

TEST_F(KeyValueStorageTest, SettingTheSameValueLeavesTheStoreClean) {
    const std::string original = "{\"a\":\"1\",\"b\":\"2\"}";
    writeFile(path, original);
    KeyValueStorage store(path);
    store.set("a", "1");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(readFile(path), original);  // not rewritten

    store.set("a", "changed");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(readFile(path), savedText(" \"a\": \"changed\",\n \"b\": \"2\"", 1));
}

TEST_F(KeyValueStorageTest, ValuesComeBackUnchangedAfterSaveAndLoad) {
    const std::pair<std::string, std::string> entries[] = {
        {"lines", "one\ntwo\r\nthree\t"},
        {"quotes", "say \"hi\" \\ back"},
        {"json", "{\"notes\":[1,2.5,{\"x\":null}],\"s\":\"\\u0001\"}"},
        {"utf8", "\xF0\x9F\x98\x80 \xC3\xA9"},
        {"control", std::string("\0\x01\x1f\x7f", 4)},
        {"", "empty key"},
        {"empty value", ""},
    };
    {
        KeyValueStorage store(path);
        for (const auto& [k, v] : entries) store.set(k, v);
        ASSERT_TRUE(store.save());
    }
    KeyValueStorage reloaded(path);
    for (const auto& [k, v] : entries) EXPECT_EQ(reloaded.get(k), v) << k;
}

TEST_F(KeyValueStorageTest, EmptyPathNeverWrites) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        KeyValueStorage store("");
        store.set("a", "1");
        EXPECT_EQ(store.get("a"), "1");
        EXPECT_TRUE(store.save());
    }
    fs::current_path(previous);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(KeyValueStorageTest, FailedSaveStaysDirtyAndTheNextSaveWrites) {
    const std::string inMissingDir = (dir / "later" / "storage.json").string();
    KeyValueStorage store(inMissingDir);
    store.set("a", "1");
    EXPECT_FALSE(store.save());
    fs::create_directories(dir / "later");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(readFile(inMissingDir), savedText(" \"a\": \"1\"", 1)) << "the failed save wrote nothing to count";
}

// The temporary file is a FIFO here, so the save blocks in its write until the
// test reads it: a set made before that read lands in the middle of the save.
TEST_F(KeyValueStorageTest, SetDuringASaveLeavesTheStoreDirty) {
    const std::string temporary = path + ".tmp";
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    KeyValueStorage store(path);
    store.set("big", std::string(256 * 1024, 'x'));  // more than a pipe holds
    store.set("k", "old");

    bool firstSave = false;
    std::thread saver([&] { firstSave = store.save(); });
    const int fd = ::open(temporary.c_str(), O_RDONLY);  // returns once the save writes
    ASSERT_GE(fd, 0);
    store.set("k", "new");
    std::string written;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    saver.join();

    EXPECT_TRUE(firstSave);
    json::Value document;
    ASSERT_TRUE(json::parseJson(written, document));
    EXPECT_EQ(document.find("k")->text, "old");

    EXPECT_TRUE(store.save());
    ASSERT_TRUE(fs::is_regular_file(path)) << "the second save did not write";
    EXPECT_EQ(KeyValueStorage(path).get("k"), "new");
    EXPECT_FALSE(fs::exists(temporary));
}

// Another write of the storage file (a project saved over it) holds the
// file's turn: the save waits for it before it touches the temporary, and
// writes once the turn comes.
TEST_F(KeyValueStorageTest, ASaveWaitsForAnotherWriteOfTheFile) {
    KeyValueStorage store(path);
    store.set("k", "v");
    std::optional<WriteTurn> other = WriteTurn::take(path, std::chrono::milliseconds(0));
    ASSERT_TRUE(other.has_value());

    std::atomic<bool> ended{false};
    bool saved = false;
    std::thread saver([&] {
        saved = store.save();
        ended = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WriteTurn::writersOf(path) < 2 && !ended && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the save wrote while another write held the file";
    EXPECT_FALSE(ended) << "the save did not wait for the other write";
    other.reset();
    saver.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(KeyValueStorage(path).get("k"), "v");
}

TEST_F(KeyValueStorageTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
    const std::string brokenFiles[] = {"[\"an array\"]", "not json", "", "{\"cut\":\"off", "\"a string\""};
    for (const std::string& broken : brokenFiles) {
        SCOPED_TRACE(broken);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(path, broken);

        KeyValueStorage store(path);
        EXPECT_EQ(store.get("cut"), std::nullopt);
        EXPECT_TRUE(store.save());  // nothing changed: the file stays as it is
        EXPECT_EQ(readFile(path), broken);
        EXPECT_EQ(filesInDir(), std::set<std::string>{"storage.json"});

        store.set("a", "1");
        EXPECT_TRUE(store.save());
        EXPECT_EQ(readFile(path), savedText(" \"a\": \"1\"", 1));
        EXPECT_EQ(readFile(path + ".unreadable"), broken);

        store.set("a", "2");  // later saves replace only our own file
        EXPECT_TRUE(store.save());
        EXPECT_EQ(filesInDir(), (std::set<std::string>{"storage.json", "storage.json.unreadable"}));
    }
}

// What cannot be read at all gives an empty store instead of ending the
// program: a directory (reading it fails), a file without read permission and
// a file whose reads fail.
TEST_F(KeyValueStorageTest, PathsThatCannotBeReadGiveAnEmptyStore) {
    fs::create_directories(path);
    {
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("a"), std::nullopt);
        store.set("a", "1");
        EXPECT_FALSE(store.save()) << "a directory is neither replaced nor kept aside";
        EXPECT_TRUE(fs::is_directory(path));
    }
    {
        KeyValueStorage store("/proc/self/mem");  // every read fails with EIO
        EXPECT_EQ(store.get("a"), std::nullopt);
    }
    fs::remove_all(path);
    writeFile(path, "{\"a\":\"1\"}");
    fs::permissions(path, fs::perms::none);
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read any file";
    KeyValueStorage store(path);
    EXPECT_EQ(store.get("a"), std::nullopt);
}

// Opening a FIFO waits for its other end for ever: one at the storage path is
// an unreadable file, kept aside and then replaced.
TEST_F(KeyValueStorageTest, AFifoAtThePathIsUnreadableWithoutBlocking) {
    ASSERT_TRUE(lr8::test::makeFifo(path));
    std::optional<KeyValueStorage> store;
    EXPECT_TRUE(lr8::test::returnsWithoutBlocking(path, [&] { store.emplace(path); }));
    EXPECT_EQ(store->get("a"), std::nullopt);
    store->set("a", "1");
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(fs::is_fifo(path + ".unreadable"));
    EXPECT_EQ(readFile(path), savedText(" \"a\": \"1\"", 1));
}

TEST_F(KeyValueStorageTest, EarlierKeptCopiesAreNeverOverwritten) {
    const std::string versions[] = {"first broken", "second broken", "third broken"};
    for (const std::string& broken : versions) {
        writeFile(path, broken);
        KeyValueStorage store(path);
        store.set("a", "1");
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(readFile(path + ".unreadable"), "first broken");
    EXPECT_EQ(readFile(path + ".unreadable.1"), "second broken");
    EXPECT_EQ(readFile(path + ".unreadable.2"), "third broken");
}

// Without the flush a power cut shortly after the rename can leave an empty
// file at the path: the rename may reach the disk before the data does.
TEST_F(KeyValueStorageTest, FlushesTheTemporaryFileBeforeItReplacesTheFile) {
    writeFile(path, "{\"a\":\"1\"}");
    KeyValueStorage store(path);
    store.set("a", "2");

    recordedCalls.clear();
    recording = true;
    const bool saved = store.save();
    recording = false;

    ASSERT_TRUE(saved);
    const std::string temporary = (fs::canonical(dir) / "storage.json.tmp").string();
    ASSERT_EQ(recordedCalls.size(), 2u);
    EXPECT_EQ(recordedCalls[0], "fsync " + temporary);
    EXPECT_EQ(recordedCalls[1].rfind("rename ", 0), 0u) << recordedCalls[1];
    EXPECT_NE(recordedCalls[1].find("storage.json.tmp -> "), std::string::npos) << recordedCalls[1];
    EXPECT_EQ(readFile(path), savedText(" \"a\": \"2\"", 1));
}

// Where hard links are refused the bytes are copied aside instead, still
// never over a copy kept earlier.
TEST_F(KeyValueStorageTest, KeepsUnreadableFilesAsideByCopyWithoutHardLinks) {
    hardLinksFail = true;
    for (const std::string broken : {"first broken", "second broken"}) {
        writeFile(path, broken);
        KeyValueStorage store(path);
        store.set("a", "1");
        EXPECT_TRUE(store.save());
        EXPECT_EQ(readFile(path), savedText(" \"a\": \"1\"", 1));
    }
    hardLinksFail = false;
    EXPECT_EQ(readFile(path + ".unreadable"), "first broken");
    EXPECT_EQ(readFile(path + ".unreadable.1"), "second broken");
    EXPECT_EQ(filesInDir(),
              (std::set<std::string>{"storage.json", "storage.json.unreadable", "storage.json.unreadable.1"}));
}

// The store stays empty and quiet, but tells its owner why a file did not
// load and where its bytes go before the first save writes over them.
TEST_F(KeyValueStorageTest, AFileThatDoesNotLoadSaysWhyAndWhereItsBytesGo) {
    const std::string notOurs = "it does not hold settings in Lyrane 8's format";
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::optional<std::string> reason;  // none: it loads
        const char* keptAs;                 // the aside name's end
    };
    const Case cases[] = {
        {"no file", [](const std::string&) {}, std::nullopt, ""},
        {"settings", [](const std::string& p) { writeFile(p, "{\"a\":\"1\"}"); }, std::nullopt, ""},
        {"not JSON", [](const std::string& p) { writeFile(p, "not json"); }, notOurs, ".unreadable"},
        {"an array", [](const std::string& p) { writeFile(p, "[\"a\"]"); }, notOurs, ".unreadable"},
        {"a copy kept before",
         [](const std::string& p) {
             writeFile(p + ".unreadable", "older");
             writeFile(p, "broken");
         },
         notOurs, ".unreadable.1"},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }, "it is a folder", ""},
        {"a FIFO", [](const std::string& p) { lr8::test::makeFifo(p); }, "it is not a file", ".unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        const KeyValueStorage store(path);
        if (!c.reason) {
            EXPECT_FALSE(store.loadTrouble().has_value());
            continue;
        }
        ASSERT_TRUE(store.loadTrouble().has_value());
        EXPECT_EQ(store.loadTrouble()->reason, *c.reason);
        EXPECT_EQ(store.loadTrouble()->keptAs, *c.keptAs ? path + c.keptAs : "");
    }

    // The bytes are where it said once something is saved.
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFile(path + ".unreadable", "older");
    writeFile(path, "broken");
    KeyValueStorage store(path);
    store.set("a", "1");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readFile(store.loadTrouble()->keptAs), "broken");
}

// The bound is looked at before a byte is read: a file over it is not read
// into memory at all.
TEST_F(KeyValueStorageTest, AFileOverTheBoundIsRefusedUnread) {
    writeFile(path, "");
    fs::resize_file(path, KeyValueStorage::kMaxFileBytes + 1);  // sparse: nothing on the disk
    const lr8::test::PeakMemory peak;
    const KeyValueStorage over(path);
    EXPECT_LT(peak.grownMb(), 32) << "read into memory";
    ASSERT_TRUE(over.loadTrouble().has_value());
    EXPECT_EQ(over.loadTrouble()->reason, "it is larger than 256 MB");
    EXPECT_EQ(over.loadTrouble()->keptAs, path + ".unreadable");
}

// At its edges (a small bound stands in for the real one): a file of the
// bound's size loads, one byte more does not; a save that would write more
// than the bound is refused, so what is written always reads back.
TEST_F(KeyValueStorageTest, TheBoundsEdgesHoldForReadingAndWriting) {
    const std::string settings = "{\"a\":\"" + std::string(100, 'x') + "\"}";
    writeFile(path, settings);
    const std::uintmax_t bound = settings.size();
    const KeyValueStorage at(path, bound);
    EXPECT_FALSE(at.loadTrouble().has_value());
    EXPECT_EQ(at.get("a"), std::string(100, 'x'));
    const KeyValueStorage over(path, bound - 1);
    ASSERT_TRUE(over.loadTrouble().has_value());
    EXPECT_EQ(over.loadTrouble()->reason, "it is larger than " + std::to_string(bound - 1) + " bytes");

    fs::remove(path);
    KeyValueStorage store(path, bound);
    // "{\n \"a\": \"x...\",\n \"v3-bench:storageSaves\": \"1\"\n}": 43 bytes and the value's
    store.set("a", std::string(bound - 42, 'x'));
    std::string why;
    EXPECT_FALSE(store.save(&why));
    EXPECT_EQ(why, "the settings and the session are larger than " + std::to_string(bound) +
                       " bytes, too large to be read back");
    EXPECT_FALSE(fs::exists(path));
    store.set("a", std::string(bound - 43, 'x'));
    EXPECT_TRUE(store.save(&why));
    EXPECT_EQ(fs::file_size(path), bound);
    EXPECT_EQ(KeyValueStorage(path, bound).get("a"), std::string(bound - 43, 'x'));
}

// A save that fails hands on the system's reason: the owner shows it. A
// temporary file written only in part (or not at all) is not left beside the
// file; once written whole it is the one copy of the newest work on the disk,
// and a move that fails keeps it.
TEST_F(KeyValueStorageTest, AFailedSaveSaysTheSystemsReason) {
    struct Case {
        const char* what;
        std::function<std::string()> place;  // the store's path
        const char* reason;
        bool keepsTemporary;
    };
    const Case cases[] = {
        {"a file where its folder should be",
         [this] {
             writeFile((dir / "blocker").string(), "x");
             return (dir / "blocker" / "storage.json").string();
         },
         "Not a directory", false},
        {"a folder where the file should be",
         [this] {
             fs::create_directories(dir / "folder.json" / "inside");
             return (dir / "folder.json").string();
         },
         "Is a directory", true},
        {"a full disk (the temporary file written to /dev/full)",
         [this] {
             fs::create_symlink("/dev/full", dir / "full.json.tmp");
             return (dir / "full.json").string();
         },
         "No space left on device", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string place = c.place();
        KeyValueStorage store(place);
        store.set("a", "1");
        std::string why;
        EXPECT_FALSE(store.save(&why));
        EXPECT_EQ(why, c.reason);
        std::error_code error;
        const fs::file_status temporary = fs::symlink_status(place + ".tmp", error);
        if (!c.keepsTemporary) {
            EXPECT_FALSE(fs::exists(temporary)) << "a temporary file left beside it";
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(temporary)) << "the one whole copy is gone";
        EXPECT_EQ(KeyValueStorage(place + ".tmp").get("a"), "1");
    }
}

// The saver tries again every round: a kept temporary holds what the last
// round wrote, never piles up, and goes once a move works again.
TEST_F(KeyValueStorageTest, AMoveThatFailsKeepsTheNewestWorkInTheTemporaryUntilOneWorks) {
    const std::string old = "{\n \"a\": \"old\"\n}";
    writeFile(path, old);
    KeyValueStorage store(path);
    renamesFail = true;
    int saves = 1;
    for (const char* value : {"first", "second"}) {
        SCOPED_TRACE(value);
        store.set("a", value);
        std::string why;
        EXPECT_FALSE(store.save(&why));
        EXPECT_EQ(why, "Operation not permitted");
        EXPECT_EQ(readFile(path), old) << "the file at the path is untouched";
        EXPECT_EQ(readFile(path + ".tmp"), savedText(std::string(" \"a\": \"") + value + "\"", saves++));
        EXPECT_EQ(filesInDir(), (std::set<std::string>{"storage.json", "storage.json.tmp"}));
    }
    renamesFail = false;
    EXPECT_TRUE(store.save()) << "the failed saves left the store dirty";
    EXPECT_EQ(readFile(path), savedText(" \"a\": \"second\"", 3));
    EXPECT_EQ(filesInDir(), std::set<std::string>{"storage.json"});
}

TEST_F(KeyValueStorageTest, ReadableFileIsNotKeptAside) {
    writeFile(path, "{\"a\":\"1\"}");
    KeyValueStorage store(path);
    store.set("b", "2");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(filesInDir(), std::set<std::string>{"storage.json"});
}

}  // namespace
}  // namespace lr8::model
