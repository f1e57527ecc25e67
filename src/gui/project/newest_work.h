#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// Which copy of the work the next start takes. The storage file's session
// and the recovery copy are written side by side, so either may hold the
// newer work when a run ends (a slow disk, a signal, a kill); each carries
// the work count of the capture it was written from (model/storage/
// work_count.h), and the larger count is the newer work. A copy of an older
// version counts 0, older than any that counts; where neither counts, the
// recovery copy is taken, as it always was.

// What one copy on the disk is known to hold before it is loaded.
struct CopyOnDisk {
    bool present = false;     // read whole within its bound
    std::uint64_t count = 0;  // 0: none written in it
    juce::Time written;       // the file's time: judges only copies that both count none
};

// Of the recovery copy and the temporary its write left (a write cut off by
// a kill, or one the disk did not finish), whether the temporary holds the
// newer work.
bool temporaryIsNewer(const CopyOnDisk& temporary, const CopyOnDisk& copy);

// Whether the recovery copy counted `recovery` holds work at least as new
// as the storage file's session counted `session` (0: none counted).
bool recoveryIsNewest(std::uint64_t recovery, std::uint64_t session);

}  // namespace lr8::gui
