#include "model/storage/key_value_storage.h"

#include "json/object_builder.h"
#include "json/value.h"
#include "model/storage/durable_file.h"
#include "model/storage/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace lr8::model {

KeyValueStorage::KeyValueStorage(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) load();
}

void KeyValueStorage::load() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ifstream in;
    if (isRegularFile(path_)) in.open(path_, std::ios::binary);
    if (!in.is_open()) {
        std::error_code ec;
        unreadableFileAtPath_ = std::filesystem::exists(path_, ec);
        return;
    }
    std::string text;
    try {
        // A read error (a directory at the path, a failing disk) throws here.
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        unreadableFileAtPath_ = true;
        return;
    }
    // Only the members whose values are strings are entries: any other value
    // is checked but never built, whatever its size.
    static const json::TextParts others = {.deferred = {{"*"}}};
    json::Value document;
    if (in.bad() || !json::parseJson(text, document, nullptr, others) || document.kind != json::Value::Object) {
        unreadableFileAtPath_ = true;
        return;
    }
    for (json::Member& member : document.members) {
        if (member.value.kind == json::Value::String)
            entries_.emplace_back(std::move(member.key), std::move(member.value.text));
    }
}

std::optional<std::string> KeyValueStorage::get(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [k, v] : entries_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

void KeyValueStorage::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        entries_.emplace_back(key, value);
    }
    ++changeCount_;
    dirty_ = true;
}

// Keeps the bytes of the file at the path as "<path>.unreadable" (then
// ".unreadable.1", ".2", ...), never replacing a copy kept earlier. A hard
// link keeps them without reading and without a moment where the path is empty.
bool KeyValueStorage::keepUnreadableFileAside() const {
    for (int n = 0;; ++n) {
        std::string aside = path_ + ".unreadable";
        if (n > 0) aside += '.' + std::to_string(n);
        if (::link(path_.c_str(), aside.c_str()) == 0) return true;
        if (errno == ENOENT) return true;  // the file is gone: nothing left to keep
        if (errno == EEXIST) continue;
        // No hard links here: copy, still never over an existing file.
        std::error_code ec;
        if (std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::none, ec)) return true;
        if (ec != std::errc::file_exists) return false;
    }
}

bool KeyValueStorage::save() {
    std::vector<std::pair<std::string, std::string>> snapshot;
    std::uint64_t savedChangeCount = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.empty() || !dirty_) return true;
        snapshot = entries_;
        savedChangeCount = changeCount_;
    }

    json::Value document = json::Value::object();
    json::ObjectBuilder members(document);
    for (auto& [key, value] : snapshot) members.set(key, json::Value(std::move(value)));

    const std::string temporary = path_ + ".tmp";
    if (!writeFileDurably(temporary, json::stringifyJson(document, 1))) return false;
    if (unreadableFileAtPath_ && !keepUnreadableFileAside()) return false;
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) return false;
    unreadableFileAtPath_ = false;

    std::lock_guard<std::mutex> lock(mutex_);
    if (changeCount_ == savedChangeCount) dirty_ = false;
    return true;
}

}  // namespace lr8::model
