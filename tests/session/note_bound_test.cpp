#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/midi/midi_file.h"
#include "files/midi/midi_file_writer.h"
#include "json/number_text.h"
#include "model/kinds.h"
#include "model/storage/pattern_json.h"
#include "support/clock_ticks.h"
#include "support/generator_session.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

// A session whose ORIGINAL P1 of slot 1 holds `count` notes spread over
// `onsets` starts an even distance apart from step 0 (pitches 40, 41, ... on
// each), each with division count `r`.
struct AtTheBound : test::HeadlessLyrane {
    explicit AtTheBound(int count = 64, double r = 0, int onsets = 16) {
        queue.advance(10000);
        app->ensureEngine();
        model::Pattern& p1 = original(1);
        p1.part.usesNotes = true;
        // Put in directly, as a file of an older build may hold more than 64.
        for (int k = 0; k < count; ++k) {
            const double start = static_cast<double>(k % onsets * 16 / onsets);
            p1.part.notes.push_back(std::make_shared<model::Note>(model::Note{start, 0.5, 40.0 + k / onsets, 1, r}));
        }
    }
    model::Pattern& original(int n) { return *app->slots[0].original[static_cast<std::size_t>(n - 1)]; }
    model::Pattern& captured(int n) {
        return *app->ensureSets(app->slots[0]).captured[static_cast<std::size_t>(n - 1)];
    }
    // ORIGINAL P1 copied into CAPTURED P1, which is shown.
    void showCapturedCopy() {
        app->copyPattern(model::kSetOriginal, 1, model::kSetCaptured, 1);
        app->chooseSetAndPattern(model::kSetCaptured, 1, false);
    }
    void key(int pitch) {
        app->keyboardNoteOn(pitch);
        app->keyboardNoteOff(pitch);
    }
};

struct BoundOutcome {
    std::size_t notes;  // in the pattern the path writes into
    std::string said;   // the sentence that tells the musician, where the path says one
};

std::size_t noteCount(const model::Pattern& pattern) { return pattern.part.notes.size(); }

// Every path by which notes enter a pattern, offered one note or one cut too
// many: none takes a pattern past 64 notes, and each that refuses or cuts down
// says so (the recording and drawing mark on the status line is checked by
// the page's tests); a file of an older build keeps what it holds.
TEST(NoteBound, EveryPathIntoAPatternStopsAtTheMostNotes) {
    struct Case {
        const char* path;
        std::function<BoundOutcome()> run;
        BoundOutcome expected;
    };
    const Case cases[] = {
        {"live recording of a new pitch",
         [] {
             AtTheBound b;
             b.app->startPlayback();
             b.app->setRecording(true);
             test::runTicks(*b.app, b.queue, 1);
             b.key(60);
             return BoundOutcome{noteCount(b.original(1)), ""};
         },
         {64, ""}},
        {"step recording of a new pitch",
         [] {
             AtTheBound b;
             b.app->setRecording(true);
             b.key(60);
             return BoundOutcome{noteCount(b.original(1)), ""};
         },
         {64, ""}},
        {"drawing in the roll",
         [] {
             AtTheBound b;
             b.showCapturedCopy();
             b.app->rollPress(2.5, 70, nullptr, false);
             b.app->endNoteDrag();
             return BoundOutcome{noteCount(b.captured(1)), ""};
         },
         {64, ""}},
        {"drawing over a note at the same start and pitch",
         [] {
             AtTheBound b;
             b.showCapturedCopy();
             b.app->rollPress(0, 40, nullptr, false);
             b.app->endNoteDrag();
             return BoundOutcome{noteCount(b.captured(1)), ""};
         },
         {64, ""}},
        {"a note put in by the self-test",
         [] {
             AtTheBound b;
             b.app->addNote(0, 1, model::Note{3.5, 1, 70, 1});
             return BoundOutcome{noteCount(b.original(1)), ""};
         },
         {64, ""}},
        {"DIV 2 of 64 notes",
         [] {
             AtTheBound b(64, 0, 4);
             b.showCapturedCopy();
             b.app->cutNotes(2);
             return BoundOutcome{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, "DIV 2: too many notes to cut them (a pattern holds 64)."}},
        {"DIV 2 of 32 notes",
         [] {
             AtTheBound b(32, 0, 4);
             b.showCapturedCopy();
             b.app->cutNotes(2);
             return BoundOutcome{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, ""}},
        {"FORM's pass of 64 notes repeated twice",
         [] {
             AtTheBound b(64, 2);
             b.app->chooseSet(model::kSetCaptured);
             return BoundOutcome{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, "FORM P1: repeats cut in 1, not 2 -- a pattern holds 64 notes."}},
        {"FORM's pass of 70 notes of an older file",
         [] {
             AtTheBound b(70);
             b.app->chooseSet(model::kSetCaptured);
             return BoundOutcome{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {0, "FORM P1: its pass holds 70 notes -- a pattern holds 64, so CAPTURED P1 stays as it was."}},
        {"CONVERT of a variation of 65 notes in a pattern",
         [] {
             AtTheBound b;
             b.original(1).part.notes.resize(4);
             test::openGenerator(*b.app);
             const std::shared_ptr<GenVariation> variation = test::markedVariation(1, 0);
             model::SharedNotes& notes = variation->slotPatterns[0][0]->part.notes;
             for (int k = 1; k < 65; ++k)
                 notes.push_back(std::make_shared<model::Note>(model::Note{k * 0.2, 0.1, 60, 1}));
             b.app->gen->variations.push_back(GenEntry{0, variation, {}, 0, false, 0});
             b.app->gen->selected = 0;
             b.app->convertVariation();
             return BoundOutcome{noteCount(b.original(1)), b.app->gen->status};
         },
         {4, "Variation 1 is not converted: SLOT 1 P1 would hold 65 notes -- a pattern holds 64."}},
        {"MIDI import of 70 notes in a pattern",
         [] {
             AtTheBound b(0);
             files::MidiFile file;
             file.tracks.push_back({"SLOT 1", {}, {}, {}});
             for (int k = 0; k < 70; ++k) file.tracks[0].notes.push_back({k * 24, 12, 0, 40 + k % 4, 100});
             const files::MidiImportResult result = b.app->importMidiFile(files::writeMidiFile(file));
             return BoundOutcome{noteCount(b.original(1)), result.lines.back()};
         },
         {64, "SLOT 1: 6 notes beyond 64 in a pattern left out (P1 6)"}},
        {"opening a project whose pattern holds 70 notes",
         [] {
             AtTheBound older(70);
             AtTheBound b(0);
             const files::LoadReport report = b.app->loadProjectText(older.app->projectText());
             return BoundOutcome{noteCount(b.original(1)), report.warnings.empty() ? "" : report.warnings.back()};
         },
         {70,
          "music.slots[1] ORIGINAL P1 holds 70 notes, more than the 64 a pattern holds: all kept, and no note is "
          "added to it until it holds fewer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const BoundOutcome outcome = c.run();
        EXPECT_EQ(outcome.notes, c.expected.notes);
        EXPECT_EQ(outcome.said, c.expected.said);
    }
}

// The notes of a pattern as "start+length:pitch", sorted.
std::string notesText(const model::Pattern& pattern) {
    std::vector<std::string> notes;
    for (const model::NotePtr& n : pattern.part.notes) {
        notes.push_back(json::numberToString(n->s) + "+" + json::numberToString(n->l) + ":" +
                        json::numberToString(n->p));
    }
    std::sort(notes.begin(), notes.end());
    std::string out;
    for (const std::string& note : notes) out += note + " ";
    return out;
}

// What the roll lets a musician draw, as many notes as it takes, comes back
// whole from a MIDI export and import and from a saved project opened again.
TEST(NoteBound, APatternDrawnToTheBoundComesBackWholeFromMidiAndProject) {
    AtTheBound drawn(0);
    drawn.app->setRecording(true);  // the roll draws into ORIGINAL
    drawn.app->rollSnap = 0.25;
    for (int k = 0; k < 70; ++k) {
        drawn.app->rollPress((k % 64) * 0.25, 60 + k / 64 * 7, nullptr, false);
        drawn.app->endNoteDrag();
    }
    drawn.app->setRecording(false);
    const std::string notes = notesText(drawn.original(1));
    EXPECT_EQ(drawn.original(1).part.notes.size(), 64u);

    AtTheBound imported(0);
    files::MidiExportResult exported;
    const files::MidiImportResult result = imported.app->importMidiFile(drawn.app->renderMidiExport(&exported));
    ASSERT_TRUE(result.ok) << exported.error << result.error;
    EXPECT_EQ(result.lines.front(), "SLOT 1: \"SLOT 1 BASS\", 64 notes");
    EXPECT_EQ(notesText(imported.original(1)), notes);

    AtTheBound opened(0);
    const std::string text = drawn.app->projectText();
    const files::LoadReport report = opened.app->loadProjectText(text);
    EXPECT_TRUE(report.ok && report.warnings.empty());
    EXPECT_EQ(notesText(opened.original(1)), notes);
    EXPECT_EQ(json::stringifyJson(model::patternToJson(opened.original(1), false), 0),
              json::stringifyJson(model::patternToJson(drawn.original(1), false), 0));
}

}  // namespace
}  // namespace lr8::app
