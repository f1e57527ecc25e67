#include <mutex>

#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_import_file.h"
#include "files/midi/midi_import_patterns.h"
#include "files/midi/midi_import_plan.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"

// A MIDI file read into the session as new material: melodic parts into the
// slots' ORIGINAL patterns, percussion into the drum grid, the first tempo.
namespace lr8::app {

files::MidiImportResult Lyrane::importMidiFile(const std::string& bytes) {
    files::MidiImportResult result;
    if (bytes.size() > files::kMaxMidiFileBytes) {
        result.error = files::kMidiFileTooLarge;
        return result;
    }
    files::MidiFile file;
    if (!files::readMidiFile(bytes, file, result.error)) return result;
    double division = 0;
    {
        const std::lock_guard<ModelLock> guard(lock);
        division = clockDiv;
    }
    // Planned with the lock released, on the file and the division alone:
    // only the message thread, which runs this, changes the division. What
    // the clock, the MIDI input and armed lanes write meanwhile is cleared
    // below with everything else, as if it had come just before the import.
    const std::optional<files::MidiImportPlan> plan = files::planMidiImport(file, division);
    if (!plan) {
        result.error = "the MIDI file has no notes";
        return result;
    }

    const std::lock_guard<ModelLock> guard(lock);
    if (transportRunning()) stopPlayback();
    if (recording) setRecording(false);
    ClearScope scope;
    scope.original = scope.captured = scope.build = scope.drumPatterns = scope.allSlots = true;
    clearParts(scope);

    for (std::size_t i = 0; i < plan->slots.size(); ++i) {
        if (plan->slots[i]) files::writeImportedNotes(*plan->slots[i], slots[i].original);
    }
    if (plan->hasDrums) files::writeImportedDrums(plan->drumHits, drumPatterns());
    if (plan->tempo) setTempo(*plan->tempo);

    result.bpm = bpm;
    result.patterns = plan->patterns;
    result.lines = files::importReportLines(*plan, bpm);
    for (std::size_t i = 0; i < plan->slots.size(); ++i) {
        if (!plan->slots[i]) continue;
        const std::string leftOut = files::beyondBoundLine(static_cast<int>(i), *plan->slots[i]);
        if (!leftOut.empty()) tellStandardError(leftOut);
    }
    editingSeq = 1;
    setPatternSelection(1, 1);
    if (play) play->cursor = playCursorAt(1);
    setLoopRange(1, plan->patterns);
    if (plan->patterns > 1 && !nextChain) toggleNextChain();
    viewList = &viewedSet(slots[static_cast<std::size_t>(activeSlot)]);
    notifyChanged();
    // The clearing above was stored at once; so is what replaced it.
    saveSession();
    result.ok = true;
    return result;
}

}  // namespace lr8::app
