/*
 * Keeps string pairs in memory, in the order their keys were first added, and mirrors them to one
 * JSON object file. The constructor loads the file once; after that set() only marks the store as
 * dirty, and nothing reaches the disk until save() is called. With an empty path the store lives
 * in memory only, and save() reports success without writing.
 */
#include "model/key_value_storage.h"

#include "json/value.h"
#include "model/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace lr8::model {

KeyValueStorage::KeyValueStorage(std::string path_) : path(std::move(path_)) {
    if (!path.empty()) load();
}

void KeyValueStorage::load() {
    std::lock_guard<std::mutex> lock(mutex);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // A path with no file is a normal empty start. A file that exists but cannot be opened is
        // flagged, so that save() keeps it aside before replacing it.
        unreadableFileAtPath = std::filesystem::exists(path, ec);
        return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json::Value document;
    if (in.bad() || !json::parseJson(text, document) || document.kind != json::Value::Object) {
        unreadableFileAtPath = true;
        return;
    }
    for (json::Member& member : document.members) {
        // Members of other kinds are skipped without marking the file as unreadable.
        if (member.value.kind == json::Value::String)
            entries.emplace_back(std::move(member.key), std::move(member.value.text));
    }
}

std::optional<std::string> KeyValueStorage::get(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [k, v] : entries) {
        if (k == key) return v;
    }
    return std::nullopt;
}

void KeyValueStorage::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries.end()) {
        // Storing an equal value leaves the store as it was, so it causes no write.
        if (it->second == value) return;
        it->second = value;
    } else {
        entries.emplace_back(key, value);
    }
    ++changeCount;
    dirty = true;
}

// Keeps the bytes of the file at the path as "<path>.unreadable" (then
// ".unreadable.1", ".2", ...), never replacing a copy kept earlier. A hard
// link keeps them without reading and without a moment where the path is empty.
bool KeyValueStorage::keepUnreadableFileAside() const {
    for (int n = 0;; ++n) {
        std::string aside = path + ".unreadable";
        if (n > 0) aside += '.' + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) return true;
        if (errno == ENOENT) return true;  // the file is gone: nothing left to keep
        if (errno == EEXIST) continue;
        // No hard links here: copy, still never over an existing file.
        std::error_code ec;
        if (std::filesystem::copy_file(path, aside, std::filesystem::copy_options::none, ec)) return true;
        // A name taken in the meantime moves on to the next number; any other error makes save()
        // stop before it replaces the file.
        if (ec != std::errc::file_exists) return false;
    }
}

bool KeyValueStorage::save() {
    std::vector<std::pair<std::string, std::string>> snapshot;
    std::uint64_t savedChangeCount = 0;
    {
        // The entries are copied under the lock and written without it, so get() and set() need
        // not wait for the disk.
        std::lock_guard<std::mutex> lock(mutex);
        if (path.empty() || !dirty) return true;
        snapshot = entries;
        savedChangeCount = changeCount;
    }

    json::Value document = json::Value::object();
    for (auto& [key, value] : snapshot) document.set(key, json::Value(std::move(value)));

    const std::string temporary = path + ".tmp";
    // The text goes to a temporary file first: if writing fails, the file at the path is untouched
    // and dirty stays set, so a later save() tries again.
    if (!writeFileDurably(temporary, json::stringifyJson(document, 1))) return false;
    // This has to come before the rename, which replaces whatever is at the path.
    if (unreadableFileAtPath && !keepUnreadableFileAside()) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return false;
    unreadableFileAtPath = false;

    std::lock_guard<std::mutex> lock(mutex);
    // A set() during the write raises the count, say from 5 to 6. The file then lacks that change,
    // so dirty stays set for the next save().
    if (changeCount == savedChangeCount) dirty = false;
    return true;
}

}  // namespace lr8::model
