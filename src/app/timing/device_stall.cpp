/*
 * Derives the stall threshold from a device's block size and rate.
 */
#include "app/timing/device_stall.h"

#include <algorithm>
#include <cmath>

namespace lr8::app {

double DeviceStallRule::limitMs(int blockFrames, double sampleRate) {
    const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : kAssumedSampleRate;
    const int block = blockFrames > 0 ? blockFrames : kAssumedBlock;
    // 480 frames at 48000 Hz give 30 ms, so 50 stands; 4800 frames give 300 ms.
    return std::max(kStallFloorMs, kStallBlocks * block / rate * 1000.0);
}

}  // namespace lr8::app
