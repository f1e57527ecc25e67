#pragma once

#include "model/storage/stored_copy.h"
#include "model/storage/temporary_path.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lr8::model {

// String keys to string values, kept in insertion order and saved as one JSON
// object (indent 1) through "<path>.tmp", so the file on disk is always a
// complete old or new version. Thread-safe; saves must not overlap. A save
// holds the path's turn (write_turn.h) while it writes and moves, so no other
// write of the file meets it; the constructor moves copies found beside the
// file before any writer of the program can write it.
class KeyValueStorage {
public:
    // The largest file the store reads and writes. It holds the session,
    // written as a JSON string, where every quotation mark takes two bytes:
    // the session of the largest project the program keeps (128 MB) takes
    // some 155 MB so, which leaves room for the settings and a smaller
    // session set aside. The program can make a larger session (all 192
    // patterns with every list at its limit come to some 575 MB as a
    // string): its save is then refused, and the page and standard error say
    // so. A larger file is not read at all.
    static constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

    // What kept a file at the path from loading: why, in words, and where its
    // bytes go before anything replaces them (empty when nothing of it is
    // kept: a folder at the path). A file that read whole is also set aside
    // when newer work left beside it is taken in its place: it may be a
    // backup put back by hand.
    struct LoadTrouble {
        std::string reason;
        std::string keptAs;
        bool older = false;  // it read whole: set aside as older, not as unreadable
    };

    // A temporary file that a save wrote whole but could not move onto the
    // path (the file read-only, immutable or mounted over), found newer than
    // the file at the next start: it holds the newest work. It is moved onto
    // the path and read; where the move still fails, its entries are read
    // from it and it is kept as "<path>.newer" (keptAs), over an older copy
    // there, or as the first free "<path>.newer.1", ... where that name is
    // taken, before any save writes the temporary again. That one copy set
    // aside is taken the same way at the following start when it is the
    // newest, and goes once a save writes the file at the path. Newer means
    // written by more saves: each save counts itself inside the file, so
    // that the file system's times, as coarse as two seconds on some, do
    // not decide; files of older versions, which count none, are older
    // than any that does, and among themselves judged by time.
    struct TemporaryTaken {
        std::string from;     // the temporary, or the copy set aside
        std::string keptAs;   // empty: moved onto the path
        std::string trouble;  // why it could not be set aside, when it could not
    };

    // The temporary or the copy set aside, found at start but not read whole
    // (its size, an I/O error, or not the store's object where only the store
    // writes): it may hold the newest work, so it is never removed or written
    // over but moved out of the store's way to "<from>.unreadable" (keptAs),
    // or the first free ".1", ".2", ...; keptAs is empty where that failed.
    struct CopySetAside {
        std::string from;
        std::string reason;
        std::string keptAs;
    };

    // Loads the file when it holds a JSON object (its string members, in file
    // order); anything else, a file that cannot be opened or read or is
    // larger than maxFileBytes included, gives an empty store. An empty path
    // never writes. The bound is kMaxFileBytes but in tests of its edges.
    // `settingsKeys` hold no work (settings such as the recent list, or what
    // a copy says of its work): a copy left beside the file that differs
    // from it only in them (and in its count of saves) is no newer work,
    // taken without a word, and the file it replaces is not set aside.
    explicit KeyValueStorage(std::string path, std::uintmax_t maxFileBytes = kMaxFileBytes,
                             std::vector<std::string> settingsKeys = {});
    ~KeyValueStorage() = default;  // does not save: the owner saves first

    KeyValueStorage(const KeyValueStorage&) = delete;
    KeyValueStorage& operator=(const KeyValueStorage&) = delete;

    std::optional<std::string> get(const std::string& key) const;
    // True when it changed the store: the key was missing or held another value.
    bool set(const std::string& key, const std::string& value);

    // Writes the store when it has unsaved changes. True when there was
    // nothing to write or the write succeeded; when it failed, `why` (when
    // given) receives the reason: the system's, or that another write of the
    // file held it past kLongestTurnWait. Not on the message thread, which
    // never waits for the disk.
    bool save(std::string* why = nullptr);

    // Any thread: how many changes the store has had, and how many of them a
    // whole copy on the disk holds: the file, or the temporary a save wrote
    // whole and has not (yet) moved into place, which the next start takes
    // as the newer copy. A quit judges by it whether the work is kept.
    std::uint64_t changes() const;
    std::uint64_t changesOnDisk() const { return changesOnDisk_.load(std::memory_order_acquire); }

    // Set by the constructor when a file at the path did not load; the
    // store itself says nothing, its owner tells the user. Any thread.
    const std::optional<LoadTrouble>& loadTrouble() const { return loadTrouble_; }
    // Set by the constructor when it took a newer temporary file. Any thread.
    const std::optional<TemporaryTaken>& temporaryTaken() const { return temporaryTaken_; }
    // Set by the constructor for each copy beside the file it could not read.
    // Any thread.
    const std::vector<CopySetAside>& copiesSetAside() const { return copiesSetAside_; }

private:
    void load();
    // The steps of taking newer work left beside the file at start; true
    // when the entries were taken from a copy.
    bool takeNewerWork(const StoredCopy& file);
    void setUnreadCopyAside(StoredCopy& copy);
    StoredCopy* newestCopy(const StoredCopy& file, StoredCopy& temporary, StoredCopy& newer) const;
    bool newerThan(const StoredCopy& copy, const StoredCopy& file) const;
    void keepFileBeforeItIsReplaced(const StoredCopy& file, const StoredCopy& taken);
    void setTemporaryAside(const StoredCopy& taken, const StoredCopy& newer);

    void noteUnreadable(std::string reason);
    // Moves `from` onto the path, the bytes there kept first when the store
    // did not load them; false with the system's reason.
    bool replaceFileAtPath(const std::string& from, std::string* why);
    std::string temporaryPath() const { return temporaryPathOf(path_); }
    std::string newerPath() const { return path_ + ".newer"; }

    const std::string path_;
    const std::uintmax_t maxFileBytes_;
    const std::vector<std::string> settingsKeys_;
    // Whether two whole copies hold the same work: the same entries, the
    // settings keys apart.
    bool sameWork(const StoredCopy& a, const StoredCopy& b) const;
    std::vector<std::pair<std::string, std::string>> entries_;
    mutable std::mutex mutex_;
    bool dirty_ = false;
    std::uint64_t changeCount_ = 0;
    std::atomic<std::uint64_t> changesOnDisk_{0};
    // Where the bytes at the path go before the first move onto it: empty
    // when the store loaded them, else "<path>.unreadable" (they did not
    // load) or "<path>.older" (newer work was taken in their place), or the
    // first free ".1", ".2", ... Touched only by the constructor and save,
    // never concurrently; so are the three below.
    std::string fileAside_;
    // Saves counted in the copy last read or written.
    std::uint64_t saves_ = 0;
    // Where the copy taken at start is kept ("<path>.newer", or the first
    // free ".newer.1", ...), which goes once a save writes the file at the
    // path; empty when none is.
    std::string takenAside_;
    // A temporary that holds work kept nowhere else (unread, or taken and not
    // set aside): a save first moves it to this name, or the first free
    // ".1", ... after it, and refuses to write over it. Empty when none.
    std::string temporaryToKeep_;
    std::optional<LoadTrouble> loadTrouble_;        // written by the constructor only
    std::optional<TemporaryTaken> temporaryTaken_;  // written by the constructor only
    std::vector<CopySetAside> copiesSetAside_;      // written by the constructor only
};

}  // namespace lr8::model
