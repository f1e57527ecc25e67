#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace lr8::app {

// The figures of one second that the timing monitor collects.
struct TimingFigures {
    bool playing = false;
    double sampleRate = 0.0;
    int lastBlock = 0;
    double maxCallbackMs = 0.0;
    int overruns = 0;
    double load = 0.0;
    int notes = 0;
    double leastLeadMs = 0.0;
    double sequencerGapMs = 0.0;
    double lockWaitMs = 0.0;
    double guiHoldMs = 0.0;
    // The audio callback's waits of 1 ms or more for jobs a chain helper
    // was inside, and the longest wait for one at all.
    int longHelperWaits = 0;
    double longestHelperWaitMs = 0.0;
    // Quanta whose wait for helpers ended at its limit: the branches the
    // helpers were still inside are silent until they are out of them.
    int lateHelperJobs = 0;
    // Slot events and drum hits the engine's queues were too full to take.
    std::uint64_t droppedEvents = 0;
    // The audio device's stalls (DeviceStallRule) that ended, the longest of
    // them, and how long the one still running at the look has lasted (0:
    // none runs): a gap with no callback, or a callback held.
    int deviceStalls = 0;
    double longestDeviceStallMs = 0.0;
    double deviceStalledForMs = 0.0;
    double callbackHeldForMs = 0.0;
};

// A second is worth a line while the transport runs, when a callback overran,
// waited long on a helper or left a job to a late one, when the sequencer's
// timer loop, the user interface or the audio device stalled, or when the
// engine dropped an event.
bool worthATimingLine(const TimingFigures& figures);

// One line of timing.log for the local time, ending in "\r\n". Numbers are
// always written with "." whatever the process locale says. A second in which
// the callback waited long on a helper ends in "  | waits on helpers N over
// 1 ms, longest X ms", one in which it left jobs to late helpers (their
// branches silent) in "  | helper jobs left late N", and one in which the
// engine dropped events in "  | events dropped N". A second in which device
// stalls ended ends in "  | device stalls N, longest X ms", and one whose look
// found the device stalled in "  | device stalled, no callback for X ms", or,
// with a callback in hand, "  | device stalled, callback held for X ms".
std::string formatTimingLine(const TimingFigures& figures, const std::tm& localTime);

// A line that says something once ("HH:MM:SS text\r\n").
std::string formatNoticeLine(const std::string& text, const std::tm& localTime);

}  // namespace lr8::app
