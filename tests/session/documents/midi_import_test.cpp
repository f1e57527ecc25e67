// A MIDI file read into the session: an exported project comes back to its
// slots, drum grid and tempo; tempos are limited twice; a file the import
// cannot use leaves the session as it was.
#include "files/midi/midi_file_writer.h"
#include "files/midi/midi_import_file.h"
#include "json/number_text.h"
#include "json/value.h"
#include "support/best_time.h"
#include "support/headless_lyrane.h"
#include "support/midi_test_files.h"
#include "support/one_note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace lr8::app {
namespace {

struct ImportSession : test::HeadlessLyrane {
    ImportSession() { queue.advance(10000); }

    void addNote(int slot, int pattern, double s, double l, double p) {
        test::addNote(*app->slots[std::size_t(slot)].original[std::size_t(pattern)], s, l, p);
    }

    // The notes of one ORIGINAL pattern as "step+length:pitch".
    std::string notes(int slot, int pattern) const {
        std::string out;
        for (const model::NotePtr& n : app->slots[std::size_t(slot)].original[std::size_t(pattern)]->part.notes) {
            out += (out.empty() ? "" : " ") + json::numberToString(n->s) + "+" + json::numberToString(n->l) + ":" +
                   json::numberToString(n->p);
        }
        return out;
    }

    std::string session() const { return json::stringifyJson(app->sessionValue(), 0); }
};

files::MidiFile oneNoteFile(std::vector<double> tempos) {
    files::MidiFile file;
    for (double bpm : tempos) file.tempos.push_back({std::int64_t(file.tempos.size()) * 1920, bpm});
    file.tracks.push_back({"melody", {{0, 480, 0, 60, 100}}, {}, {}});
    return file;
}

TEST(MidiImport, ExportedProjectComesBackToItsSlotsAndTempo) {
    ImportSession project;
    project.app->setTempo(97);
    project.addNote(0, 0, 0, 2, 36);
    project.addNote(2, 0, 4, 1, 72);
    project.addNote(2, 1, 8, 4, 74);  // the second pattern
    for (int pattern : {0, 1}) {
        for (model::DrumLaneSteps& lane : project.app->drumPatterns()[std::size_t(pattern)]->drums) lane.on.fill(false);
    }
    auto& kick = project.app->drumPatterns()[0]->drums[0];
    kick.on[4] = true;
    kick.used = true;
    project.app->setLoopRange(1, 2);
    project.app->toggleNextChain();
    files::MidiExportResult exported;
    const std::string bytes = project.app->renderMidiExport(&exported);
    ASSERT_EQ(exported.error, "");

    // Something else in the session meanwhile, playing: the import replaces it.
    project.app->setTempo(150);
    project.addNote(1, 0, 3, 1, 50);
    project.app->toggleNextChain();
    project.app->startPlayback();

    const files::MidiImportResult result = project.app->importMidiFile(bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(project.app->transportRunning());
    EXPECT_EQ(result.bpm, 97);
    EXPECT_EQ(project.app->bpm, 97);
    EXPECT_EQ(result.patterns, 2);
    EXPECT_EQ(project.notes(0, 0), "0+2:36");
    EXPECT_EQ(project.notes(1, 0), "");
    EXPECT_EQ(project.notes(2, 0), "4+1:72");
    EXPECT_EQ(project.notes(2, 1), "8+4:74");
    EXPECT_TRUE(project.app->slots[2].original[1]->part.usesNotes);
    const auto& drums = project.app->drumPatterns()[0]->drums;
    EXPECT_TRUE(drums[0].on[4]);
    EXPECT_EQ(std::count(drums[0].on.begin(), drums[0].on.end(), true), 1);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"SLOT 1: \"SLOT 1 BASS\", 1 notes",
                                                      "SLOT 3: \"SLOT 3 LEAD\", 2 notes", "DRUMS: 1 hits"}));
    // Both patterns play in a row, from the first.
    EXPECT_TRUE(project.app->nextChain);
    EXPECT_EQ(project.app->loopLo, 1);
    EXPECT_EQ(project.app->loopHi, 2);
    EXPECT_EQ(project.app->editingSeq, 1);
    // Stored at once, not only at the next periodic save.
    EXPECT_EQ(project.stored(Lyrane::kSessionName), project.session());
}

// The file's first tempo is made whole and limited to 20..300, then the tempo
// parameter limits it to 40..220; a second tempo is left out with a line.
TEST(MidiImport, TempoIsLimitedTwice) {
    const struct {
        std::vector<double> tempos;
        double bpm;
        const char* lastLine;
    } cases[] = {
        {{97.5}, 98, "SLOT 1: \"melody\", 1 notes"},
        {{10}, 40, "SLOT 1: \"melody\", 1 notes"},
        {{300}, 220, "SLOT 1: \"melody\", 1 notes"},
        {{90, 180}, 90, "tempo changes left out: 90 BPM throughout"},
    };
    for (const auto& c : cases) {
        ImportSession session;
        const files::MidiImportResult result = session.app->importMidiFile(files::writeMidiFile(oneNoteFile(c.tempos)));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.bpm, c.bpm);
        EXPECT_EQ(session.app->bpm, c.bpm);
        EXPECT_EQ(result.lines.back(), c.lastLine);
        EXPECT_EQ(session.notes(0, 0), "0+4:60");
        EXPECT_FALSE(session.app->nextChain);  // one pattern: no chain needed
    }
}

TEST(MidiImport, FileItCannotUseChangesNothing) {
    files::MidiFile noNotes = oneNoteFile({60});
    noNotes.tracks[0].notes.clear();
    noNotes.tracks[0].controls.push_back({0, 0, 7, 100});
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"no notes", files::writeMidiFile(noNotes), "the MIDI file has no notes"},
        {"not a MIDI file", "RIFF", nullptr},
        {"truncated header", files::writeMidiFile(oneNoteFile({60})).substr(0, 10), nullptr},
        {"larger than 16 MB", files::writeMidiFile(oneNoteFile({60})) + std::string(files::kMaxMidiFileBytes, '\0'),
         "the file is larger than 16 MB, too large to be a MIDI file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportSession session;
        session.addNote(1, 0, 3, 1, 50);
        const std::string before = session.session();
        const files::MidiImportResult result = session.app->importMidiFile(c.bytes);
        EXPECT_FALSE(result.ok);
        if (c.error) {
            EXPECT_EQ(result.error, c.error);
        }
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(session.session(), before);
    }
}

// Note-ons that never end, spread over the 16 patterns: each pattern keeps its
// 1024 earliest, the safety bound, so the import and the session it saves stay
// small and quick.
TEST(MidiImport, ManyOpenNotesKeep1024APatternAndSaySo) {
    constexpr int kNotes = 25000;
    constexpr int kTicks = 16 * 16 * 24;  // division 96: 24 ticks a step
    std::string events;
    for (int i = 0; i < kNotes; ++i) {
        const int delta = i * kTicks / kNotes - (i == 0 ? 0 : (i - 1) * kTicks / kNotes);
        events += files::midi_test::bytes({delta});
        if (i == 0) events += char(0x90);
        events += files::midi_test::bytes({i % 128, 100});
    }
    events += files::midi_test::bytes({0, 0xFF, 0x2F, 0});
    const std::string bytes = files::midi_test::header(0, 1, 96) + files::midi_test::track(events);

    ImportSession session;
    files::MidiImportResult result;
    const double ms = test::bestMilliseconds(1, [&] { result = session.app->importMidiFile(bytes); });
    for (const model::PatternPtr& pattern : session.app->slots[0].original) EXPECT_EQ(pattern->part.notes.size(), 1024u);
    std::printf("importing %d open notes: %.1f ms\n", kNotes, ms);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.patterns, 16);
    ASSERT_GE(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "SLOT 1: \"channel 1\", 25000 notes");
    EXPECT_EQ(result.lines[1].rfind("SLOT 1: 8616 notes beyond 1024 in a pattern left out (P1 ", 0), 0u) << result.lines[1];
}

}  // namespace
}  // namespace lr8::app
