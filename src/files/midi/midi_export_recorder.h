#pragma once

#include "files/midi/midi_export_automation.h"
#include "files/midi/midi_export_result.h"
#include "files/midi/midi_export_run_end.h"

#include <array>
#include <string>
#include <vector>

namespace lr8::files {

// What the export's file takes from the session it played on.
struct MidiExportSettings {
    double bpm = 120;
    double clockDiv = 6;                  // clock ticks per step at 24 per quarter note
    std::array<std::string, 4> roles;     // the slots' role texts
    std::vector<AutomatableParam> params;  // in registration order
};

// Listens to a sequencer playing a project offline and writes down what it
// played: the steps tell where the run ends, the notes, drum hits and
// automation values become the file. Times are engine seconds.
class MidiExportRecorder {
public:
    MidiExportRecorder(double startPattern, bool loopMode) : run_(startPattern, loopMode) {}

    void step(double pattern, double completedPasses, double time) { run_.step(pattern, completedPasses, time); }
    // `velocity` on the MIDI scale 0..127.
    void noteOn(int slot, double time, int note, double velocity);
    void noteOff(int slot, double time, int note);
    // `lane` 0..10, `velocity` 0..1.
    void drumHit(int lane, double time, double velocity);
    // `value` 0..1.
    void automationValue(int slot, double time, const std::string& paramId, double value);

    // The run has come back to where it ends; the caller plays on a little for
    // the last note-offs, which still count.
    bool ended() const { return run_.endTime().has_value(); }

    // The file's bytes and the report. `stoppedAt` (seconds) ends a run that
    // never came back to its start. Empty with "nothing played" in
    // `result.error` when the sequencer never stepped.
    std::string finish(const MidiExportSettings& settings, double stoppedAt, MidiExportResult& result) const;

private:
    enum class Kind { NoteOn, NoteOff, DrumHit, AutomationValue };
    struct Event {
        Kind kind;
        int index;  // slot, or lane for a drum hit
        double time;
        int note;
        double value;
        std::string paramId;
    };

    ExportRunEnd run_;
    std::vector<Event> events_;
};

}  // namespace lr8::files
