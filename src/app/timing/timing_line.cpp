/*
 * Decides whether a second's figures deserve a log line and writes them as text. Both formatters
 * build their line in a local stream set to the classic locale and share no state, so they depend
 * only on their arguments and that locale. The main figures are in each timing line, while the
 * trouble sections are added only when their own figure is not zero.
 */
#include "app/timing/timing_line.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace lr8::app {

namespace {
// Inclusive limit for the sequencer gap and the GUI's lock hold; device stalls arrive already
// judged.
constexpr double kStallMs = 50.0;
}

bool worthATimingLine(const TimingFigures& f) {
    // The lock wait is not tested: however long, it earns no line by itself and is only printed in
    // one that something else caused.
    return f.playing || f.overruns != 0 || f.longHelperWaits != 0 || f.lateHelperJobs != 0 ||
           f.sequencerGapMs >= kStallMs || f.guiHoldMs >= kStallMs || f.droppedEvents != 0 || f.deviceStalls != 0 ||
           f.deviceStalledForMs > 0.0 || f.callbackHeldForMs > 0.0;
}

std::string formatTimingLine(const TimingFigures& f, const std::tm& localTime) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The time one block lasts, printed beside the longest callback for comparison: 480 frames at
    // 48000 Hz are 10 ms. Before any block it is 0.
    const double blockMs = f.lastBlock > 0 ? f.lastBlock / f.sampleRate * 1000.0 : 0.0;
    // Returns the stream so that the unit can follow in the same statement. The format and
    // precision it sets stay on the stream afterwards.
    const auto fixed = [&out](int decimals, double value) -> std::ostream& {
        return out << std::fixed << std::setprecision(decimals) << value;
    };
    out << std::put_time(&localTime, "%H:%M:%S") << (f.playing ? " PLAY" : " stop");
    out << "  sr " << static_cast<long long>(f.sampleRate) << " block " << f.lastBlock;
    out << "  callback max ";
    fixed(2, f.maxCallbackMs) << " / ";
    fixed(2, blockMs) << " ms, overruns " << f.overruns;
    // Undoes the fixed format left by the calls above, so a load of 0.125 reads "12.5%" and not
    // "12.50%".
    out << "  load " << std::defaultfloat << std::setprecision(6) << f.load * 100.0 << "%";
    out << "  notes " << f.notes << " least lead ";
    // Without notes the least lead is no measurement, so a dash takes its place.
    if (f.notes > 0) {
        fixed(1, f.leastLeadMs) << " ms";
    } else {
        out << "-";
    }
    out << "  | sequencer gap ";
    fixed(1, f.sequencerGapMs) << " ms, lock wait ";
    fixed(1, f.lockWaitMs) << " ms, GUI holds lock ";
    fixed(1, f.guiHoldMs) << " ms";
    if (f.longHelperWaits != 0) {
        out << "  | waits on helpers " << f.longHelperWaits << " over 1 ms, longest ";
        fixed(1, f.longestHelperWaitMs) << " ms";
    }
    if (f.lateHelperJobs != 0) out << "  | helper jobs left late " << f.lateHelperJobs;
    if (f.droppedEvents != 0) out << "  | events dropped " << f.droppedEvents;
    if (f.deviceStalls != 0) {
        out << "  | device stalls " << f.deviceStalls << ", longest ";
        fixed(1, f.longestDeviceStallMs) << " ms";
    }
    if (f.deviceStalledForMs > 0.0) {
        out << "  | device stalled, no callback for ";
        fixed(1, f.deviceStalledForMs) << " ms";
    }
    if (f.callbackHeldForMs > 0.0) {
        out << "  | device stalled, callback held for ";
        fixed(1, f.callbackHeldForMs) << " ms";
    }
    out << "\r\n";
    return out.str();
}

std::string formatNoticeLine(const std::string& text, const std::tm& localTime) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&localTime, "%H:%M:%S") << " " << text << "\r\n";
    return out.str();
}

}  // namespace lr8::app
