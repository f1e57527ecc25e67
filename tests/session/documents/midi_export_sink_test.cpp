// The sequencer plays a project on a clocked headless object and the export's
// sink writes down what it played: the run ends where the pattern begins its
// second pass, and the file holds the notes and drum hits as they sounded, for
// our reader and an independent one alike.
#include "session/documents/midi_export_sink.h"

#include "files/midi/midi_file_reader.h"
#include "support/headless_lyrane.h"
#include "support/midi_test_files.h"
#include "support/mido_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;

struct ExportRun : test::HeadlessLyrane {
    ExportRun() { queue.advance(10000); }

    void addNote(double s, double l, double p) {
        auto note = std::make_shared<model::Note>();
        note->s = s;
        note->l = l;
        note->p = p;
        note->v = 100.0 / 127;
        model::Pattern& pattern = *app->slots[0].original[0];
        pattern.part.usesNotes = true;
        pattern.part.notes.push_back(note);
    }

    // Plays as the export does: until the end is found (or 900 s), then half a
    // second more for the last note-offs.
    std::string play(files::MidiExportResult& result) {
        files::MidiExportRecorder recorder(app->editingSeq, app->nextChain && app->loopHi > app->loopLo);
        app->playedSink = [&](const Event& e) { recordForExport(recorder, e); };
        app->startPlayback();
        const double limit = queue.now + 900'000;
        while (!recorder.ended() && queue.now < limit) queue.advance(250);
        queue.advance(500);
        app->playedSink = {};
        app->stopPlayback();
        files::MidiExportSettings settings{app->bpm, app->clockDiv, {}, {}};
        for (std::size_t i = 0; i < 4; ++i) settings.roles[i] = app->slots[i].role;
        return recorder.finish(settings, queue.now / 1000, result);
    }
};

TEST(MidiExportSink, OnePatternAtOneTwenty) {
    ExportRun run;
    run.addNote(0, 2, 36);
    run.addNote(4, 1, 40);
    run.addNote(14, 4, 48);  // still sounding at the end
    // The first pattern's drums: four kicks and nothing else.
    auto& drums = run.app->drumPatterns()[0]->drums;
    for (model::DrumLaneSteps& lane : drums) lane.on.fill(false);
    for (int step : {0, 4, 8, 12}) {
        drums[0].on[static_cast<std::size_t>(step)] = true;
        drums[0].velocity[static_cast<std::size_t>(step)] = 1;
        drums[0].used = true;
    }
    files::MidiExportResult result;
    const std::string bytes = run.play(result);
    EXPECT_EQ(result.error, "");
    EXPECT_NEAR(result.seconds, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(result.bars, 1.0);

    files::MidiFile file;
    std::string error;
    ASSERT_TRUE(files::readMidiFile(bytes, file, error)) << error;
    ASSERT_EQ(file.tracks.size(), 6u);  // the conductor, four slots and the drums
    EXPECT_EQ(files::midi_test::describeTracks(file),
              "\"Lyrane 8\" | "
              "\"SLOT 1 BASS\" N0+240:0/36/100 N480+120:0/40/100 N1680+240:0/48/100 | "  // the last one cut at the end
              "\"SLOT 2 CHORDS\" | \"SLOT 3 LEAD\" | \"SLOT 4 PAD\" | "
              "\"DRUMS\" N0+120:9/36/127 N480+120:9/36/127 N960+120:9/36/127 N1440+120:9/36/127");
    ASSERT_EQ(file.tempos.size(), 1u);
    EXPECT_EQ(file.tempos[0].bpm, 120);

    // An independent reader finds the same: the file as our writer makes it
    // of these five tracks.
    file.tracks.erase(file.tracks.begin());
    test::expectMidoReads(bytes, file);
}

}  // namespace
}  // namespace lr8::app
