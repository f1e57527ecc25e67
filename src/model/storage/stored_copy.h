#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lr8::model {

// How many saves wrote a copy of the store, kept in it under a key of its
// own: of two whole copies the one with more holds the newer work, however
// coarse the file system's times. A program of an older version, which did
// not count, reads it as one more setting and writes it back unchanged.
inline constexpr const char* kStoredSavesKey = "v3-bench:storageSaves";

// "larger than 256 MB", or in bytes where the bound is no whole number of
// megabytes.
std::string sizeLimitText(std::uintmax_t limit);

// What one name beside the store holds: the file at the path, the temporary
// a save writes, or the copy of newer work set aside.
struct StoredCopy {
    enum class Found {
        Nothing,   // no such name
        NotAFile,  // a folder, a FIFO, a device: never opened, as a FIFO would wait for ever
        Unread,    // a file whose bytes could not be read whole: its size, an I/O error, its rights
        NotOurs,   // a file read whole that holds no settings object
        Whole      // the store's object
    };
    std::string name;
    Found found = Found::Nothing;
    std::string reason;                                        // why it is not whole, in words
    std::vector<std::pair<std::string, std::string>> entries;  // its string members, in file order
    std::uint64_t saves = 0;                                   // 0: a copy of an older version, which counts none

    bool whole() const { return found == Found::Whole; }
    bool present() const { return found != Found::Nothing; }
};

// Reads the copy at `name` when it is a file within `limit` bytes; a link is
// followed only when asked. The size is looked at before a byte is read.
StoredCopy readStoredCopy(std::string name, std::uintmax_t limit, bool followLinks);

// Whether anything is at `name`, a link not followed.
bool somethingAt(const std::string& name);

// The system's words for an errno value.
std::string systemReason(int error);

// Gives `reason` to `why` (when asked for) and returns false: the tail of
// every failure the store's helpers report.
bool failed(std::string* why, std::string reason);

// The same with the reason errno gives, after removing `temporary`: a
// temporary written only in part is no copy of anything, and goes, so that
// a full disk is not left fuller.
bool failedRemoving(const std::string& temporary, std::string* why);

// The bytes at `from` kept as exactly `name`, never over anything there. A
// hard link keeps them without reading them; where there are none, they are
// copied. False with the reason.
bool keepExactlyAs(const std::string& from, const std::string& name, std::string* why);

// The same under `base`, else "<base>.1", ".2", ... the first name that is
// free: its name, or nothing with the reason.
std::optional<std::string> keepUnderFreeName(const std::string& from, const std::string& base, std::string* why);

// The first of `base`, "<base>.1", ... that is free.
std::string firstFreeName(const std::string& base);

// Of `base`, "<base>.1", ... up to the first free name, the first that reads
// whole within `limit` holding these entries (its count of saves apart).
std::optional<std::string> copyHolding(const std::string& base,
                                       const std::vector<std::pair<std::string, std::string>>& entries,
                                       std::uintmax_t limit);

// `from` moved (never read, never copied) to the first free name of `base`:
// that name, or nothing with the system's reason.
std::optional<std::string> moveUnderFreeName(const std::string& from, const std::string& base, std::string* why);
// The same where the name must keep its extension, for a file to open:
// "<stem><extension>", else "<stem>-2<extension>", "-3", ...
std::optional<std::string> moveUnderFreeName(const std::string& from, const std::string& stem,
                                             const std::string& extension, std::string* why);

}  // namespace lr8::model
