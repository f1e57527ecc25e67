/*
 * Collects what a sequencer plays as a flat list of events and builds the MIDI file only at the
 * end. Steps go to the run-end finder and are not stored as events. finish takes start and end
 * from it, replays the events in time order into the note tracks and the automation, then writes
 * the file.
 */
#include "files/midi/midi_export_recorder.h"

#include "files/midi/midi_export_tracks.h"
#include "files/midi/midi_file_writer.h"

#include <algorithm>

namespace lr8::files {

void MidiExportRecorder::noteOn(int slot, double time, int note, double velocity) {
    events_.push_back({Kind::NoteOn, slot, time, note, velocity, {}});
}

void MidiExportRecorder::noteOff(int slot, double time, int note) {
    events_.push_back({Kind::NoteOff, slot, time, note, 0, {}});
}

void MidiExportRecorder::drumHit(int lane, double time, double velocity) {
    events_.push_back({Kind::DrumHit, lane, time, 0, velocity, {}});
}

void MidiExportRecorder::automationValue(int slot, double time, const std::string& paramId, double value) {
    events_.push_back({Kind::AutomationValue, slot, time, 0, value, paramId});
}

std::string MidiExportRecorder::finish(const MidiExportSettings& settings, double stoppedAt,
                                       MidiExportResult& result) const {
    if (!run_.anyStep()) {
        result.error = "nothing played";
        return {};
    }
    const double start = run_.startTime();
    // A detected return to the start wins over stoppedAt, so the extra time played for late
    // note-offs does not lengthen the file.
    const double end = run_.endTime().value_or(stoppedAt);
    const std::int64_t endTick = exportTick(end, start, settings.bpm);

    std::vector<const Event*> ordered;
    for (const Event& e : events_) ordered.push_back(&e);
    // The sort must be stable: events with equal times keep the order they were recorded in, such
    // as a note-off before the next note-on of the same key.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Event* a, const Event* b) { return a->time < b->time; });

    MidiFile file = makeExportFile(settings.bpm, settings.roles);
    ExportNoteTracks notes(file, endTick, exportDrumLength(settings.clockDiv));
    ExportAutomation automation;
    for (const Event* e : ordered) {
        const std::int64_t tick = exportTick(e->time, start, settings.bpm);
        switch (e->kind) {
            case Kind::NoteOn:
                notes.noteOn(e->index, tick, e->note, e->value);
                break;
            case Kind::NoteOff:
                notes.noteOff(e->index, tick, e->note);
                break;
            case Kind::DrumHit:
                notes.drumHit(e->index, tick, e->value);
                break;
            case Kind::AutomationValue:
                automation.add(e->index, tick, e->paramId, e->value, endTick);
                break;
        }
    }
    // Notes still sounding are closed here, so this has to come before the file is written.
    notes.finish(result);
    automation.write(settings.params, file, result);
    result.seconds = end - start;
    // 7680 ticks are 16 quarter notes, which gives 4 bars.
    result.bars = double(endTick) / kExportDivision * 0.25;
    return writeMidiFile(file);
}

}  // namespace lr8::files
