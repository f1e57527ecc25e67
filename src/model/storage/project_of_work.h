#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lr8::model {

// A save the musician chose, which may not have ended when a copy of the
// work was written: the file it writes and a digest of the bytes it writes.
// The next start looks at that file: where it holds those bytes, the save
// ended (or its temporary was put in place) and the work belongs to it.
struct SaveUnderWay {
    std::string file;          // its full path
    std::uint64_t digest = 0;  // bytesDigest of what it writes
    bool saved = false;        // the work equals what it writes, as the page last judged it

    bool operator==(const SaveUnderWay&) const = default;
};

// The project file a copy of the work belongs to, carried in the same write
// as the work by every copy of it (the storage file's session, the recovery
// copy, and so their temporaries): the next start takes the work and its
// name from one copy, so that a Save never writes work over a project it
// does not belong to.
struct ProjectOfWork {
    std::string file;    // its full path; empty: untitled
    bool saved = false;  // the work equals what that file holds, as the page last judged it
    // The musician's last choice where it is a save not yet said: the work
    // belongs to its file once that file holds what the save writes.
    std::optional<SaveUnderWay> saving = std::nullopt;

    bool operator==(const ProjectOfWork&) const = default;
};

// The storage file's key for the project of the session it holds.
inline constexpr const char* kSessionProjectKey = "v3-bench:lyrane8.sessionProject";

// Written as a compact, flat JSON object: {"file":"/songs/a.lyrane",
// "saved":true}, and with a save under way also "savingFile", "savingDigest"
// (16 hexadecimal digits) and "savingSaved".
std::string projectOfWorkText(const ProjectOfWork& project);
// Read back: nothing unless the text is such an object with a string "file"
// and a true/false "saved", and, where "savingFile" is there, the other two.
std::optional<ProjectOfWork> projectOfWorkFrom(const std::string& text);

// The digest of a file's bytes, as a save under way names what it writes.
std::uint64_t bytesDigest(const std::string& bytes);
// A digest as it is written beside the work: 16 lowercase hexadecimal digits.
std::string digestText(std::uint64_t digest);
// Read back: nothing unless the text is such digits.
std::optional<std::uint64_t> digestFrom(const std::string& text);

}  // namespace lr8::model
