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
    // Loads the file when it holds a JSON object (its string members, in file
    // order); anything else, a file that cannot be opened or read included,
    // gives an empty store. An empty path never writes.
    explicit KeyValueStorage(std::string path);
    ~KeyValueStorage() = default;  // does not save: the owner saves first

    KeyValueStorage(const KeyValueStorage&) = delete;
    KeyValueStorage& operator=(const KeyValueStorage&) = delete;

    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, const std::string& value);

    // Writes the store when it has unsaved changes. True when there was
    // nothing to write or the write succeeded.
    bool save();

private:
    void load();
    bool keepUnreadableFileAside() const;

    const std::string path_;
    std::vector<std::pair<std::string, std::string>> entries_;
    mutable std::mutex mutex_;
    bool dirty_ = false;
    std::uint64_t changeCount_ = 0;
    // A file was at the path but did not load as an object. Its bytes are
    // kept next to it before the first save replaces it. Touched only by the
    // constructor and save, never concurrently.
    bool unreadableFileAtPath_ = false;
};

}  // namespace lr8::model
