/*
 * Finds a drum lane's index by linear search: "SD" gives 1, "sd" gives -1.
 */
#include "model/drum_lanes.h"

namespace lr8::model {

int drumLaneIndex(const std::string& id) {
    for (int i = 0; i < kDrumLaneCount; ++i) {
        if (id == kDrumLaneIds[i]) return i;
    }
    return -1;
}

}  // namespace lr8::model
