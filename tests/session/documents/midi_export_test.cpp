// The MIDI export plays the project on an object of its own: the file holds
// what the live sequencer plays of the same project, an independent reader
// reads it so, and the live object is left exactly as it was.
#include "files/midi/midi_file_reader.h"
#include "json/value.h"
#include "support/headless_lyrane.h"
#include "support/midi_test_files.h"
#include "support/mido_reader.h"
#include "support/one_note.h"
#include "support/played_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;

struct ExportProject : test::HeadlessLyrane {
    ExportProject() { queue.advance(10000); }

    void addNote(int slot, int pattern, double s, double l, double p) {
        test::addNote(*app->slots[std::size_t(slot)].original[std::size_t(pattern)], s, l, p);
    }

    void setKicks(int pattern, std::initializer_list<int> steps) {
        auto& drums = app->drumPatterns()[std::size_t(pattern)]->drums;
        for (model::DrumLaneSteps& lane : drums) lane.on.fill(false);
        for (int step : steps) {
            drums[0].on[std::size_t(step)] = true;
            drums[0].velocity[std::size_t(step)] = 1;
            drums[0].used = true;
        }
    }

    std::string session() const { return json::stringifyJson(app->sessionValue(), 0); }
};

// What the live sequencer plays in `seconds` from its start, as the export's
// five tracks: notes paired first in, first out, cut at the end; drum hits
// one step long on channel 10.
files::MidiFile playedLive(test::HeadlessLyrane& live, double seconds) {
    test::PlayedEvents played;
    live.app->playedSink = played.sink();
    live.app->startPlayback();
    live.queue.advance(seconds * 1000 + 1000);
    live.app->stopPlayback();
    live.app->playedSink = {};

    files::MidiFile file;
    file.tempos = {{0, live.app->bpm}};
    for (const char* name : {"SLOT 1 BASS", "SLOT 2 CHORDS", "SLOT 3 LEAD", "SLOT 4 PAD", "DRUMS"}) {
        file.tracks.push_back({name, {}, {}, {}});
    }
    double t0 = -1;
    for (const Event& e : played.events) {
        if (e.type == Event::Step) {
            t0 = e.time;
            break;
        }
    }
    const auto tick = [&](double t) { return std::llround((t - t0) * live.app->bpm / 60 * 480); };
    const std::int64_t end = tick(t0 + seconds);
    std::map<std::pair<int, int>, std::vector<files::MidiNote>> sounding;
    for (const Event& e : played.events) {
        const std::int64_t at = tick(e.time);
        if (e.type == Event::DrumHit && at < end) {
            file.tracks[4].notes.push_back({at, std::min<std::int64_t>(120, end - at), 9, 36, int(std::lround(e.velocity * 127))});
        } else if (e.type == Event::NoteOn && at < end) {
            sounding[{e.slot, e.note}].push_back({at, 0, e.slot, e.note, int(std::lround(e.velocity))});
        } else if (e.type == Event::NoteOff && !sounding[{e.slot, e.note}].empty()) {
            files::MidiNote note = sounding[{e.slot, e.note}].front();
            sounding[{e.slot, e.note}].erase(sounding[{e.slot, e.note}].begin());
            note.length = std::max<std::int64_t>(1, std::min(at, end) - note.start);
            file.tracks[std::size_t(e.slot)].notes.push_back(note);
        }
    }
    for (auto& [key, notes] : sounding) {
        for (files::MidiNote note : notes) {
            note.length = end - note.start;
            file.tracks[std::size_t(key.first)].notes.push_back(note);
        }
    }
    for (files::MidiTrack& track : file.tracks) files::sortNotesByStartAndKey(track.notes);
    return file;
}

TEST(MidiExport, OnePatternIsWhatTheSequencerPlays) {
    ExportProject project;
    project.addNote(0, 0, 0, 2, 36);
    project.addNote(0, 0, 4, 1, 40);
    project.addNote(0, 0, 14, 4, 48);  // still sounding at the end
    project.addNote(2, 0, 8, 2, 72);
    project.setKicks(0, {0, 4, 8, 12});
    // What the live sequencer plays of the project in one pass.
    const files::MidiFile live = playedLive(project, 2.0);
    // Muted and soloed slots are exported like any other.
    project.app->setSlotMuted(2, true);
    project.app->setSlotSolo(0, true);
    const std::string before = project.session();

    files::MidiExportResult result;
    const std::string bytes = project.app->renderMidiExport(&result);
    EXPECT_EQ(result.error, "");
    EXPECT_NEAR(result.seconds, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(result.bars, 1.0);
    EXPECT_EQ(result.noteCounts, (std::array<std::int32_t, 5>{3, 0, 1, 0, 4}));
    EXPECT_EQ(project.session(), before);
    EXPECT_FALSE(project.app->transportRunning());

    files::MidiFile file;
    std::string error;
    ASSERT_TRUE(files::readMidiFile(bytes, file, error)) << error;
    ASSERT_EQ(file.tracks.size(), 6u);  // the conductor, four slots and the drums
    EXPECT_EQ(files::midi_test::describe(file.tracks[1]),
              "\"SLOT 1 BASS\" N0+240:0/36/100 N480+120:0/40/100 N1680+240:0/48/100");

    // Debian's python3-mido reads the file as the notes the live sequencer
    // played.
    EXPECT_EQ(files::midi_test::describe(live.tracks[2]), "\"SLOT 3 LEAD\" N960+240:2/72/100");
    test::expectMidoReads(bytes, live);
}

struct RunCase {
    const char* name;
    bool chain;
    double loopLo, loopHi, editing;
    double bars;
};

// Where the run starts and where it comes back to its start.
TEST(MidiExport, RunLengthFollowsTheChain) {
    const RunCase cases[] = {
        {"no chain plays the edited pattern once", false, 1, 16, 3, 1},
        {"chain 1..3 from pattern 2 starts at 1 and ends when 1 comes back", true, 1, 3, 2, 3},
        {"a one-pattern range plays it once", true, 2, 2, 4, 1},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExportProject project;
        for (int pattern = 0; pattern < 4; ++pattern) project.addNote(1, pattern, 0, 1, 60 + pattern);
        project.app->setLoopRange(c.loopLo, c.loopHi);
        if (c.chain) project.app->toggleNextChain();
        project.app->editingSeq = c.editing;
        files::MidiExportResult result;
        const std::string bytes = project.app->renderMidiExport(&result);
        ASSERT_EQ(result.error, "");
        EXPECT_DOUBLE_EQ(result.bars, c.bars);
        files::MidiFile file;
        std::string error;
        ASSERT_TRUE(files::readMidiFile(bytes, file, error)) << error;
        const int first = int(c.chain ? c.loopLo : c.editing) + 59;
        ASSERT_FALSE(file.tracks[2].notes.empty());
        EXPECT_EQ(file.tracks[2].notes.front().key, first);
        EXPECT_EQ(file.tracks[2].notes.size(), std::size_t(c.bars));
    }
}

// An automation lane of the project reaches the file as its controller, with
// the line that names it.
TEST(MidiExport, ModWheelLaneBecomesControllerOne) {
    ExportProject project;
    ASSERT_TRUE(project.app->addLane("knobModWheel"));
    project.app->setLaneStep("knobModWheel", 1, 0, 0);
    project.app->setLaneStep("knobModWheel", 1, 8, 1);
    files::MidiExportResult result;
    const std::string bytes = project.app->renderMidiExport(&result);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.ccLines, std::vector<std::string>{"SLOT 1:  CC   1  PERF MOD WHEEL"});
    files::MidiFile file;
    std::string error;
    ASSERT_TRUE(files::readMidiFile(bytes, file, error)) << error;
    EXPECT_EQ(files::midi_test::describe(file.tracks[1]), "\"SLOT 1 BASS\" C0:0/1=0 C960:0/1=127");
    EXPECT_EQ(result.ccEvents, 2);
}

TEST(MidiExport, NullResultIsAllowed) {
    ExportProject project;
    project.addNote(0, 0, 0, 1, 50);
    EXPECT_FALSE(project.app->renderMidiExport(nullptr).empty());
}

// The run holds no lock on the live object: its sequencer keeps playing, under
// its lock, while the export plays the same project on another thread.
TEST(MidiExport, LiveSequencerKeepsPlayingDuringTheExport) {
    ExportProject project;
    project.addNote(0, 0, 0, 1, 50);
    project.app->setTempo(40);
    project.app->setLoopRange(1, 16);
    project.app->toggleNextChain();  // sixteen patterns: a long run
    project.app->startPlayback();
    files::MidiExportResult result;
    std::atomic<bool> done{false};
    std::thread exporter([&] {
        project.app->renderMidiExport(&result);
        done = true;
    });
    int livePasses = 0;
    while (!done) {
        std::lock_guard<ModelLock> guard(project.app->lock);
        project.queue.advance(5);
        ++livePasses;
    }
    exporter.join();
    EXPECT_EQ(result.error, "");
    EXPECT_DOUBLE_EQ(result.bars, 16.0);
    EXPECT_GT(livePasses, 1);
    EXPECT_TRUE(project.app->transportRunning());
}

}  // namespace
}  // namespace lr8::app
