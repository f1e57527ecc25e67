#pragma once

#include <optional>
#include <string>

namespace lr8::model {

// The project file a copy of the work belongs to, carried in the same write
// as the work by every copy of it (the storage file's session, the recovery
// copy, and so their temporaries): the next start takes the work and its
// name from one copy, so that a Save never writes work over a project it
// does not belong to.
struct ProjectOfWork {
    std::string file;    // its full path; empty: untitled
    bool saved = false;  // the work equals what that file holds, as the page last judged it

    bool operator==(const ProjectOfWork&) const = default;
};

// The storage file's key for the project of the session it holds.
inline constexpr const char* kSessionProjectKey = "v3-bench:lyrane8.sessionProject";

// Written as a compact JSON object: {"file":"/songs/a.lyrane","saved":true}.
std::string projectOfWorkText(const ProjectOfWork& project);
// Read back: nothing unless the text is such an object with a string "file"
// and a true/false "saved".
std::optional<ProjectOfWork> projectOfWorkFrom(const std::string& text);

}  // namespace lr8::model
