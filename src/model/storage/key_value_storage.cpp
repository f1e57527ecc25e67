#include "model/storage/key_value_storage.h"

#include "json/object_builder.h"
#include "json/value.h"
#include "model/storage/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lr8::model {

namespace {

namespace fs = std::filesystem;

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string sizeLimitText(std::uintmax_t limit) {
    constexpr std::uintmax_t kMegabyte = 1024u * 1024u;
    if (limit % kMegabyte == 0) return "larger than " + std::to_string(limit / kMegabyte) + " MB";
    return "larger than " + std::to_string(limit) + " bytes";
}

bool failed(std::string* why, std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
}

// A temporary written only in part is no copy of anything: it goes, so that
// a full disk is not left fuller. The reason is the system's.
bool failedRemoving(const std::string& temporary, std::string* why) {
    const int error = errno;
    std::remove(temporary.c_str());
    return failed(why, systemReason(error));
}

// The whole file at the path, unless it is larger than `limit`; false with
// the reason otherwise.
bool readWithin(const std::string& path, std::uintmax_t limit, std::string& text, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = systemReason(errno);
        if (n <= 0) break;
        text.append(piece, static_cast<std::size_t>(n));
        if (text.size() > limit) {  // it grew since its size was looked at
            reason = "it is " + sizeLimitText(limit);
            break;
        }
    }
    ::close(fd);
    return reason.empty();
}

// How many saves wrote a file, kept in it under a key of its own: of two
// whole copies of the store the one with more holds the newer work, however
// coarse the file system's times. A program of an older version, which did
// not count, reads it as one more setting and writes it back unchanged.
constexpr const char* kSavesKey = "v3-bench:storageSaves";

std::uint64_t savesFrom(const std::string& text) {
    std::uint64_t saves = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), saves);
    return error == std::errc() && end == text.data() + text.size() ? saves : 0;
}

// The string members of a JSON object, in file order, and its count of saves
// (0 when it has none: a file of an older version); false when the text is no
// object. Any other value is checked but never built, whatever its size.
bool readEntries(const std::string& text, std::vector<std::pair<std::string, std::string>>& entries,
                 std::uint64_t& saves) {
    static const json::TextParts others = {.deferred = {{"*"}}};
    json::Value document;
    if (!json::parseJson(text, document, nullptr, others) || document.kind != json::Value::Object) return false;
    saves = 0;
    for (json::Member& member : document.members) {
        if (member.value.kind != json::Value::String) continue;
        if (member.key == kSavesKey) {
            saves = savesFrom(member.value.text);
        } else {
            entries.emplace_back(std::move(member.key), std::move(member.value.text));
        }
    }
    return true;
}

// What a regular file within `limit` holds, when it reads whole as the store's
// object. Only a file: opening a FIFO there would wait for ever.
bool readStoredFile(const std::string& path, std::uintmax_t limit,
                    std::vector<std::pair<std::string, std::string>>& entries, std::uint64_t& saves) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > limit) return false;
    std::string text, reason;
    return readWithin(path, limit, text, reason) && readEntries(text, entries, saves);
}

// The bytes of `from` kept as `name`, over what was there: one copy, never a
// pile. A hard link keeps them without reading them.
bool keepAs(const std::string& from, const std::string& name, std::string* why) {
    std::remove(name.c_str());
    if (::link(from.c_str(), name.c_str()) == 0) return true;
    std::error_code error;
    if (fs::copy_file(from, name, fs::copy_options::overwrite_existing, error)) return true;
    return failed(why, error.message());
}

// The bytes of `from` kept as `base`, else "<base>.1", ".2", ... the first
// name that is free, never over an existing file: its name, or nothing with
// the reason. A hard link keeps them without reading them.
std::optional<std::string> keepUnderFreeName(const std::string& from, const std::string& base, std::string* why) {
    std::error_code error;
    for (int n = 0;; ++n) {
        const std::string name = n == 0 ? base : base + '.' + std::to_string(n);
        if (::link(from.c_str(), name.c_str()) == 0) return name;
        if (errno == EEXIST) continue;
        // No hard links here: copy, still never over an existing file.
        if (fs::copy_file(from, name, fs::copy_options::none, error)) return name;
        if (error != std::errc::file_exists) {
            failed(why, error.message());
            return std::nullopt;
        }
    }
}

}  // namespace

KeyValueStorage::KeyValueStorage(std::string path, std::uintmax_t maxFileBytes)
    : path_(std::move(path)), maxFileBytes_(maxFileBytes) {
    if (!path_.empty()) load();
}

void KeyValueStorage::load() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (takeNewerWork()) return;
    std::error_code error;
    const fs::file_status found = fs::status(path_, error);
    if (found.type() == fs::file_type::not_found) return;  // a first start: nothing to read
    if (error) return noteUnreadable(error.message());
    // Opening a FIFO waits for its other end for ever, and a device may never end.
    if (fs::is_directory(found)) return noteUnreadable("it is a folder");
    if (!fs::is_regular_file(found)) return noteUnreadable("it is not a file");
    const std::uintmax_t size = fs::file_size(path_, error);
    if (!error && size > maxFileBytes_) return noteUnreadable("it is " + sizeLimitText(maxFileBytes_));

    std::string text, reason;
    if (!error) text.reserve(size);
    if (!readWithin(path_, maxFileBytes_, text, reason)) return noteUnreadable(reason);
    if (!readEntries(text, entries_, saves_)) return noteUnreadable("it does not hold settings in Lyrane 8's format");
}

bool KeyValueStorage::newerThanThePath(const std::string& copy, std::uint64_t copySaves,
                                       std::uint64_t pathSaves) const {
    if (copySaves != 0 || pathSaves != 0) return copySaves > pathSaves;
    // Files of an older version count no saves: its temporary is judged by
    // time, as that version judged it.
    std::error_code error;
    if (copy != temporaryPath()) return false;
    if (!fs::exists(fs::symlink_status(path_, error))) return true;
    return fs::last_write_time(copy, error) > fs::last_write_time(path_, error) && !error;
}

bool KeyValueStorage::takeNewerWork() {
    std::error_code error;
    const auto isFile = [&error](const std::string& name) {
        return fs::is_regular_file(fs::symlink_status(name, error));
    };
    if (!isFile(temporaryPath()) && !isFile(newerPath())) return false;  // as nearly always
    std::vector<std::pair<std::string, std::string>> entries;
    std::uint64_t pathSaves = 0;
    if (!readStoredFile(path_, maxFileBytes_, entries, pathSaves)) pathSaves = 0;

    std::string from;
    std::uint64_t saves = 0;
    bool olderCopyAside = false;
    for (const std::string& copy : {temporaryPath(), newerPath()}) {
        std::vector<std::pair<std::string, std::string>> held;
        std::uint64_t heldSaves = 0;
        if (!readStoredFile(copy, maxFileBytes_, held, heldSaves)) continue;
        if (!newerThanThePath(copy, heldSaves, pathSaves)) {
            olderCopyAside = olderCopyAside || (copy == newerPath() && heldSaves != 0);
            continue;
        }
        if (!from.empty() && heldSaves <= saves) continue;
        from = copy;
        entries = std::move(held);
        saves = heldSaves;
    }
    if (from.empty()) {
        // The file at the path holds the work set aside, or newer work.
        if (olderCopyAside) std::remove(newerPath().c_str());
        return false;
    }
    temporaryTaken_ = TemporaryTaken{from, {}, {}};
    if (std::rename(from.c_str(), path_.c_str()) == 0) {
        // What the save that wrote it could not do; the file there then reads
        // as ever, and holds newer work than any copy set aside before.
        std::remove(newerPath().c_str());
        return false;
    }
    // Still not: the entries are the copy's, and the next save tries to move
    // them into place. That save truncates and writes the temporary anew, so
    // its bytes first go to the one copy set aside, which goes once a save
    // writes the file at the path.
    entries_ = std::move(entries);
    saves_ = saves;
    dirty_ = true;
    ++changeCount_;
    newerAside_ = true;
    std::string reason;
    if (from == newerPath()) {
        temporaryTaken_->keptAs = from;
    } else if (keepAs(from, newerPath(), &reason)) {
        std::remove(from.c_str());
        temporaryTaken_->keptAs = newerPath();
    } else {
        temporaryTaken_->trouble = std::move(reason);
    }
    return true;
}

void KeyValueStorage::noteUnreadable(std::string reason) {
    unreadableFileAtPath_ = true;
    std::error_code error;
    std::string keptAs;
    if (!fs::is_directory(path_, error)) {
        for (int copy = 0; keptAs.empty(); ++copy) {
            const std::string name = asideName(copy);
            if (!fs::exists(fs::symlink_status(name, error))) keptAs = name;
        }
    }
    loadTrouble_ = LoadTrouble{std::move(reason), std::move(keptAs)};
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

std::string KeyValueStorage::asideName(int copy) const {
    std::string aside = path_ + ".unreadable";
    if (copy > 0) aside += '.' + std::to_string(copy);
    return aside;
}

// Keeps the bytes of the file at the path under the first free aside name,
// never replacing a copy kept earlier. A hard link keeps them without reading
// and without a moment where the path is empty. A folder at the path holds
// nothing to keep: the move onto it fails and says why.
bool KeyValueStorage::keepUnreadableFileAside(std::string* why) const {
    std::error_code error;
    if (fs::is_directory(path_, error)) return true;
    std::string reason;
    if (keepUnderFreeName(path_, asideName(0), &reason)) return true;
    if (!fs::exists(fs::symlink_status(path_, error))) return true;  // the file is gone: nothing left to keep
    return failed(why, "the unreadable file there could not be kept aside: " + reason);
}

bool KeyValueStorage::save(std::string* why) {
    std::vector<std::pair<std::string, std::string>> snapshot;
    std::uint64_t savedChangeCount = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.empty() || !dirty_) return true;
        snapshot = entries_;
        savedChangeCount = changeCount_;
    }

    // Counted on from what the temporary or the file holds, whether or not
    // this save gets as far as either.
    const std::uint64_t saves = saves_ + 1;
    json::Value document = json::Value::object();
    json::ObjectBuilder members(document);
    for (auto& [key, value] : snapshot) members.set(key, json::Value(std::move(value)));
    members.set(kSavesKey, json::Value(std::to_string(saves)));
    const std::string text = json::stringifyJson(document, 1);
    // What could not be read back is not written over what can.
    if (text.size() > maxFileBytes_)
        return failed(
            why, "the settings and the session are " + sizeLimitText(maxFileBytes_) + ", too large to be read back");

    const std::string temporary = temporaryPath();
    if (!writeFileDurably(temporary, text)) return failedRemoving(temporary, why);
    saves_ = saves;
    // Written whole, the temporary is the one copy of the newest settings and
    // session on the disk: a failure from here on keeps it, and the next save
    // writes over it.
    if (unreadableFileAtPath_ && !keepUnreadableFileAside(why)) return false;
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) return failed(why, systemReason(errno));
    unreadableFileAtPath_ = false;
    // The file holds the work set aside at start, and newer.
    if (newerAside_ && (std::remove(newerPath().c_str()) == 0 || errno == ENOENT)) newerAside_ = false;

    std::lock_guard<std::mutex> lock(mutex_);
    if (changeCount_ == savedChangeCount) dirty_ = false;
    return true;
}

}  // namespace lr8::model
