#include <memory>
#include <mutex>

#include "files/midi/midi_export_recorder.h"
#include "model/storage/key_value_storage.h"
#include "session/clock_io.h"
#include "session/documents/midi_export_sink.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"

// The MIDI export plays the project once, offline, on an application object
// of its own and writes down what the sequencer played, so the file holds
// exactly what the project sounds like. The live object is only read, under
// its lock, while the project is taken from it; the run itself takes no lock,
// so the live sequencer keeps playing meanwhile.
namespace lr8::app {

namespace {

constexpr double kWarmUpMs = 100;
constexpr double kRunStepMs = 250;
constexpr double kLongestRunMs = 900'000;
constexpr double kLastNoteOffsMs = 500;

// A silent object on a timer queue driven by hand. Members are destroyed in
// reverse: the object before its engine, queue and storage.
struct OfflineSession {
    OfflineSession() : app(std::make_unique<Lyrane>(&io, &queue, &storage)) {}

    TimerQueue queue;
    model::KeyValueStorage storage{""};
    ClockIo io{&queue};
    std::unique_ptr<Lyrane> app;
};

// Everything sounds in the export: mute, solo and off flags of the slots,
// the drum lanes and the drums are dropped. Levels and sounds stay.
void makeAllAudible(Lyrane& app) {
    for (Slot& slot : app.slots) slot.muted = slot.solo = slot.silenced = slot.off = false;
    app.laneMute.fill(false);
    app.laneSolo.fill(false);
    app.drumMuted = app.drumSolo = false;
}

files::MidiExportSettings exportSettings(const Lyrane& app) {
    files::MidiExportSettings settings;
    settings.bpm = app.bpm;
    settings.clockDiv = app.clockDiv;
    for (std::size_t i = 0; i < settings.roles.size(); ++i) settings.roles[i] = app.slots[i].role;
    for (const std::string& id : app.automatableIds) {
        settings.params.push_back({id, app.automatableParams.at(id).fullName});
    }
    return settings;
}

std::string playForExport(const files::ProjectDocument& project, files::MidiExportResult& result) {
    OfflineSession session;
    Lyrane& app = *session.app;
    app.ensureEngine();
    session.queue.advance(kWarmUpMs);
    if (!app.applyProject(project).ok) {
        result.error = "the project could not be played for the export";
        return {};
    }
    makeAllAudible(app);
    // Applying rewinds to pattern 1; the export starts where the user edits.
    app.editingSeq = project.editor.editingSeq;

    // Playing starts at the edited pattern, or at the loop's first pattern in
    // chain mode.
    if (app.transportRunning()) app.stopPlayback();
    app.play.reset();
    if (app.nextChain) app.editingSeq = app.loopLo;
    const bool loopMode = app.nextChain && app.loopHi > app.loopLo;
    files::MidiExportRecorder recorder(app.editingSeq, loopMode);

    app.playedSink = [&recorder](const Lyrane::PlayedEvent& event) { recordForExport(recorder, event); };
    app.startPlayback();
    while (!recorder.ended() && session.queue.now < kLongestRunMs) session.queue.advance(kRunStepMs);
    session.queue.advance(kLastNoteOffsMs);
    app.playedSink = {};
    app.stopPlayback();
    return recorder.finish(exportSettings(app), session.queue.now / 1000, result);
}

}  // namespace

std::string Lyrane::renderMidiExport(files::MidiExportResult* result) {
    files::MidiExportResult dropped;
    files::MidiExportResult& out = result ? *result : dropped;
    out = {};
    // The project carries everything the sequencer plays: patterns of every
    // set, FORM, lanes, tempo, clock division, chain, loop range and drums.
    files::ProjectDocument project;
    {
        std::lock_guard<ModelLock> guard(lock);
        captureProject(project);
    }
    return playForExport(project, out);
}

}  // namespace lr8::app
