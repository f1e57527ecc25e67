#include "model/storage/key_value_storage.h"

#include "support/storage_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Newer work that a save left beside the storage file (a temporary it could
// not move into place, or the one copy set aside from such a temporary) is
// taken when the store starts. These tests run in model_tests, whose stand-ins
// for rename and link (key_value_storage_test.cpp) fail when asked.
namespace lr8::model {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lr8::test::flushesFail;
using lr8::test::renamesFail;

using NewerWorkAtStartTest = lr8::test::StorageFolderTest;

// A save that wrote the temporary but could not move it (the file was
// read-only) left the newest work there: the next start takes it when it
// reads whole and is newer than the file, moving it into place; where the
// move still fails, the store reads it and first moves it to a name of its
// own, which the next save's write of the temporary does not touch.
TEST_F(NewerWorkAtStartTest, ANewerWholeTemporaryIsTakenAtStartNeverWrittenOver) {
    const std::string older = "{\n \"a\": \"old\"\n}";
    const std::string newer = "{\n \"a\": \"131\"\n}";
    struct Case {
        const char* name;
        std::string temporary;
        bool temporaryIsNewer;
        bool movesFail;
        const char* read;    // what the store holds under "a"
        const char* keptAs;  // where the temporary went: "" moved onto the file, null not taken
    };
    const Case cases[] = {
        {"the move works now", newer, true, false, "131", ""},
        {"the move still fails", newer, true, true, "131", "storage.json.newer"},
        {"older than the file", newer, false, false, "old", nullptr},
        {"not whole", newer.substr(0, newer.size() - 2), true, false, "old", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(path, older);
        writeFile(path + ".tmp", c.temporary);
        const auto fileTime = fs::last_write_time(path);
        fs::last_write_time(path + ".tmp", fileTime + (c.temporaryIsNewer ? 1s : -1s));
        renamesFail = c.movesFail;
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("a"), c.read);
        if (c.keptAs == nullptr) {
            EXPECT_FALSE(store.temporaryTaken());
            continue;
        }
        ASSERT_TRUE(store.temporaryTaken());
        EXPECT_EQ(store.temporaryTaken()->from, path + ".tmp");
        const std::string keptAs = *c.keptAs ? (dir / c.keptAs).string() : "";
        EXPECT_EQ(store.temporaryTaken()->keptAs, keptAs);
        store.set("b", "later");
        const bool saved = store.save();
        renamesFail = false;
        EXPECT_EQ(saved, !c.movesFail);
        if (!keptAs.empty()) {
            EXPECT_EQ(readFile(keptAs), newer) << "the next save wrote over it";
        }
        if (saved) {
            EXPECT_EQ(KeyValueStorage(path).get("a"), "131");
        }
    }
}

// Which of the file and a whole temporary holds the newer work is read from
// the count of saves each holds, not from their times, which a file system
// of one or two seconds gives alike to a save and the next. Files of an
// older version count none: they are older than any that does.
TEST_F(NewerWorkAtStartTest, NewerWorkIsToldByTheSavesCountedInsideEvenAtEqualTimes) {
    const auto text = [](const char* value, const char* saves) {
        std::string members = std::string("{\"a\":\"") + value + "\"";
        if (saves != nullptr) members += std::string(",\"v3-bench:storageSaves\":\"") + saves + "\"";
        return members + "}";
    };
    struct Case {
        const char* fileSaves;       // null: a file of an older version
        const char* temporarySaves;  // the same
        const char* read;
    };
    const Case cases[] = {
        {"7", "8", "temporary"}, {"7", "7", "file"},          {"7", "6", "file"},
        {"7", nullptr, "file"},  {nullptr, "1", "temporary"}, {"7", "x", "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileSaves ? c.fileSaves : "none") + " / " +
                     (c.temporarySaves ? c.temporarySaves : "none"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(path, text("file", c.fileSaves));
        writeFile(path + ".tmp", text("temporary", c.temporarySaves));
        fs::last_write_time(path + ".tmp", fs::last_write_time(path));
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("a"), c.read);
        EXPECT_EQ(store.get("v3-bench:storageSaves"), std::nullopt) << "the count is the store's own";
        store.set("b", "later");
        ASSERT_TRUE(store.save());
        const int counted = std::atoi(std::string(c.read) == "file" ? c.fileSaves : c.temporarySaves);
        EXPECT_EQ(readFile(path),
                  savedText(std::string(" \"a\": \"") + c.read + "\",\n \"b\": \"later\"", counted + 1));
    }
}

// A storage file that can never be replaced (immutable, or mounted over):
// every start takes the newest work, which the run before could only leave
// in the temporary, and keeps one copy of it aside, never a pile, however
// many saves fail; once a save writes the file again, the copy goes, and the
// first file's bytes, which no save read, are kept under a name of their own
// whether they read as settings or not.
TEST_F(NewerWorkAtStartTest, EightStartsOnAFileThatCannotBeReplacedKeepOneCopyAside) {
    struct Case {
        const char* first;
        std::optional<std::string> firstWork;
        const char* keptAs;
    };
    const Case cases[] = {
        {"{\"work\":\"0\"}", "0", ".older"},
        {"{\"work\":\"0\"", std::nullopt, ".unreadable"},  // a hand edit that lost its brace
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(path, c.first);
        renamesFail = true;
        for (int start = 1; start <= 8; ++start) {
            SCOPED_TRACE(start);
            KeyValueStorage store(path);
            EXPECT_EQ(store.get("work"), start == 1 ? c.firstWork : std::to_string(start - 1)) << "not the newest work";
            if (start > 1) {
                ASSERT_TRUE(store.temporaryTaken());
                EXPECT_EQ(store.temporaryTaken()->keptAs, path + ".newer");
            }
            for (int save = 0; save < 3; ++save) {
                store.set("work", std::to_string(start) + (save < 2 ? "-" + std::to_string(save) : ""));
                EXPECT_FALSE(store.save());
            }
            std::set<std::string> expected{"storage.json", "storage.json.tmp"};
            if (start > 1) expected.insert("storage.json.newer");
            EXPECT_EQ(filesInDir(), expected);
            EXPECT_EQ(readFile(path), c.first);
        }
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("work"), "8");
        renamesFail = false;
        store.set("work", "9");
        EXPECT_TRUE(store.save());
        EXPECT_EQ(filesInDir(), (std::set<std::string>{"storage.json", std::string("storage.json") + c.keptAs}))
            << "the copy aside outlived its use";
        EXPECT_EQ(readFile(path + c.keptAs), c.first);
        EXPECT_EQ(KeyValueStorage(path).get("work"), "9");
    }
}

// Started again before any save wrote the temporary, the copy aside is the
// newest work: it is taken, and it goes when the move onto the file works.
TEST_F(NewerWorkAtStartTest, TheCopyAsideIsTakenWhenItIsTheNewestWork) {
    writeFile(path, "{\"work\":\"old\",\"v3-bench:storageSaves\":\"3\"}");
    writeFile(path + ".newer", "{\"work\":\"newest\",\"v3-bench:storageSaves\":\"5\"}");
    renamesFail = true;
    {
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("work"), "newest");
        ASSERT_TRUE(store.temporaryTaken());
        EXPECT_EQ(store.temporaryTaken()->from, path + ".newer");
        EXPECT_EQ(store.temporaryTaken()->keptAs, path + ".newer");
    }
    renamesFail = false;
    KeyValueStorage store(path);
    EXPECT_EQ(store.get("work"), "newest");
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"storage.json", "storage.json.older"}));
    EXPECT_EQ(readFile(path + ".older"), "{\"work\":\"old\",\"v3-bench:storageSaves\":\"3\"}");
}

// What one name beside the store holds as a case starts.
struct Held {
    enum Kind { Nothing, Settings, NoBrace, OverTheBound, Folder } kind = Nothing;
    const char* work = "";
    int saves = 0;
};
constexpr Held kNothing{};
Held settings(const char* work, int saves) { return {Held::Settings, work, saves}; }
Held noBrace(const char* work) { return {Held::NoBrace, work, 0}; }  // a hand edit that lost its last brace
Held overTheBound(const char* work, int saves) { return {Held::OverTheBound, work, saves}; }
Held folder(const char* work) { return {Held::Folder, work, 0}; }

constexpr std::uintmax_t kBound = 1024;

std::string heldBytes(const Held& held) {
    const std::string members = std::string("{\"work\":\"") + held.work + "\"";
    const std::string count = ",\"v3-bench:storageSaves\":\"" + std::to_string(held.saves) + "\"";
    switch (held.kind) {
        case Held::Settings: return members + count + "}";
        case Held::NoBrace: return members;
        case Held::OverTheBound: return members + count + ",\"pad\":\"" + std::string(kBound, 'p') + "\"}";
        case Held::Folder: return std::string("inside ") + held.work;
        case Held::Nothing: break;
    }
    return {};
}

// Puts the held bytes at `name`: a folder holds them in a file inside.
void place(const std::string& name, const Held& held) {
    if (held.kind == Held::Nothing) return;
    if (held.kind == Held::Folder) {
        fs::create_directories(name);
        lr8::test::StorageFolderTest::writeFile(name + "/inside", heldBytes(held));
        return;
    }
    lr8::test::StorageFolderTest::writeFile(name, heldBytes(held));
}

// Every file below `dir`, by its name there, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] =
                lr8::test::StorageFolderTest::readFile(entry.path().string());
    }
    return files;
}

// The file, its temporary and the copy set aside, each absent, settings
// counting saves, settings that do not parse, a file over the read bound or
// a folder, with or without a move onto the file that works: which copy the
// store starts with, and where every set of bytes is afterwards. Bytes go
// only where a whole copy of the store's own is superseded, read and
// counting no more saves than the copy taken or the file; the bytes at the
// path that the store did not load, and every copy it could not read, stay
// on the disk, and the page is told where.
TEST_F(NewerWorkAtStartTest, EveryCopysBytesAreKeptOrSupersededWhicheverCopyIsTaken) {
    struct Case {
        const char* what;
        Held file, temporary, newer;
        bool movesFail;
        const char* loads;                         // the work the store starts with; null: none
        std::map<std::string, std::string> after;  // every file in the folder: whose bytes it holds
        std::set<std::string> gone;                // copies that went, superseded
    };
    const Case cases[] = {
        {"a file that does not parse, a temporary counting saves",
         noBrace("hand edit"),
         settings("temporary", 8),
         kNothing,
         false,
         "temporary",
         {{"storage.json", "temporary"}, {"storage.json.unreadable", "file"}},
         {}},
        {"a file of fewer saves (a backup put back), the copy set aside",
         settings("backup", 3),
         kNothing,
         settings("newer", 9),
         false,
         "newer",
         {{"storage.json", "newer"}, {"storage.json.older", "file"}},
         {}},
        {"a copy set aside over the bound, a newer temporary",
         settings("file", 3),
         settings("temporary", 5),
         overTheBound("newer", 9),
         false,
         "temporary",
         {{"storage.json", "temporary"}, {"storage.json.older", "file"}, {"storage.json.newer.unreadable", "newer"}},
         {}},
        {"a copy set aside over the bound, a newer temporary, the file cannot be replaced",
         settings("file", 3),
         settings("temporary", 5),
         overTheBound("newer", 9),
         true,
         "temporary",
         {{"storage.json", "file"}, {"storage.json.newer", "temporary"}, {"storage.json.newer.unreadable", "newer"}},
         {}},
        {"a folder in place of the copy set aside, the file cannot be replaced",
         settings("file", 3),
         settings("temporary", 5),
         folder("newer"),
         true,
         "temporary",
         {{"storage.json", "file"}, {"storage.json.newer.1", "temporary"}, {"storage.json.newer/inside", "newer"}},
         {}},
        {"a temporary over the bound",
         settings("file", 3),
         overTheBound("temporary", 9),
         kNothing,
         false,
         "file",
         {{"storage.json", "file"}, {"storage.json.tmp.unreadable", "temporary"}},
         {}},
        {"a copy set aside that does not parse",
         settings("file", 3),
         kNothing,
         noBrace("newer"),
         false,
         "file",
         {{"storage.json", "file"}, {"storage.json.newer.unreadable", "newer"}},
         {}},
        {"a file over the bound, a temporary counting saves",
         overTheBound("file", 2),
         settings("temporary", 5),
         kNothing,
         false,
         "temporary",
         {{"storage.json", "temporary"}, {"storage.json.unreadable", "file"}},
         {}},
        {"a file that does not parse, the copy set aside, the file cannot be replaced",
         noBrace("hand edit"),
         kNothing,
         settings("newer", 4),
         true,
         "newer",
         {{"storage.json", "file"}, {"storage.json.newer", "newer"}},
         {}},
        {"no file, a temporary counting saves",
         kNothing,
         settings("temporary", 5),
         kNothing,
         false,
         "temporary",
         {{"storage.json", "temporary"}},
         {}},
        {"a copy set aside older than the file",
         settings("file", 9),
         kNothing,
         settings("newer", 5),
         false,
         "file",
         {{"storage.json", "file"}},
         {"newer"}},
        {"a temporary older than the copy set aside",
         settings("file", 3),
         settings("temporary", 5),
         settings("newer", 7),
         false,
         "newer",
         {{"storage.json", "newer"}, {"storage.json.older", "file"}, {"storage.json.tmp", "temporary"}},
         {}},
        {"a temporary newer than the copy set aside",
         settings("file", 3),
         settings("temporary", 7),
         settings("newer", 5),
         false,
         "temporary",
         {{"storage.json", "temporary"}, {"storage.json.older", "file"}},
         {"newer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::map<std::string, std::string> original = {
            {"file", heldBytes(c.file)}, {"temporary", heldBytes(c.temporary)}, {"newer", heldBytes(c.newer)}};
        place(path, c.file);
        place(path + ".tmp", c.temporary);
        place(path + ".newer", c.newer);

        renamesFail = c.movesFail;
        KeyValueStorage store(path, kBound);
        renamesFail = false;
        EXPECT_EQ(store.get("work"), c.loads ? std::optional<std::string>(c.loads) : std::nullopt);

        const std::map<std::string, std::string> files = filesBelow(dir);
        std::map<std::string, std::string> expected;
        for (const auto& [name, whose] : c.after) expected[name] = original.at(whose);
        EXPECT_EQ(files, expected);
        std::set<std::string> onDisk;
        for (const auto& [name, bytes] : files) onDisk.insert(bytes);
        for (const auto& [whose, bytes] : original) {
            if (!bytes.empty() && !c.gone.contains(whose)) {
                EXPECT_TRUE(onDisk.contains(bytes)) << whose << " lost";
            }
        }

        // The first save writes the file at last: what the start kept aside
        // stays, and so do the file's bytes where the start could not yet
        // keep them.
        store.set("later", "1");
        EXPECT_TRUE(store.save());
        const std::map<std::string, std::string> saved = filesBelow(dir);
        for (const auto& [name, whose] : c.after) {
            // The copy taken goes once the file holds it: under ".newer", or
            // ".newer.1" where a folder holds that name.
            const bool taken = name == "storage.json.newer" || name == "storage.json.newer.1";
            if (name != "storage.json" && name != "storage.json.tmp" && !taken) {
                EXPECT_EQ(saved.contains(name) ? saved.at(name) : "", original.at(whose)) << name;
            }
        }
        if (c.file.kind != Held::Nothing && std::string(c.loads ? c.loads : "") != "file") {
            bool kept = false;
            for (const auto& [name, bytes] : saved) kept = kept || bytes == original.at("file");
            EXPECT_TRUE(kept) << "the file's bytes were written over";
        }
        EXPECT_FALSE(saved.contains("storage.json.tmp"));
        const KeyValueStorage again(path, kBound);
        EXPECT_EQ(again.get("later"), "1");
        EXPECT_EQ(again.get("work"), store.get("work"));
    }
}

// The file at the path cannot be replaced and the one name for the copy set
// aside is taken by a folder: the temporary taken at start goes under a free
// name of its own, so that the next save, which writes the temporary anew,
// never cuts it, even on a disk that is full by then.
// A temporary that holds what the file holds, whatever it counts (a save of
// the same settings cut off before its move), is no newer work: it goes, and
// nothing is taken, said or set aside. A file set aside as older is not set
// aside again where a copy holding the same is kept already, so no copies
// pile up start after start.
TEST_F(NewerWorkAtStartTest, ACopyHoldingWhatIsKeptIsNeitherTakenNorSetAsideAgain) {
    const auto stored = [](const char* a, int saves) {
        return "{\n \"a\": \"" + std::string(a) + "\",\n \"v3-bench:storageSaves\": \"" + std::to_string(saves) +
               "\"\n}";
    };
    writeFile(path, stored("1", 4));
    writeFile(path + ".tmp", stored("1", 5));
    {
        KeyValueStorage store(path);
        EXPECT_EQ(store.get("a"), "1");
        EXPECT_FALSE(store.temporaryTaken()) << "said to be newer work";
        EXPECT_FALSE(store.loadTrouble());
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        EXPECT_FALSE(fs::exists(path + ".older"));
    }
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        writeFile(path, stored("1", 4));
        writeFile(path + ".tmp", stored("2", 5));
        KeyValueStorage store(path);
        ASSERT_TRUE(store.temporaryTaken());
        EXPECT_EQ(store.get("a"), "2");
        ASSERT_TRUE(store.loadTrouble());
        EXPECT_EQ(store.loadTrouble()->keptAs, path + ".older");
        EXPECT_EQ(readFile(path + ".older"), stored("1", 4));
        EXPECT_FALSE(fs::exists(path + ".older.1")) << "set aside again";
    }
}

// A save cut off after Save As (the file and its temporary hold the same
// session and project, and differ only in the recent list and the count of
// saves): the newer settings are taken without a word, and the file goes
// without a copy set aside, start after start. Work that differs is still
// said and its file kept, as above.
TEST_F(NewerWorkAtStartTest, NewerSettingsAloneAreTakenWithoutAWordOrACopySetAside) {
    const std::string recent = "v3-bench:lyrane.v1.recentProjects";
    const auto stored = [&recent](const char* session, const char* list, int saves) {
        return "{\n \"v3-bench:lyrane8.session\": \"" + std::string(session) + "\",\n \"" + recent + "\": \"" +
               list + "\",\n \"v3-bench:storageSaves\": \"" + std::to_string(saves) + "\"\n}";
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        writeFile(path, stored("s1", "[a]", 4));
        writeFile(path + ".tmp", stored("s1", "[b,a]", 5));
        KeyValueStorage store(path, KeyValueStorage::kMaxFileBytes, {recent});
        EXPECT_EQ(store.get(recent), "[b,a]");
        EXPECT_FALSE(store.temporaryTaken()) << "said to be newer work";
        EXPECT_FALSE(store.loadTrouble());
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        EXPECT_FALSE(fs::exists(path + ".older")) << "the file passed over was set aside";
        EXPECT_EQ(readFile(path), stored("s1", "[b,a]", 5));
    }
    writeFile(path, stored("s1", "[a]", 4));
    writeFile(path + ".tmp", stored("s2", "[b,a]", 5));
    KeyValueStorage store(path, KeyValueStorage::kMaxFileBytes, {recent});
    EXPECT_EQ(store.get("v3-bench:lyrane8.session"), "s2");
    EXPECT_TRUE(store.temporaryTaken());
    ASSERT_TRUE(store.loadTrouble());
    EXPECT_EQ(readFile(path + ".older"), stored("s1", "[a]", 4));
}

TEST_F(NewerWorkAtStartTest, ATemporaryTakenStaysOnTheDiskThoughTheNextSaveFails) {
    const std::string taken = "{\"work\":\"taken\",\"v3-bench:storageSaves\":\"5\"}";
    writeFile(path, "{\"work\":\"file\",\"v3-bench:storageSaves\":\"3\"}");
    writeFile(path + ".tmp", taken);
    fs::create_directories(path + ".newer");
    renamesFail = true;
    KeyValueStorage store(path);
    ASSERT_EQ(store.get("work"), "taken");
    ASSERT_TRUE(store.temporaryTaken());
    EXPECT_EQ(store.temporaryTaken()->keptAs, path + ".newer.1");

    store.set("later", "1");
    flushesFail = true;
    EXPECT_FALSE(store.save());
    flushesFail = false;
    renamesFail = false;
    bool kept = false;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        kept = kept || (entry.is_regular_file() && readFile(entry.path().string()) == taken);
    EXPECT_TRUE(kept) << "the work taken at start is left only in memory";
}

// The page says what was set aside at start and where its bytes are: the
// file at the path that did not load (or held older work than the copy
// taken), the copy taken, and each copy that could not be read.
TEST_F(NewerWorkAtStartTest, SaysWhatItSetAsideAndWhere) {
    const std::string notOurs = "it does not hold settings in Lyrane 8's format";
    struct Case {
        const char* what;
        Held file, temporary, newer;
        std::optional<std::pair<std::string, std::string>> trouble;  // reason, kept as (under the folder)
        std::vector<KeyValueStorage::CopySetAside> copies;           // from and kept as under the folder
    };
    const Case cases[] = {
        {"a file that does not parse, a temporary counting saves",
         noBrace("hand edit"),
         settings("temporary", 8),
         kNothing,
         std::pair{notOurs, "storage.json.unreadable"},
         {}},
        {"a file of fewer saves, the copy set aside",
         settings("backup", 3),
         kNothing,
         settings("newer", 9),
         std::pair{"it holds older work than " + path + ".newer", "storage.json.older"},
         {}},
        {"a copy set aside over the bound",
         settings("file", 3),
         settings("temporary", 5),
         overTheBound("newer", 9),
         std::pair{"it holds older work than " + path + ".tmp", "storage.json.older"},
         {{"storage.json.newer", "it is larger than 1024 bytes", "storage.json.newer.unreadable"}}},
        {"a temporary over the bound and a copy set aside that does not parse",
         settings("file", 3),
         overTheBound("temporary", 9),
         noBrace("newer"),
         std::nullopt,
         {{"storage.json.tmp", "it is larger than 1024 bytes", "storage.json.tmp.unreadable"},
          {"storage.json.newer", notOurs, "storage.json.newer.unreadable"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        place(path, c.file);
        place(path + ".tmp", c.temporary);
        place(path + ".newer", c.newer);
        const KeyValueStorage store(path, kBound);
        ASSERT_EQ(store.loadTrouble().has_value(), c.trouble.has_value());
        if (c.trouble) {
            EXPECT_EQ(store.loadTrouble()->reason, c.trouble->first);
            EXPECT_EQ(store.loadTrouble()->keptAs, (dir / c.trouble->second).string());
        }
        ASSERT_EQ(store.copiesSetAside().size(), c.copies.size());
        for (std::size_t i = 0; i < c.copies.size(); ++i) {
            EXPECT_EQ(store.copiesSetAside()[i].from, (dir / c.copies[i].from).string());
            EXPECT_EQ(store.copiesSetAside()[i].reason, c.copies[i].reason);
            EXPECT_EQ(store.copiesSetAside()[i].keptAs, (dir / c.copies[i].keptAs).string());
        }
    }
}
}  // namespace
}  // namespace lr8::model
