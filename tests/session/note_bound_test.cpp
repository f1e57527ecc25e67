/*
 * Puts notes into patterns along many routes and checks how many stay and what is said about the
 * rest. Two limits are kept apart: 1024 is the safety bound on notes coming in, while 64 is the
 * ceiling for transformations that cut, repeat or fill. Holding builds a headless session with a
 * chosen number of notes, and table tests run each route in a fresh session and compare the Kept
 * result. The last test sends one large pattern through MIDI, project and session text and
 * compares it with its source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/midi/midi_file.h"
#include "files/midi/midi_file_writer.h"
#include "json/number_text.h"
#include "json/value.h"
#include "model/kinds.h"
#include "model/storage/pattern_json.h"
#include "session/runtime/standard_error.h"
#include "support/clock_ticks.h"
#include "support/generator_session.h"
#include "support/headless_lyrane.h"
#include "support/standard_error_capture.h"

namespace lr8::app {
namespace {

// A session whose slot 1 ORIGINAL P1 holds `count` distinct notes spread over
// `onsets` starts an even distance apart from step 0 (pitches 20, 21, ... on
// each), each with division count `r`.
// The text of a stored session, for a session to start from.
struct StoredSession {
    std::string text;
};

// Works on slot index 0, which the messages call SLOT 1 or BASS. Pattern numbers given to
// original() and captured() count from 1, so P1 is element 0.
struct Holding : test::HeadlessLyrane {
    // Stored text goes to the base class constructor, because the session is restored while the
    // object is being built; an empty text passes no stored entry at all. Filling comes last and
    // does nothing for a count of 0, so a restored pattern keeps exactly the notes it came with.
    explicit Holding(int count = 0, double r = 0, int onsets = 16, const StoredSession& stored = {})
        : test::HeadlessLyrane(stored.text.empty() ? std::initializer_list<std::pair<std::string, std::string>>{}
                                                   : std::initializer_list<std::pair<std::string, std::string>>{
                                                         {Lyrane::kSessionName, stored.text}}) {
        queue.advance(10000);
        app->ensureEngine();
        fill(original(1), count, r, onsets);
    }
    // Pushes notes straight into the pattern without applying any bound, which is how a test gets
    // a source of 1,100 notes.
    static void fill(model::Pattern& pattern, int count, double r = 0, int onsets = 16) {
        if (count == 0) return;
        pattern.part.usesNotes = true;
        for (int k = 0; k < count; ++k) {
            // Both divisions are on whole numbers. With 7 onsets, k = 4 starts at 4 * 16 / 7 = 9,
            // and k = 7 wraps to step 0 one pitch higher, at 21. With up to 16 onsets no pair of
            // start and pitch comes twice, so no note can be taken for a duplicate of another.
            const double start = static_cast<double>(k % onsets * 16 / onsets);
            pattern.part.notes.push_back(
                std::make_shared<model::Note>(model::Note{start, 0.5, 20.0 + k / onsets, 1, r}));
        }
    }
    // Changes the note objects in place, so anything else holding the same pointers sees the new
    // length too.
    static void lengthen(model::Pattern& pattern, double length) {
        for (const model::NotePtr& note : pattern.part.notes) note->l = length;
    }
    model::Pattern& original(int n) { return *app->slots[0].original[static_cast<std::size_t>(n - 1)]; }
    // Goes through ensureSets() because the captured patterns live in a sets record that a slot
    // may not have yet.
    model::Pattern& captured(int n) {
        return *app->ensureSets(app->slots[0]).captured[static_cast<std::size_t>(n - 1)];
    }
    // ORIGINAL P1 copied into CAPTURED P1, which is shown.
    void showCapturedCopy() {
        app->copyPattern(model::kSetOriginal, 1, model::kSetCaptured, 1);
        app->chooseSetAndPattern(model::kSetCaptured, 1, false);
    }
    // Releasing at once leaves no key held when the next one is pressed.
    void key(int pitch) {
        app->keyboardNoteOn(pitch);
        app->keyboardNoteOff(pitch);
    }
    // Keys of distinct pitches from `low` up, played live on the step the
    // transport is on; the transport then moves on a step.
    void playLive(int keys, int low) {
        // All keys go down before the clock moves, so they fall on the same step; clockDiv ticks
        // then make one step.
        for (int k = 0; k < keys; ++k) key(low + k);
        test::runTicks(*app, queue, app->clockDiv);
    }
    void startLiveRecording() {
        // Starting playback is what makes this live recording: the step-recording cases call
        // setRecording(true) with the transport stopped. The tick lets the transport run before
        // the first key is played.
        app->startPlayback();
        app->setRecording(true);
        test::runTicks(*app, queue, 1);
    }
    // `count` notes drawn in the roll at distinct starts and pitches from `low` up.
    void draw(int count, int low = 60) {
        app->rollSnap = 0.25;
        // 64 starts a quarter step apart cover 16 steps, then the pitch rises by 2, so with low =
        // 60 note 64 is drawn at step 0 on pitch 62. Ending the drag after each press makes the
        // next press a gesture of its own.
        for (int k = 0; k < count; ++k) {
            app->rollPress((k % 64) * 0.25, low + k / 64 * 2, nullptr, false);
            app->endNoteDrag();
        }
    }
};

std::size_t noteCount(const model::Pattern& pattern) { return pattern.part.notes.size(); }

using test::standardErrorOf;

// A MIDI file of one track named "SLOT 1" with `count` notes of distinct
// starts and pitches in its first pattern (division 96, clock division 6).
std::string slotOneFile(int count) {
    files::MidiFile file;
    file.tracks.push_back({"SLOT 1", {}, {}, {}});
    // The expression k % 64 * 6 means (k % 64) * 6, so note 65 starts at tick 6 with pitch 21. At
    // 1,100 notes the pitches run from 20 to 37.
    for (int k = 0; k < count; ++k) file.tracks[0].notes.push_back({k % 64 * 6, 6, 0, 20 + k / 64, 100});
    return files::writeMidiFile(file);
}

// A generated variation whose first pattern of slot 1 holds `count` notes,
// selected in an open generator over an idea of one bar.
void offerVariation(Holding& b, int count) {
    b.app->addNote(0, 1, model::Note{0, 1, 60, 1});
    test::openGenerator(*b.app);
    const std::shared_ptr<GenVariation> variation = test::markedVariation(1, 0);
    model::Pattern& first = *variation->slotPatterns[0][0];
    // Clearing first makes the count exact, whatever notes the marked variation came with.
    first.part.notes.clear();
    Holding::fill(first, count);
    b.app->gen->variations.push_back(GenEntry{0, variation, {}, 0, false, 0});
    b.app->gen->selected = 0;
}

// BUILD P1 holding `count` notes on four starts, played cut in four by DIV.
void offerBuild(Holding& b, int count) {
    model::Pattern& build = *b.app->ensureSets(b.app->slots[0]).build[0];
    Holding::fill(build, count, 0, 4);
    // DIV is only a setting on the pattern here. The notes stay uncut in BUILD until ACCEPT BUILD
    // writes them out in pieces.
    build.xf().div = 4;
}

// The text of a session whose ORIGINAL P1 of slot 1 holds `count` notes.
std::string sessionHolding(int count) {
    // The session that wrote the text ends with this function, so one started from the text shares
    // no note objects with it.
    Holding b(count);
    return json::stringifyJson(b.app->sessionValue(), 0);
}

struct Kept {
    std::size_t notes;  // in the pattern the path writes into
    std::string said;   // what the path says of it (empty: nothing)
};

// Every path by which a musician's notes enter a pattern, offered more notes
// than the transformations' 64: each keeps them all. Offered past the safety
// bound of 1024, each keeps 1024 and says what it left out, where it speaks:
// its own line, report or status, and standard error where it has none.
TEST(NoteBound, EveryPathKeepsEveryNoteUpToTheSafetyBound) {
    // run is called only in the loop at the end, under the trace of its own path. Each case builds
    // its own sessions there, so none sees notes or messages left by another.
    struct Case {
        const char* path;
        std::function<Kept()> run;
        Kept expected;
    };
    const Case cases[] = {
        {"live recording, 100 keys on one step",
         [] {
             Holding b;
             b.startLiveRecording();
             // Pitches 20 to 119 all differ, so 100 notes share one step.
             b.playLive(100, 20);
             return Kept{noteCount(b.original(1)), ""};
         },
         {100, ""}},
        {"live overdub of 1,024 distinct notes, then one key more",
         [] {
             Holding b;
             b.startLiveRecording();
             // 16 steps of 64 keys make 1024 notes. They use pitches 30 to 93, so the later key
             // 100 is a new note and not a repeat of one already there.
             for (int step = 0; step < 16; ++step) b.playLive(64, 30);
             EXPECT_EQ(noteCount(b.original(1)), 1024u);
             const std::string said = standardErrorOf([&b] { b.key(100); });
             return Kept{noteCount(b.original(1)), said};
         },
         {1024, "BASS ORIGINAL P1 holds 1024 notes, the most a pattern takes: the note is not written.\n"}},
        {"step recording, 100 keys",
         [] {
             Holding b;
             b.app->setRecording(true);
             for (int k = 0; k < 100; ++k) b.key(20 + k);
             return Kept{noteCount(b.original(1)), ""};
         },
         {100, ""}},
        {"step recording into a pattern of 1,024",
         [] {
             // 1024 notes on 16 starts take pitches 20 to 83, so key 100 cannot meet an existing
             // note on any step.
             Holding b(1024);
             b.app->setRecording(true);
             const std::string said = standardErrorOf([&b] { b.key(100); });
             // The page and standard error must carry the same sentence; the printed one only adds
             // a line break.
             EXPECT_EQ(b.app->twistMessage + "\n", said) << "the page does not say it";
             return Kept{noteCount(b.original(1)), said};
         },
         {1024, "BASS ORIGINAL P1 holds 1024 notes, the most a pattern takes: the note is not written.\n"}},
        {"drawing 100 notes in the roll",
         [] {
             Holding b;
             b.showCapturedCopy();
             b.draw(100);
             return Kept{noteCount(b.captured(1)), ""};
         },
         {100, ""}},
        {"drawing into a pattern of 1,024",
         [] {
             Holding b(1024);
             b.showCapturedCopy();
             // Pitch 90 lies above the filled range of 20 to 83, so the press lands on an empty
             // place in the roll.
             const std::string said = standardErrorOf([&b] { b.draw(1, 90); });
             EXPECT_EQ(b.app->twistMessage + "\n", said) << "the page does not say it";
             return Kept{noteCount(b.captured(1)), said};
         },
         {1024, "BASS CAPTURED P1 holds 1024 notes, the most a pattern takes: the note is not drawn.\n"}},
        {"CONVERT of a variation of 100 notes in a pattern",
         [] {
             Holding b;
             offerVariation(b, 100);
             b.app->convertVariation();
             return Kept{noteCount(b.original(1)), b.app->gen->status};
         },
         {100, "Variation 1 is now ORIGINAL (P1\u2013P1). UNDO CONVERT takes it back."}},
        {"CONVERT of a variation of 1,100 notes in a pattern",
         [] {
             Holding b;
             // 1100 - 1024 = 76 notes are over the bound. The status keeps its usual text and adds
             // that count behind it.
             offerVariation(b, 1100);
             b.app->convertVariation();
             return Kept{noteCount(b.original(1)), b.app->gen->status};
         },
         {1024,
          "Variation 1 is now ORIGINAL (P1\u2013P1). UNDO CONVERT takes it back. SLOT 1 P1: 76 notes past 1024, the "
          "most a pattern takes, left out."}},
        {"MIDI import of 100 notes in a pattern",
         [] {
             Holding b;
             const files::MidiImportResult result = b.app->importMidiFile(slotOneFile(100));
             return Kept{noteCount(b.original(1)), result.lines.back()};
         },
         {100, "SLOT 1: \"SLOT 1\", 100 notes"}},
        {"MIDI import of 1,100 notes in a pattern",
         [] {
             Holding b;
             const files::MidiImportResult result = b.app->importMidiFile(slotOneFile(1100));
             // The line about left-out notes comes last in the report. Without any left out, as
             // with 100 notes, the last line is the track's own.
             return Kept{noteCount(b.original(1)), result.lines.back()};
         },
         {1024, "SLOT 1: 76 notes beyond 1024 in a pattern left out (P1 76)"}},
        {"ACCEPT BUILD of 30 notes cut in four by DIV",
         [] {
             Holding b;
             offerBuild(b, 30);
             b.app->acceptBuild();
             return Kept{noteCount(b.original(1)), b.app->twistMessage};
         },
         {120, ""}},
        {"ACCEPT BUILD of 300 notes cut in four by DIV",
         [] {
             Holding b;
             // 300 * 4 = 1200 pieces, 176 past the bound. The bound counts the pieces after the
             // cut, which is why 300 notes can exceed it.
             offerBuild(b, 300);
             b.app->acceptBuild();
             return Kept{noteCount(b.original(1)), b.app->twistMessage};
         },
         {1024, "ACCEPT BUILD P1: 176 notes past 1024, the most a pattern takes, left out."}},
        {"opening a project whose pattern holds 100 notes",
         [] {
             Holding older(100);
             Holding b;
             const files::LoadReport report = b.app->loadProjectText(older.app->projectText());
             return Kept{noteCount(b.original(1)), report.warnings.empty() ? "" : report.warnings.back()};
         },
         {100, ""}},
        {"opening a project whose pattern holds 1,100 notes",
         [] {
             Holding older(1100);
             Holding b;
             // The older session writes all its 1,100 notes into the text, so the reduction to
             // 1024 and its warning come from loading.
             const files::LoadReport report = b.app->loadProjectText(older.app->projectText());
             return Kept{noteCount(b.original(1)), report.warnings.empty() ? "" : report.warnings.back()};
         },
         {1024, "BASS ORIGINAL P1, the pattern: 76 notes past 1024, the most a pattern takes, left out"}},
        {"the stored session whose pattern holds 100 notes",
         [] {
             const std::string session = sessionHolding(100);
             // Declared outside the lambda so that the session outlives the capture and can be
             // counted afterwards. Building it inside is what puts messages printed during the
             // restore into said.
             std::unique_ptr<Holding> b;
             const std::string said =
                 standardErrorOf([&] { b = std::make_unique<Holding>(0, 0, 16, StoredSession{session}); });
             return Kept{noteCount(b->original(1)), said};
         },
         {100, ""}},
        {"the stored session whose pattern holds 1,100 notes",
         [] {
             const std::string session = sessionHolding(1100);
             std::unique_ptr<Holding> b;
             const std::string said =
                 standardErrorOf([&] { b = std::make_unique<Holding>(0, 0, 16, StoredSession{session}); });
             return Kept{noteCount(b->original(1)), said};
         },
         {1024,
          "The stored session: BASS ORIGINAL P1, the pattern: 76 notes past 1024, the most a pattern takes, "
          "left out.\n"}},
        {"FORM's render of a 100-note ORIGINAL",
         [] {
             Holding b(100);
             b.app->chooseSet(model::kSetCaptured);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {100, ""}},
        {"FORM's render of a pass of 1,200 notes (600 cut in two by DIV)",
         [] {
             // 600 notes cut in two make a pass of 1200, so 176 are left out although the source
             // itself is below the bound.
             Holding b(600, 0, 8);
             b.original(1).xf().div = 2;
             b.app->chooseSet(model::kSetCaptured);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {1024, "FORM P1: 176 notes past 1024, the most a pattern takes, left out."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Kept kept = c.run();
        EXPECT_EQ(kept.notes, c.expected.notes);
        EXPECT_EQ(kept.said, c.expected.said);
    }
}

// The transformations keep their own rule: a cut never takes a pattern past
// 64 notes. It is scaled down or skipped and said; a pattern that already
// holds more keeps every note it does not cut; and DIV and FORM leave the
// TWIST IT message alone unless they have their own scaling to say.
TEST(NoteBound, TransformationsCutNoPatternPast64) {
    // Planted before a transformation that fits its limit. Finding it unchanged shows that the
    // transformation neither cleared nor replaced the message.
    constexpr const char* kEarlier = "Too few notes here for TWIST IT -- it needs at least 3.";
    struct Case {
        const char* path;
        std::function<Kept()> run;
        Kept expected;
    };
    const Case cases[] = {
        {"DIV 2 of 64 notes",
         [] {
             // Cutting 64 notes in two would give 128, so the whole cut is skipped and not applied
             // to a part of the notes.
             Holding b(64, 0, 4);
             b.showCapturedCopy();
             b.app->cutNotes(2);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, "DIV 2: too many notes to cut them (a pattern holds 64)."}},
        {"DIV 2 of 100 notes",
         [] {
             Holding b(100, 0, 4);
             b.showCapturedCopy();
             b.app->cutNotes(2);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {100, "DIV 2: too many notes to cut them (a pattern holds 64)."}},
        {"DIV 2 of 32 notes, the TWIST IT message left as it was",
         [kEarlier] {
             // 32 * 2 = 64 reaches the limit exactly and is still allowed.
             Holding b(32, 0, 4);
             b.showCapturedCopy();
             b.app->twistMessage = kEarlier;
             b.app->cutNotes(2);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, kEarlier}},
        {"FORM's pass of 64 notes repeated twice",
         [] {
             // The 2 is each note's division count, which FORM takes as repeats of the pass. 64 *
             // 2 = 128 does not fit, so the repeats go down to 1; the later case of 16 notes gives
             // 32 and needs no scaling.
             Holding b(64, 2);
             b.app->chooseSet(model::kSetCaptured);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {64, "FORM P1: 2 repeats \u2192 1 -- a pattern holds 64 notes."}},
        {"FORM's pass of 100 notes repeated twice",
         [] {
             Holding b(100, 2);
             b.app->chooseSet(model::kSetCaptured);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {100, "FORM P1: 2 repeats \u2192 1 -- a pattern holds 64 notes."}},
        {"FORM's pass of 16 notes repeated twice, the TWIST IT message left as it was",
         [kEarlier] {
             Holding b(16, 2);
             b.app->twistMessage = kEarlier;
             b.app->chooseSet(model::kSetCaptured);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {32, kEarlier}},
        {"FORM's PLAYBACK of a pass of 64 notes repeated twice, over P1-16",
         [] {
             Holding b(64, 2);
             model::FormSegment playback;
             playback.kind = "playback";
             b.app->setFormSegment(playback);
             // P16 is the last pattern written, so its count shows that the scaling reaches the
             // end of the range, while a single message covers P1-16.
             return Kept{noteCount(b.captured(16)), b.app->twistMessage};
         },
         {64, "FORM P1-16: 2 repeats \u2192 1 -- a pattern holds 64 notes."}},
        {"FORM's RANDOM pass of 7 chords of 9 long notes that ENERGY would fill",
         [] {
             // 7 starts of 9 pitches make 63 notes, one below the limit, at steps 0, 2, 4, 6, 9,
             // 11 and 13. The expected count stays at 63, so the one free place is not filled
             // either.
             Holding b(63, 0, 7);
             b.lengthen(b.original(1), 2);
             model::FormSegment random;
             random.vary.emplace().energy = {1};
             b.app->setFormSegment(random);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {63, "FORM P1: ENERGY fill cut short -- a pattern holds 64 notes."}},
        {"EVOLVE's developing passes of 7 chords of 9 long notes, ENERGY up",
         [] {
             Holding b(63, 0, 7);
             b.lengthen(b.original(1), 2);
             b.app->loopLo = 1;
             b.app->loopHi = 3;
             b.app->setEvolveDrums(false);
             // Energy is raised at P2 and P3 only, and the message names just those two. CAPTURED
             // P2 is the first of them.
             b.app->setEnergyPoint(2, 100);
             b.app->setEnergyPoint(3, 100);
             b.app->evolve();
             return Kept{noteCount(b.captured(2)), b.app->twistMessage};
         },
         {63, "EVOLVE P2-3: ENERGY fill cut short -- a pattern holds 64 notes."}},
        {"\"Machine Gun\" on 100 notes",
         [] {
             Holding b(100);
             b.showCapturedCopy();
             // A pattern already above 64 is refused the cut but not trimmed, so all 100 notes
             // remain.
             b.app->applyTwistPreset(17);
             return Kept{noteCount(b.captured(1)), b.app->twistMessage};
         },
         {100, "Machine Gun: too many notes to cut them (a pattern holds 64)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Kept kept = c.run();
        EXPECT_EQ(kept.notes, c.expected.notes);
        EXPECT_EQ(kept.said, c.expected.said);
    }
}

// The notes of a pattern as "start+length:pitch", sorted.
std::string sortedNotesText(const model::Pattern& pattern) {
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

// 300 notes drawn in the roll come back whole from a MIDI export and import,
// from a saved project opened again and from the stored session.
TEST(NoteBound, A300NotePatternComesBackWholeFromMidiProjectAndSession) {
    Holding drawn;
    drawn.app->setRecording(true);  // the roll draws into ORIGINAL
    // 300 notes at 64 to a pitch use five pitches, 60, 62, 64, 66 and 68, the last with 44 notes.
    drawn.draw(300);
    drawn.app->setRecording(false);
    ASSERT_EQ(noteCount(drawn.original(1)), 300u);
    const std::string notes = sortedNotesText(drawn.original(1));

    Holding imported;
    files::MidiExportResult exported;
    // The export runs as the argument and fills exported before the import starts, so the
    // assertion below can print the error of either half.
    const files::MidiImportResult result = imported.app->importMidiFile(drawn.app->renderMidiExport(&exported));
    ASSERT_TRUE(result.ok) << exported.error << result.error;
    EXPECT_EQ(result.lines.front(), "SLOT 1: \"SLOT 1 BASS\", 300 notes");
    EXPECT_EQ(sortedNotesText(imported.original(1)), notes);

    Holding opened;
    const files::LoadReport report = opened.app->loadProjectText(drawn.app->projectText());
    // Loading can succeed and still leave notes out, which it reports as a warning, so ok alone
    // would not prove the pattern whole.
    EXPECT_TRUE(report.ok && report.warnings.empty());
    // Compares the patterns as JSON text, so it covers whatever patternToJson() writes and not
    // just the three fields used for MIDI.
    EXPECT_EQ(json::stringifyJson(model::patternToJson(opened.original(1), false), 0),
              json::stringifyJson(model::patternToJson(drawn.original(1), false), 0));

    // A count of 0 adds no notes, so what this pattern holds comes from the stored text alone.
    Holding restored(0, 0, 16, StoredSession{json::stringifyJson(drawn.app->sessionValue(), 0)});
    EXPECT_EQ(json::stringifyJson(model::patternToJson(restored.original(1), false), 0),
              json::stringifyJson(model::patternToJson(drawn.original(1), false), 0));
}

}  // namespace
}  // namespace lr8::app
