#include "gui/project/newest_work.h"

namespace lr8::gui {

bool temporaryIsNewer(const CopyOnDisk& temporary, const CopyOnDisk& copy) {
    if (!temporary.present) return false;
    if (!copy.present) return true;
    if (temporary.count != 0 || copy.count != 0) return temporary.count > copy.count;
    return temporary.written > copy.written;
}

bool recoveryIsNewest(std::uint64_t recovery, std::uint64_t session) { return recovery >= session; }

}  // namespace lr8::gui
