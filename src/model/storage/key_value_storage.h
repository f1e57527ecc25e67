#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lr8::model {

// String keys to string values, kept in insertion order and saved as one JSON
// object (indent 1) through "<path>.tmp", so the file on disk is always a
// complete old or new version. Thread-safe; saves must not overlap.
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
    // bytes go before the first save writes over them (empty when nothing of
    // it is kept: a folder at the path).
    struct LoadTrouble {
        std::string reason;
        std::string keptAs;
    };

    // A temporary file that a save wrote whole but could not move onto the
    // path (the file read-only, immutable or mounted over), found newer than
    // the file at the next start: it holds the newest work. It is moved onto
    // the path and read; where the move still fails, its entries are read
    // from it and it is kept as "<path>.newer" (keptAs), over any older copy
    // there, before any save writes the temporary again. That one copy set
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

    // Loads the file when it holds a JSON object (its string members, in file
    // order); anything else, a file that cannot be opened or read or is
    // larger than maxFileBytes included, gives an empty store. An empty path
    // never writes. The bound is kMaxFileBytes but in tests of its edges.
    explicit KeyValueStorage(std::string path, std::uintmax_t maxFileBytes = kMaxFileBytes);
    ~KeyValueStorage() = default;  // does not save: the owner saves first

    KeyValueStorage(const KeyValueStorage&) = delete;
    KeyValueStorage& operator=(const KeyValueStorage&) = delete;

    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, const std::string& value);

    // Writes the store when it has unsaved changes. True when there was
    // nothing to write or the write succeeded; when it failed, `why` (when
    // given) receives the system's reason.
    bool save(std::string* why = nullptr);

    // Set by the constructor when a file at the path did not load; the
    // store itself says nothing, its owner tells the user. Any thread.
    const std::optional<LoadTrouble>& loadTrouble() const { return loadTrouble_; }
    // Set by the constructor when it took a newer temporary file. Any thread.
    const std::optional<TemporaryTaken>& temporaryTaken() const { return temporaryTaken_; }

private:
    void load();
    // True when the entries were taken from a newer temporary file or copy
    // set aside.
    bool takeNewerWork();
    // Whether a copy, written by `copySaves` saves, holds newer work than the
    // file at the path, written by `pathSaves`.
    bool newerThanThePath(const std::string& copy, std::uint64_t copySaves, std::uint64_t pathSaves) const;
    std::string newerPath() const { return path_ + ".newer"; }
    void noteUnreadable(std::string reason);
    std::string temporaryPath() const { return path_ + ".tmp"; }
    // Where the unreadable file's bytes go: "<path>.unreadable", then
    // ".unreadable.1", ".2", ... the first name that is free.
    std::string asideName(int copy) const;
    bool keepUnreadableFileAside(std::string* why) const;

    const std::string path_;
    const std::uintmax_t maxFileBytes_;
    std::vector<std::pair<std::string, std::string>> entries_;
    mutable std::mutex mutex_;
    bool dirty_ = false;
    std::uint64_t changeCount_ = 0;
    // A file was at the path but did not load as an object. Its bytes are
    // kept next to it before the first save replaces it. Touched only by the
    // constructor and save, never concurrently.
    bool unreadableFileAtPath_ = false;
    // Saves counted in the file or temporary last read or written, and
    // whether a copy set aside waits to go. As above, the constructor's and
    // save's only.
    std::uint64_t saves_ = 0;
    bool newerAside_ = false;
    std::optional<LoadTrouble> loadTrouble_;        // written by the constructor only
    std::optional<TemporaryTaken> temporaryTaken_;  // written by the constructor only
};

}  // namespace lr8::model
