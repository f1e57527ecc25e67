#pragma once

namespace lr8::app {

// When the audio device stalled: the time from the end of one callback to the
// start of the next (or, while none has come, to now), or from a callback's
// start to its end (or, while it is held, to now), is longer than
// kStallBlocks of its blocks, so that a device's buffer of two or three
// blocks ran dry, and longer than kStallFloorMs, so that a device which calls
// back in bursts (several blocks back to back, then a rest) and a loaded
// machine's usual lateness are not called stalls. A callback held that long
// is an overrun as well; a shorter one that ran long only an overrun.
struct DeviceStallRule {
    static constexpr double kStallBlocks = 3.0;
    static constexpr double kStallFloorMs = 50.0;
    // What the rule assumes where the device gives no rate or no block size.
    static constexpr double kAssumedSampleRate = 48000.0;
    static constexpr int kAssumedBlock = 480;

    // The longest gap that is no stall, in milliseconds.
    static double limitMs(int blockFrames, double sampleRate);
    static bool isStall(double gapMs, int blockFrames, double sampleRate) {
        return gapMs > limitMs(blockFrames, sampleRate);
    }
};

}  // namespace lr8::app
