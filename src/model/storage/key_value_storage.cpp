#include "model/storage/key_value_storage.h"

#include "json/object_builder.h"
#include "json/value.h"
#include "model/storage/durable_file.h"
#include "model/storage/write_turn.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace lr8::model {

namespace {

namespace fs = std::filesystem;

// Whether `copy`, a whole copy of the store's own, holds no work that `by`
// lacks: both counted saves and `by` counted as many or more, so it was
// written from the same work or later. Only such a copy may go.
bool supersedes(const StoredCopy& by, const StoredCopy& copy) {
    return by.whole() && copy.whole() && copy.saves != 0 && copy.saves <= by.saves;
}

}  // namespace

KeyValueStorage::KeyValueStorage(std::string path, std::uintmax_t maxFileBytes, std::vector<std::string> settingsKeys)
    : path_(std::move(path)), maxFileBytes_(maxFileBytes), settingsKeys_(std::move(settingsKeys)) {
    if (!path_.empty()) load();
    changesOnDisk_ = changeCount_;
}

std::uint64_t KeyValueStorage::changes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return changeCount_;
}

bool KeyValueStorage::sameWork(const StoredCopy& a, const StoredCopy& b) const {
    const auto work = [this](const StoredCopy& copy) {
        std::map<std::string, std::string> entries;
        for (const auto& [key, value] : copy.entries)
            if (std::find(settingsKeys_.begin(), settingsKeys_.end(), key) == settingsKeys_.end())
                entries.emplace(key, value);
        return entries;
    };
    return work(a) == work(b);
}

void KeyValueStorage::load() {
    std::lock_guard<std::mutex> lock(mutex_);
    StoredCopy file = readStoredCopy(path_, maxFileBytes_, true);
    if (takeNewerWork(file)) return;
    if (file.whole()) {
        entries_ = std::move(file.entries);
        saves_ = file.saves;
    } else if (file.present()) {
        noteUnreadable(file.reason);
    }
}

// Newer work that a save left beside the file (a temporary it could not move
// into place, or the copy set aside from one) is taken at start, one step per
// rule below: copies that cannot be read are moved out of the way, the
// newest whole copy is chosen, the bytes at the path are kept before that
// copy replaces them, and an older copy goes only where the chosen one
// supersedes it.
bool KeyValueStorage::takeNewerWork(const StoredCopy& file) {
    if (!somethingAt(temporaryPath()) && !somethingAt(newerPath())) return false;  // as nearly always
    StoredCopy temporary = readStoredCopy(temporaryPath(), maxFileBytes_, false);
    StoredCopy newer = readStoredCopy(newerPath(), maxFileBytes_, false);
    // A temporary that is no object is a save cut off as it wrote, no copy of
    // anything: the next save writes over it. The store writes the copy set
    // aside only from a whole temporary, so one that is no object is not its.
    using Found = StoredCopy::Found;
    if (temporary.found == Found::Unread) setUnreadCopyAside(temporary);
    if (newer.found == Found::Unread || newer.found == Found::NotOurs) setUnreadCopyAside(newer);
    // A copy that holds what the file holds (its count of saves apart) is no
    // newer work, whatever it counts: it goes, and nothing is said or set aside.
    for (StoredCopy* copy : {&temporary, &newer}) {
        if (file.whole() && copy->whole() && copy->entries == file.entries && std::remove(copy->name.c_str()) == 0)
            copy->found = Found::Nothing;
    }

    StoredCopy* taken = newestCopy(file, temporary, newer);
    if (taken == nullptr) {
        if (supersedes(file, newer)) std::remove(newerPath().c_str());
        return false;
    }
    // Newer settings alone are no newer work: nothing is said, and the file
    // goes without a copy set aside, holding no work the taken one lacks.
    const bool settingsAlone = file.whole() && sameWork(file, *taken);
    if (!settingsAlone) {
        temporaryTaken_ = TemporaryTaken{taken->name, {}, {}};
        keepFileBeforeItIsReplaced(file, *taken);
    }
    entries_ = std::move(taken->entries);
    saves_ = taken->saves;
    if (replaceFileAtPath(taken->name, nullptr)) {
        // What the save that wrote it could not do.
        if (taken != &newer && supersedes(*taken, newer)) std::remove(newerPath().c_str());
        return true;
    }
    // Still not: the entries are the copy's, and the next save tries to move
    // them into place.
    dirty_ = true;
    ++changeCount_;
    // Where it is set aside is said, settings alone or not.
    if (!temporaryTaken_) temporaryTaken_ = TemporaryTaken{taken->name, {}, {}};
    setTemporaryAside(*taken, newer);
    return true;
}

// A copy beside the file that could not be read may hold the newest work: it
// is never removed or written over, but moved out of the store's way under a
// name of its own, without reading it, and the owner is told where.
void KeyValueStorage::setUnreadCopyAside(StoredCopy& copy) {
    const std::optional<std::string> kept = moveUnderFreeName(copy.name, copy.name + ".unreadable", nullptr);
    copiesSetAside_.push_back(CopySetAside{copy.name, copy.reason, kept.value_or("")});
    if (kept) {
        copy.found = StoredCopy::Found::Nothing;
    } else if (copy.name == temporaryPath()) {
        temporaryToKeep_ = copy.name + ".unreadable";
    }
}

// The whole copy that holds the newest work, when it is newer than the file
// at the path; of two that count as many saves, the temporary.
StoredCopy* KeyValueStorage::newestCopy(const StoredCopy& file, StoredCopy& temporary, StoredCopy& newer) const {
    StoredCopy* newest = nullptr;
    for (StoredCopy* copy : {&temporary, &newer}) {
        if (!copy->whole() || !newerThan(*copy, file)) continue;
        if (newest == nullptr || copy->saves > newest->saves) newest = copy;
    }
    return newest;
}

// Newer is written by more saves. A file at the path that does not read
// counts none, as do files of an older version: between two of those the
// temporary is judged by time, as that version judged it.
bool KeyValueStorage::newerThan(const StoredCopy& copy, const StoredCopy& file) const {
    const std::uint64_t fileSaves = file.whole() ? file.saves : 0;
    if (copy.saves != 0 || fileSaves != 0) return copy.saves > fileSaves;
    if (copy.name != temporaryPath()) return false;
    if (!file.present()) return true;
    std::error_code copyError, fileError;
    const fs::file_time_type copyTime = fs::last_write_time(copy.name, copyError);
    const fs::file_time_type fileTime = fs::last_write_time(path_, fileError);
    return !copyError && !fileError && copyTime > fileTime;
}

// The bytes at the path are kept before the taken copy replaces them: a file
// that did not read as settings (a hand edit with a lost brace), and also one
// that did but holds older work (a backup put back by hand), since nothing
// else holds its bytes. The first move onto the path keeps them.
void KeyValueStorage::keepFileBeforeItIsReplaced(const StoredCopy& file, const StoredCopy& taken) {
    if (file.whole()) {
        // A copy set aside at an earlier start that holds the same is not set
        // aside again: such copies would pile up start after start.
        if (const std::optional<std::string> kept = copyHolding(path_ + ".older", file.entries, maxFileBytes_)) {
            loadTrouble_ = LoadTrouble{"it holds older work than " + taken.name, *kept, true};
            return;
        }
        fileAside_ = path_ + ".older";
        loadTrouble_ = LoadTrouble{"it holds older work than " + taken.name, firstFreeName(fileAside_), true};
    } else if (file.present()) {
        noteUnreadable(file.reason);
    }
}

// The move onto the path failed. The next save truncates and writes the
// temporary anew, so a temporary taken goes first to the one copy set aside,
// over an older copy there that it supersedes, never over one it does not;
// where that name is taken (a folder there), to the first free ".newer.1",
// ".newer.2", ... Where it cannot move at all, the next save moves it before
// it writes, or writes nothing. The copy goes once a save writes the file at
// the path.
void KeyValueStorage::setTemporaryAside(const StoredCopy& taken, const StoredCopy& newer) {
    if (taken.name == newerPath()) {
        temporaryTaken_->keptAs = taken.name;
        takenAside_ = taken.name;
        return;
    }
    if (supersedes(taken, newer)) std::remove(newerPath().c_str());
    std::string reason;
    std::optional<std::string> kept;
    if (keepExactlyAs(taken.name, newerPath(), &reason)) {
        std::remove(taken.name.c_str());
        kept = newerPath();
    } else {
        kept = moveUnderFreeName(taken.name, newerPath(), &reason);
    }
    if (!kept) {
        temporaryTaken_->trouble = std::move(reason);
        temporaryToKeep_ = newerPath();
        return;
    }
    temporaryTaken_->keptAs = *kept;
    takenAside_ = *kept;
}

void KeyValueStorage::noteUnreadable(std::string reason) {
    fileAside_ = path_ + ".unreadable";
    std::error_code error;
    const std::string keptAs = fs::is_directory(path_, error) ? std::string() : firstFreeName(fileAside_);
    loadTrouble_ = LoadTrouble{std::move(reason), keptAs};
}

std::optional<std::string> KeyValueStorage::get(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [k, v] : entries_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

bool KeyValueStorage::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end()) {
        if (it->second == value) return false;
        it->second = value;
    } else {
        entries_.emplace_back(key, value);
    }
    ++changeCount_;
    dirty_ = true;
    return true;
}

// Bytes at the path that the store did not load go first to a name of their
// own, without a moment where the path is empty; a folder there holds
// nothing to keep, and the move onto it fails and says why. Where the move
// then fails the bytes are still at the path, and the name kept is given up
// again, so saves that keep failing leave no pile of copies.
bool KeyValueStorage::replaceFileAtPath(const std::string& from, std::string* why) {
    std::optional<std::string> kept;
    std::error_code error;
    if (!fileAside_.empty() && !fs::is_directory(path_, error)) {
        std::string reason;
        kept = keepUnderFreeName(path_, fileAside_, &reason);
        if (!kept && somethingAt(path_)) return failed(why, "the file there could not be kept aside: " + reason);
    }
    if (std::rename(from.c_str(), path_.c_str()) != 0) {
        const int renameError = errno;
        if (kept) std::remove(kept->c_str());
        return failed(why, systemReason(renameError));
    }
    fileAside_.clear();
    return true;
}

bool KeyValueStorage::save(std::string* why) {
    std::vector<std::pair<std::string, std::string>> snapshot;
    std::uint64_t savedChangeCount = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.empty() || !dirty_) {
            if (!path_.empty()) changesOnDisk_ = changeCount_;
            return true;
        }
        snapshot = entries_;
        savedChangeCount = changeCount_;
    }

    // Counted on from what the temporary or the file holds, whether or not
    // this save gets as far as either.
    const std::uint64_t saves = saves_ + 1;
    json::Value document = json::Value::object();
    json::ObjectBuilder members(document);
    for (auto& [key, value] : snapshot) members.set(key, json::Value(std::move(value)));
    members.set(kStoredSavesKey, json::Value(std::to_string(saves)));
    const std::string text = json::stringifyJson(document, 1);
    // What could not be read back is not written over what can.
    if (text.size() > maxFileBytes_)
        return failed(
            why, "the settings and the session are " + sizeLimitText(maxFileBytes_) + ", too large to be read back");

    // No other write of the file (a project saved over it, say) meets this
    // one in the temporary: the turn is held to the last move.
    const std::optional<WriteTurn> turn = WriteTurn::take(path_, kLongestTurnWait, why);
    if (!turn) return false;
    const std::string temporary = temporaryPath();
    // A temporary found at start that holds work no other copy holds (it
    // could not be read, or it was taken and could not be set aside) is never
    // written over: it goes aside first, or nothing is written.
    if (!temporaryToKeep_.empty()) {
        std::string reason;
        const std::optional<std::string> kept = moveUnderFreeName(temporary, temporaryToKeep_, &reason);
        if (!kept && somethingAt(temporary))
            return failed(why,
                          "the temporary there holds work kept nowhere else and could not be moved aside: " + reason);
        if (kept && temporaryTaken_ && temporaryTaken_->from == temporary) takenAside_ = *kept;
        temporaryToKeep_.clear();
    }
    if (!writeFileDurably(temporary, text)) return failedRemoving(temporary, why);
    saves_ = saves;
    changesOnDisk_.store(savedChangeCount, std::memory_order_release);
    // Written whole, the temporary is the one copy of the newest settings and
    // session on the disk: a failure from here on keeps it, and the next save
    // writes over it.
    if (!replaceFileAtPath(temporary, why)) return false;
    // The file holds the work set aside at start, and newer.
    if (!takenAside_.empty() && (std::remove(takenAside_.c_str()) == 0 || errno == ENOENT)) takenAside_.clear();

    std::lock_guard<std::mutex> lock(mutex_);
    if (changeCount_ == savedChangeCount) dirty_ = false;
    return true;
}

}  // namespace lr8::model
