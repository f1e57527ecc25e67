#pragma once

#include <fstream>
#include <string>

namespace lr8::test {

// The most memory a step takes at once, in MB, above what the process held
// as the step began. A test program runs its cases one after another in one
// process, so the process's high-water mark may stand where an earlier case
// left it, far above what this step needs; a PeakMemory lowers the mark to
// what the process holds now (Linux's /proc/self/clear_refs, "5") and reads it
// again once the step is done. Where the mark cannot be lowered (a kernel or a
// /proc that refuses it), it counts from the mark as it stood, which shows only
// what went past the process's peak so far: weaker, never a false alarm.
class PeakMemory {
public:
    PeakMemory() : lowered(lowerMark()), startKb(statusKb(lowered ? "VmRSS:" : "VmHWM:")) {}

    long grownMb() const { return (statusKb("VmHWM:") - startKb) / 1024; }
    // Whether the mark was lowered, so that grownMb() shows the step's own peak.
    bool showsTheStepAlone() const { return lowered; }

private:
    static bool lowerMark() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush;
        return static_cast<bool>(clear);
    }
    // A line "<key> <n> kB" of /proc/self/status; 0 where there is none.
    static long statusKb(const std::string& key) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(key, 0) == 0) {
                return std::stol(line.substr(key.size()));
            }
        }
        return 0;
    }

    bool lowered;
    long startKb;
};

}  // namespace lr8::test
