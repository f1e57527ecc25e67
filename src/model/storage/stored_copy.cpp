/*
 * Reads JSON copies of the store and keeps, finds or moves files under numbered names.
 * readStoredCopy checks the kind of file, then its size, its bytes and its JSON, and the first
 * step that fails puts its reason in the copy. The keeping and moving functions try a name and let
 * the link, copy or rename itself refuse a taken one, then go on to the next number. Failures come
 * back as words through `why`, built from errno before another call can change it.
 */
#include "model/storage/stored_copy.h"

#include "json/value.h"
#include "model/storage/work_count.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lr8::model {

namespace {

namespace fs = std::filesystem;

// The whole file at the path, unless it grows past `limit` while it is read;
// false with the reason otherwise.
bool readWithin(const std::string& path, std::uintmax_t limit, std::string& text, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        // A signal came before any byte was read: nothing is lost by asking again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = systemReason(errno);
        if (n <= 0) break;
        text.append(piece, static_cast<std::size_t>(n));
        // Compared after the append, so `text` may pass the limit by one piece at most; a file of
        // exactly `limit` bytes is accepted.
        if (text.size() > limit) {  // it grew since its size was looked at
            reason = "it is " + sizeLimitText(limit);
            break;
        }
    }
    ::close(fd);
    // An empty reason is the mark of success, so the caller must pass `reason` in empty. The end
    // of the file (n == 0) leaves it so.
    return reason.empty();
}

// The string members of a JSON object, in file order, and its count of saves;
// false when the text is no object. Any other value is checked but never
// built, whatever its size.
bool readEntries(const std::string& text, StoredCopy& copy) {
    static const json::TextParts others = {.deferred = {{"*"}}};
    json::Value document;
    if (!json::parseJson(text, document, nullptr, others) || document.kind != json::Value::Object) return false;
    for (json::Member& member : document.members) {
        if (member.value.kind != json::Value::String) continue;
        // The count stays out of `entries`, so two copies that differ only in their saves compare
        // equal in copyHolding.
        if (member.key == kStoredSavesKey) {
            // Text that is no plain count gives 0, the same as a copy without one.
            copy.saves = countFrom(member.value.text).value_or(0);
        } else {
            copy.entries.emplace_back(std::move(member.key), std::move(member.value.text));
        }
    }
    return true;
}

StoredCopy notWhole(StoredCopy copy, StoredCopy::Found found, std::string reason) {
    copy.found = found;
    copy.reason = std::move(reason);
    return copy;
}

// For the base "a.json": 0 gives "a.json", 1 gives "a.json.1".
std::string nameAt(const std::string& base, int n) { return n == 0 ? base : base + '.' + std::to_string(n); }

// NameTaken is kept apart from No because it alone sends keepUnderFreeName on to another number;
// any other failure would repeat for every name and the loop would not end.
enum class Kept { Yes, NameTaken, No };

// One try of keeping `from` as `name`: a hard link where there are hard
// links, else a copy, never over an existing file.
Kept keepAs(const std::string& from, const std::string& name, std::string* why) {
    // Both names then share one file: a write in place through either shows in both, while a
    // rename over one leaves the other as it was.
    if (::link(from.c_str(), name.c_str()) == 0) return Kept::Yes;
    if (errno == EEXIST) {
        failed(why, systemReason(errno));
        return Kept::NameTaken;
    }
    // Any other refusal of the link, such as a name on another file system, leads to the copy, and
    // a failed copy's reason is the one reported.
    std::error_code error;
    if (fs::copy_file(from, name, fs::copy_options::none, error)) return Kept::Yes;
    failed(why, error.message());
    return error == std::errc::file_exists ? Kept::NameTaken : Kept::No;
}

}  // namespace

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

bool failed(std::string* why, std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
}

bool failedRemoving(const std::string& temporary, std::string* why) {
    // Saved first, as the removal may change errno. Call this straight after the call that failed.
    const int error = errno;
    std::remove(temporary.c_str());
    return failed(why, systemReason(error));
}

std::string sizeLimitText(std::uintmax_t limit) {
    constexpr std::uintmax_t kMegabyte = 1024u * 1024u;
    // 268435456 divides evenly and gives "larger than 256 MB"; 1500000 does not and gives "larger
    // than 1500000 bytes".
    if (limit % kMegabyte == 0) return "larger than " + std::to_string(limit / kMegabyte) + " MB";
    return "larger than " + std::to_string(limit) + " bytes";
}

StoredCopy readStoredCopy(std::string name, std::uintmax_t limit, bool followLinks) {
    using Found = StoredCopy::Found;
    StoredCopy copy;
    copy.name = std::move(name);
    std::error_code error;
    // With links not followed, a link has a type of its own and ends below as NotAFile, even when
    // it points at a regular file.
    const fs::file_status status = followLinks ? fs::status(copy.name, error) : fs::symlink_status(copy.name, error);
    // Tested before `error`, which a missing path can set as well; `found` stays Nothing and the
    // reason empty.
    if (status.type() == fs::file_type::not_found) return copy;
    if (error) return notWhole(std::move(copy), Found::NotAFile, error.message());
    if (fs::is_directory(status)) return notWhole(std::move(copy), Found::NotAFile, "it is a folder");
    if (!fs::is_regular_file(status)) return notWhole(std::move(copy), Found::NotAFile, "it is not a file");
    // A size that cannot be read is no failure here: the reserve is skipped and readWithin still
    // holds the limit.
    const std::uintmax_t size = fs::file_size(copy.name, error);
    if (!error && size > limit) return notWhole(std::move(copy), Found::Unread, "it is " + sizeLimitText(limit));

    std::string text, reason;
    if (!error) text.reserve(size);
    if (!readWithin(copy.name, limit, text, reason)) return notWhole(std::move(copy), Found::Unread, reason);
    if (!readEntries(text, copy)) {
        copy.entries.clear();
        return notWhole(std::move(copy), Found::NotOurs, "it does not hold settings in Lyrane 8's format");
    }
    copy.found = Found::Whole;
    return copy;
}

bool somethingAt(const std::string& name) {
    std::error_code error;
    // A link whose target is gone still counts as something. A status that cannot be read counts
    // as nothing, which also ends the loops that count up through names.
    return fs::exists(fs::symlink_status(name, error));
}

bool keepExactlyAs(const std::string& from, const std::string& name, std::string* why) {
    return keepAs(from, name, why) == Kept::Yes;
}

// `why` may hold the refusal of an earlier, taken name even when a name is returned, so it means
// something only with an empty result.
std::optional<std::string> keepUnderFreeName(const std::string& from, const std::string& base, std::string* why) {
    for (int n = 0;; ++n) {
        const std::string name = nameAt(base, n);
        switch (keepAs(from, name, why)) {
            case Kept::Yes: return name;
            case Kept::NameTaken: continue;
            case Kept::No: return std::nullopt;
        }
    }
}

// The name is looked up, not reserved: another writer may take it before the caller does.
std::string firstFreeName(const std::string& base) {
    for (int n = 0;; ++n) {
        if (!somethingAt(nameAt(base, n))) return nameAt(base, n);
    }
}

std::optional<std::string> copyHolding(const std::string& base,
                                       const std::vector<std::pair<std::string, std::string>>& entries,
                                       std::uintmax_t limit) {
    // The search ends at the first gap: with "a" and "a.2" there but no "a.1", "a.2" is not read.
    for (int n = 0; somethingAt(nameAt(base, n)); ++n) {
        const StoredCopy copy = readStoredCopy(nameAt(base, n), limit, false);
        // Entries are compared in order, so the same pairs in another order are no match.
        if (copy.whole() && copy.entries == entries) return copy.name;
    }
    return std::nullopt;
}

namespace {

// `from` moved to the first free name `nameAt` gives for 0, 1, ...
template <typename NameAt>
std::optional<std::string> moveToFirstFree(const std::string& from, const NameAt& nameAt, std::string* why) {
    for (int n = 0;; ++n) {
        const std::string name = nameAt(n);
        // The flag makes the check and the move one step, so no file can appear at `name` in
        // between and be replaced.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
        if (errno == EEXIST) continue;
        // A file system that cannot refuse to replace: a hard link never does.
        if (errno == EINVAL && ::link(from.c_str(), name.c_str()) == 0) {
            // Until this removal the file has both names, so a stop in between loses nothing.
            std::remove(from.c_str());
            return name;
        }
        // Here EEXIST comes from the link, which set errno anew. Any other error, from either
        // call, ends the search.
        if (errno == EEXIST) continue;
        failed(why, systemReason(errno));
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> moveUnderFreeName(const std::string& from, const std::string& base, std::string* why) {
    return moveToFirstFree(
        from, [&base](int n) { return nameAt(base, n); }, why);
}

std::optional<std::string> moveUnderFreeName(const std::string& from, const std::string& stem,
                                             const std::string& extension, std::string* why) {
    // Numbering starts at 2: "take" and ".mid" give "take.mid" for n = 0, then "take-2.mid" for n
    // = 1.
    return moveToFirstFree(
        from, [&](int n) { return stem + (n == 0 ? std::string() : "-" + std::to_string(n + 1)) + extension; }, why);
}

}  // namespace lr8::model
