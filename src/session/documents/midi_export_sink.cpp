/*
 * Passes each event the sequencer plays to the matching recorder call, keeping the order and times
 * in which they arrive.
 */
#include "session/documents/midi_export_sink.h"

namespace lr8::app {

void recordForExport(files::MidiExportRecorder& recorder, const Lyrane::PlayedEvent& event) {
    using Event = Lyrane::PlayedEvent;
    switch (event.type) {
        case Event::Step:
            recorder.step(event.pattern, event.pass, event.time);
            break;
        case Event::NoteOn:
            recorder.noteOn(event.slot, event.time, event.note, event.velocity);
            break;
        case Event::NoteOff:
            recorder.noteOff(event.slot, event.time, event.note);
            break;
        case Event::DrumHit:
            recorder.drumHit(event.slot, event.time, event.velocity);
            break;
        case Event::AutomationValue:
            // For automation, velocity carries the lane's value as a fraction of the parameter's
            // range, as playLanes fills it in.
            recorder.automationValue(event.slot, event.time, event.paramId, event.velocity);
            break;
        default:
            break;
    }
}

}  // namespace lr8::app
