#pragma once

#include <cstdint>
#include <string>

namespace lr8::gui {

// A project save as the note of begun writes holds it: the file it writes,
// the digest of the bytes it writes (model::bytesDigest) and the work count
// of the capture they were made from. The digest binds the line to the file:
// only a file that holds exactly those bytes is that save's, whatever else
// the note says.
struct NotedSave {
    std::string file;
    std::uint64_t digest = 0;
    std::uint64_t count = 0;

    bool operator==(const NotedSave&) const = default;
};

}  // namespace lr8::gui
