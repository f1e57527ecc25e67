#pragma once

// A folder of its own for each storage test, and the switches of the model
// tests' stand-ins for the C library's rename, link and fsync (defined in
// tests/model/storage/key_value_storage_test.cpp, for the whole program).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

namespace lr8::test {

// rename fails as it does where the file at the path may not be replaced
// (immutable, mounted over); link as it does without hard links.
inline std::atomic<bool> renamesFail{false};
inline std::atomic<bool> hardLinksFail{false};
// fsync fails as it does on a full disk (ENOSPC).
inline std::atomic<bool> flushesFail{false};

class StorageFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(testing::TempDir()) / ("kv-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "storage.json").string();
    }
    void TearDown() override {
        renamesFail = false;
        hardLinksFail = false;
        flushesFail = false;
        std::filesystem::remove_all(dir);
    }

public:
    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }

protected:
    // What a save writes: the members' lines, then the count of saves.
    static std::string savedText(const std::string& members, int saves) {
        return "{\n" + members + (members.empty() ? "" : ",\n") + " \"v3-bench:storageSaves\": \"" +
               std::to_string(saves) + "\"\n}";
    }
    std::set<std::string> filesInDir() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    std::filesystem::path dir;
    std::string path;
};

}  // namespace lr8::test
