#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/number_text.h"
#include "json/value.h"
#include "model/storage/pattern_json.h"
#include "support/clock_ticks.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::kNaN;

// A headless object on the fake clock, engine live, at queue time 10 s.
struct Recorder : test::HeadlessLyrane {
    Recorder() {
        queue.advance(10000);
        app->ensureEngine();
    }
    model::Pattern& pattern(int n) { return *app->slots[0].original[static_cast<std::size_t>(n - 1)]; }
    // On until n more of the run's ticks have been heard: what a key played
    // then is played against.
    void ticks(double n) {
        heardTicks += n;
        test::runToHeardTick(queue, runStart, 60 / app->bpm / 24, heardTicks);
    }
    // Playing and recording; the first tick has not been heard yet.
    void startRecording(const std::string& mode = "overdub", bool quantize = true) {
        app->recMode = mode;
        app->recQuantize = quantize;
        runStart = io.currentTime();
        heardTicks = 0;
        app->startPlayback();
        app->setRecording(true);
    }
    void midi(unsigned char status, int note, int velocity) {
        const unsigned char bytes[3] = {status, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
        app->handleMidiMessage(bytes, 3);
    }
    void keyDown(int note, int velocity = 100) { midi(0x90, note, velocity); }
    void keyUp(int note) { midi(0x80, note, 0); }
    void put(int n, double s, double p) {
        auto note = std::make_shared<model::Note>();
        note->s = s;
        note->p = p;
        app->insertNote(pattern(n), note);
    }
    // The pitches on a 0-based step, in list order.
    std::vector<double> pitchesAt(int n, double s) {
        std::vector<double> pitches;
        for (const auto& note : pattern(n).part.notes) {
            if (note->s == s) pitches.push_back(note->p);
        }
        return pitches;
    }
    double runStart = 0;
    double heardTicks = 0;
    // Every slot's patterns as text, to show that nothing changed.
    std::string allPatterns() const {
        std::string text;
        for (const Slot& slot : app->slots) {
            for (const auto& p : slot.original) text += json::stringifyJson(model::patternToJson(*p, true), 0);
        }
        return text;
    }
};

// Recording writes no note past the safety bound of 1024 notes a pattern,
// live or step by step. A note that takes the place of one (same step and
// pitch, or a REPLACE of its step) still goes in.
TEST(Recording, KeepsAPatternWithinTheSafetyBound) {
    struct Case {
        const char* name;
        bool running;
        std::string mode;
        int pitch;
        std::size_t notes;  // after the key
        bool written;
    };
    // Pattern 1 holds 1024 notes, 64 on every step, pitches 40..103; keys
    // go in on step 0 (index 0 of the selected step while stopped).
    const Case cases[] = {
        {"live overdub, a new pitch", true, "overdub", 110, 1024, false},
        {"step overdub, a new pitch", false, "overdub", 110, 1024, false},
        {"live overdub, a pitch already there", true, "overdub", 41, 1024, true},
        {"live replace", true, "replace", 110, 961, true},
        {"step replace", false, "replace", 110, 961, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        for (int step = 0; step < 16; ++step) {
            for (int pitch = 40; pitch < 104; ++pitch) r.put(1, step, pitch);
        }
        ASSERT_EQ(r.pattern(1).part.notes.size(), 1024u);
        if (c.running) {
            r.startRecording(c.mode, false);
            r.ticks(1);
        } else {
            r.app->recMode = c.mode;
            r.app->setRecording(true);
            r.app->selectedStep = 1;
        }
        r.keyDown(c.pitch);
        r.keyUp(c.pitch);
        EXPECT_EQ(r.pattern(1).part.notes.size(), c.notes);
        EXPECT_EQ(r.app->writingIntoFullPattern(), c.notes == 1024);
        const std::vector<double> atStep = r.pitchesAt(1, 0);
        EXPECT_EQ(std::find(atStep.begin(), atStep.end(), c.pitch) != atStep.end(), c.written);
        if (!c.running) {
            EXPECT_EQ(r.app->selectedStep, 2) << "the step moves on all the same";
        }
        r.keyDown(111);
        r.keyUp(111);
        EXPECT_LE(r.pattern(1).part.notes.size(), 1024u);
    }
}

TEST(LiveRecording, LengthIsTheHeldTicksInStepsRoundedAndAtLeastOne) {
    struct Case {
        double held;
        double length;
    };
    // Division 6: 13 ticks are 2.17 steps, 15 are 2.5 and round up.
    const Case cases[] = {{0, 1}, {1, 1}, {6, 1}, {9, 2}, {13, 2}, {15, 3}, {18, 3}};
    for (const Case& c : cases) {
        Recorder r;
        r.startRecording();
        r.ticks(1);
        r.keyDown(60);
        const model::NotePtr note = r.pattern(1).part.notes.at(0);
        EXPECT_TRUE(note->rec);  // not played while the key is down
        EXPECT_EQ(note->l, 1);
        r.ticks(c.held);
        r.keyUp(60);
        EXPECT_EQ(note->l, c.length) << c.held;
        EXPECT_FALSE(note->rec);
        EXPECT_EQ(note->s, 0);
        EXPECT_TRUE(r.app->liveTakes.empty());
    }
}

TEST(LiveRecording, QuantRoundsToTheNearestStepExceptForRandomDirections) {
    struct Case {
        double ticksBefore;  // ticks heard before the key goes down
        bool quantize;
        double stepTicks;  // the first step's own length; 0: the division
        double start;
    };
    // The key goes down as the k-th tick is heard: k - 1 ticks into the run,
    // (k - 1) mod 6 ticks into step (k - 1) / 6 + 1.
    const Case cases[] = {
        {1, true, 0, 0},  {2, true, 0, 0},  {3, true, 0, 0},  // the step's first half
        {4, true, 0, 1},  {5, true, 0, 1},  {6, true, 0, 1},  // from half way on: the next step
        {7, true, 0, 1},  {4, false, 0, 0}, {6, false, 0, 0},
        {6, true, 12, 0},  // 5 of 12 ticks: still the first half of a long step
        {7, true, 12, 1},  // 6 of 12: half way
        {2, true, 3, 0},   // 1 of 3 ticks
        {3, true, 3, 1},   // 2 of 3
        {0, true, 0, 0},   // before the first tick the next step is step 1
    };
    for (const Case& c : cases) {
        Recorder r;
        r.pattern(1).stepLength[0] = c.stepTicks;
        r.startRecording("overdub", c.quantize);
        r.ticks(c.ticksBefore);
        r.keyDown(60);
        EXPECT_EQ(r.pattern(1).part.notes.at(0)->s, c.start) << c.ticksBefore << " " << c.quantize;
    }
    for (double direction : {2.0, 4.0, 5.0}) {
        Recorder r;
        r.pattern(1).direction = direction;
        r.startRecording("overdub", true);
        r.ticks(5);
        r.keyDown(60);
        EXPECT_EQ(r.pattern(1).part.notes.at(0)->s, r.app->play->cursor.step - 1) << direction;
    }
}

TEST(LiveRecording, NotesNeverReachPastStepSixteenAndLoseTheNoteOffset) {
    struct Case {
        double ticksBefore;
        double held;
        double noteOffset;
        int key;
        double start, length, pitch;
    };
    const Case cases[] = {
        {91, 30, 0, 60, 15, 1, 60},  // step 16: length 1 at most
        {49, 72, 0, 60, 8, 8, 60},   // step 9: at most 8
        {1, 6, 2, 64, 0, 1, 62},     // playback adds the offset back
        {1, 6, -3, 64, 0, 1, 67},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.pattern(1).part.noteOffset = c.noteOffset;
        r.startRecording();
        r.ticks(c.ticksBefore);
        r.keyDown(c.key);
        r.ticks(c.held);
        r.keyUp(c.key);
        const model::Note& note = *r.pattern(1).part.notes.at(0);
        EXPECT_EQ(note.s, c.start);
        EXPECT_EQ(note.l, c.length);
        EXPECT_EQ(note.p, c.pitch);
    }
}

TEST(LiveRecording, ReplaceKeepsTheChordPlayedWithinOneDivisionOfTicks) {
    struct Case {
        const char* mode;
        double gap;  // ticks between the two keys, both on step 1 (12 ticks long)
        std::vector<double> pitches;
    };
    const Case cases[] = {
        {"replace", 1, {60, 64}},
        {"replace", 5, {60, 64}},
        {"replace", 6, {64}},  // a division later the second key clears the step again
        {"overdub", 6, {50, 60, 64}},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.put(1, 0, 50);
        r.put(1, 1, 52);
        r.pattern(1).stepLength[0] = 12;
        r.startRecording(c.mode, false);
        r.ticks(1);
        r.keyDown(60);
        r.ticks(c.gap);
        r.keyDown(64);
        EXPECT_EQ(r.pitchesAt(1, 0), c.pitches) << c.mode << " " << c.gap;
        EXPECT_EQ(r.pitchesAt(1, 1), std::vector<double>{52});  // other steps untouched
    }
}

TEST(LiveRecording, ReplaceClearsTheStepAgainOnTheNextPass) {
    Recorder r;
    r.pattern(1).length = 4;  // a pass of 24 ticks
    r.startRecording("replace", true);
    r.ticks(1);
    r.keyDown(60);
    r.ticks(1);
    r.keyDown(64);
    r.ticks(2);
    r.keyUp(60);
    r.keyUp(64);
    const model::SharedNotes first = r.pattern(1).part.notes;
    ASSERT_EQ(first.size(), 2u);

    r.ticks(21);  // tick 25: step 1 of the second pass
    r.keyDown(64);
    ASSERT_EQ(r.pitchesAt(1, 0), std::vector<double>{64});
    EXPECT_NE(r.pattern(1).part.notes[0], first[1]);
    r.keyDown(60);
    EXPECT_EQ(r.pitchesAt(1, 0), (std::vector<double>{64, 60}));
}

TEST(StepRecording, AChordFillsTheSelectedStepAndItsLastKeyMovesOn) {
    struct Case {
        const char* mode;
        std::vector<double> pitches;
        std::vector<double> again;  // after a new chord of 64 alone on the same step
    };
    const Case cases[] = {
        {"replace", {60, 64, 67}, {64}},
        {"overdub", {50, 60, 64, 67}, {50, 60, 67, 64}},  // the same pitch is replaced, not doubled
    };
    for (const Case& c : cases) {
        Recorder r;
        r.put(1, 2, 50);
        r.put(1, 3, 52);
        r.app->recMode = c.mode;
        r.app->selectedStep = 3;
        r.app->setRecording(true);
        for (int key : {60, 64, 67}) r.app->keyboardNoteOn(key);
        EXPECT_EQ(r.pitchesAt(1, 2), c.pitches) << c.mode;
        EXPECT_EQ(r.pitchesAt(1, 3), std::vector<double>{52});
        for (const auto& note : r.pattern(1).part.notes) {
            EXPECT_EQ(note->l, 1);
            EXPECT_FALSE(note->rec);
        }
        r.app->keyboardNoteOff(64);
        r.app->keyboardNoteOff(60);
        EXPECT_EQ(r.app->selectedStep, 3);
        r.app->keyboardNoteOff(67);
        EXPECT_EQ(r.app->selectedStep, 4);
        r.app->selectedStep = 3;
        r.app->keyboardNoteOn(64);
        EXPECT_EQ(r.pitchesAt(1, 2), c.again) << c.mode;
    }
}

TEST(StepRecording, KeyboardNotesSoundFor160MsAndMidiKeepsItsVelocity) {
    Recorder r;
    r.app->setRecording(true);
    r.io.log.clear();
    r.app->keyboardNoteOn(60);
    r.app->keyboardNoteOff(60);
    EXPECT_EQ(r.io.calls("sendEvent"),
              std::vector<std::string>{"sendEvent 0 0 60 " + json::numberToString(100 / 127.0) + " 0"});
    r.queue.advance(159);
    EXPECT_EQ(r.io.calls("sendEvent").size(), 1u);
    r.queue.advance(1);
    EXPECT_EQ(r.io.calls("sendEvent").back(), "sendEvent 0 1 60 0 0");

    struct Case {
        bool velocityMode;
        bool keyboard;
        double v;
    };
    const Case cases[] = {{true, false, 64 / 127.0}, {false, false, 1}, {true, true, 1}};
    for (const Case& c : cases) {
        Recorder s;
        s.app->velocityMode = c.velocityMode;
        s.app->setRecording(true);
        if (c.keyboard) {
            s.app->keyboardNoteOn(60);
        } else {
            s.keyDown(60, 64);
        }
        EXPECT_EQ(s.pattern(1).part.notes.at(0)->v, c.v);
    }
}

TEST(StepRecording, ReleasingTheChordWalksTheLoopWindowAndChainsWithNext) {
    struct Case {
        double start, length, selected;
        bool next;
        double editing;
        double editingAfter, selectedAfter;
    };
    const Case cases[] = {
        {1, 4, 2, false, 3, 3, 3},   {1, 4, 4, false, 3, 3, 1},    // back to the window's first step
        {1, 4, 4, true, 3, 4, 5},                                  // pattern 4's window starts at 5
        {1, 4, 4, true, 16, 16, 1},                                // nothing follows pattern 16
        {1, 4, 7, false, 3, 3, 8},                                 // outside the window: simply the next step
        {1, 4, 16, false, 3, 3, 1},  {15, 4, 16, false, 3, 3, 1},  // the window wraps: 15, 16, 1, 2
        {15, 4, 2, false, 3, 3, 15}, {1, 4, kNaN, false, 3, 3, 1},
    };
    for (const Case& c : cases) {
        Recorder r;
        for (int n = 1; n <= 16; ++n) {
            r.pattern(n).start = c.start;
            r.pattern(n).length = c.length;
        }
        r.pattern(4).start = 5;
        r.app->nextChain = c.next;
        r.app->editingSeq = c.editing;
        r.app->selectedStep = c.selected;
        r.app->play = model::makePlayState(r.app->slots[0].original, c.editing, false);
        r.app->advanceRecordStep();
        EXPECT_EQ(r.app->editingSeq, c.editingAfter) << c.start << " " << c.selected;
        EXPECT_EQ(r.app->selectedStep, c.selectedAfter) << c.start << " " << c.selected;
        // A stopped player moves along to the chained pattern.
        EXPECT_EQ(r.app->play->cursor.pattern, c.editingAfter);
    }
}

TEST(Recording, StepsAndPatternsOutsideTheirRangeRecordNothing) {
    Recorder r;
    const std::string before = r.allPatterns();
    r.app->setRecording(true);
    for (double step : {0.0, 17.0, 2.5, kNaN}) {
        r.app->selectedStep = step;
        r.app->recordStepNote(60, false, 1);
    }
    r.app->selectedStep = 1;
    for (double n : {0.0, 17.0, kNaN}) {
        r.app->editingSeq = n;
        r.app->recordStepNote(60, false, 1);
    }
    r.app->editingSeq = 1;
    r.app->recordStepNote(128, false, 1);
    r.app->beginLiveNote(60, 1);  // the transport is stopped
    for (double x : {-1.0, 16.0, 2.5, kNaN}) r.app->removeNotesAtStep(r.pattern(1), x, {});
    for (auto [slot, n] : {std::pair{-1, 1}, {4, 1}, {0, 0}, {0, 17}}) r.app->addNote(slot, n, model::Note{});
    EXPECT_EQ(r.allPatterns(), before);

    r.app->addNote(3, 16, model::Note{2, 3, 61, 0.5});
    const auto& notes = r.app->slots[3].original[15]->part.notes;
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->p, 61);
}

TEST(Recording, RecOnWhileStoppedMovesToThePatternTheRollShows) {
    Recorder r;
    r.hooks.log.clear();
    r.pattern(5).start = 3;
    r.app->play = model::makePlayState(r.app->slots[0].original, 5, false);
    r.app->setRecording(true);
    EXPECT_EQ(r.app->editingSeq, 5);
    EXPECT_EQ(r.app->selectedStep, 3);
    EXPECT_EQ(r.app->selLo, 5);
    EXPECT_EQ(r.app->selHi, 5);

    r.app->nextChain = true;
    r.app->play->cursor.cue = 6;
    r.app->setRecording(false);
    EXPECT_FALSE(r.app->play->cursor.cue);
    EXPECT_EQ(r.hooks.calls("transportOptionsChanged").size(), 2u);

    for (auto [mode, next] : {std::pair{"overdub", "replace"}, {"replace", "overdub"}, {"", "replace"}}) {
        r.app->recMode = mode;
        r.app->toggleRecMode();
        EXPECT_EQ(r.app->recMode, next);
    }
}

}  // namespace
}  // namespace lr8::app
