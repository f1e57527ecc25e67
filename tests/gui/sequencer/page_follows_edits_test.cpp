#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gui/kit/model_access.h"
#include "gui/support/page_fixture.h"

// The page works the FORM states and the roll's copy of the notes out again
// only when the model's edit count moved (the transport's progress leaves it
// alone). Every road a note of a pattern can be written by must raise it, or
// the sets grid and the roll go on showing what was: each case edits through
// the road the program uses and checks the page against the model's own,
// uncached answer.
namespace lr8::gui {
namespace {

using Edit = std::function<void(PageFixture&)>;

// Through the page's road, as a view's control does it.
Edit acting(std::function<void(app::Lyrane&)> call) {
    return [call](PageFixture& f) { act(f.view->getContext(), call); };
}
// Through the road of the operations that take the lock themselves.
Edit actingUnlocked(std::function<void(app::Lyrane&)> call) {
    return [call](PageFixture& f) { actUnlocked(f.view->getContext(), call); };
}

std::string bigEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A Standard MIDI file of one track: three notes a step apart.
std::string threeNoteFile() {
    const std::string events = std::string("\x00\x90\x30\x64", 4) + std::string("\x18\x80\x30\x00", 4) +
                               std::string("\x00\x90\x34\x64", 4) + std::string("\x18\x80\x34\x00", 4) +
                               std::string("\x00\x90\x37\x64", 4) + std::string("\x18\x80\x37\x00", 4);
    return "MThd" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(96, 2) + "MTrk" +
           bigEndian(static_cast<unsigned>(events.size() + 4), 4) + events + std::string("\x00\xFF\x2F\x00", 4);
}

model::NotePtr firstNote(app::Lyrane& m) { return m.currentPattern()->part.notes.front(); }

// A MIDI keyboard's note while REC runs: the MIDI input takes the lock
// itself and calls the model, past the page's road.
void playFromMidiKeyboard(PageFixture& f) {
    app::Lyrane& m = f.model();
    const std::lock_guard<app::ModelLock> lock(m.lock);
    const unsigned char on[] = {0x90, 67, 100};
    const unsigned char off[] = {0x80, 67, 0};
    m.handleMidiMessage(on, 3);
    m.clockTick(0.05);
    m.handleMidiMessage(off, 3);
}

// What FORM shows and the notes the roll would draw, as the model says.
struct Shown {
    std::array<int, 16> states;
    std::vector<std::array<double, 5>> notes;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(PageFixture& f) {
    const std::lock_guard<app::ModelLock> lock(f.model().lock);
    Shown shown{f.model().formStates(), {}};
    for (const app::Lyrane::RollNote& n : f.model().rollNotes())
        shown.notes.push_back({n.note.s, n.note.l, n.note.p, n.note.v, n.note.r});
    return shown;
}

// TWIST IT draws a fresh seed each press, and on a few notes a draw can leave
// them as they were: the musician presses again until they move.
void twistUntilTheNotesMove(PageFixture& f) {
    const Shown before = shownBy(f);
    for (int press = 0; press < 100 && shownBy(f) == before; ++press)
        act(f.view->getContext(), [](app::Lyrane& m) { m.surpriseMe(); });
}

// The clock's ticks on the timer thread, which takes the lock itself, until
// the playhead reaches the next step: there a held (armed) knob is written.
void clockToTheNextStep(PageFixture& f) {
    app::Lyrane& m = f.model();
    const std::lock_guard<app::ModelLock> lock(m.lock);
    const double step = m.play->cursor.step;
    for (int tick = 0; tick < 100 && m.play->cursor.step == step; ++tick) m.clockTick(0.05 * tick);
}

// The MOD WHEEL turned on a MIDI keyboard, on its input thread.
void turnTheModWheel(PageFixture& f) {
    app::Lyrane& m = f.model();
    const std::lock_guard<app::ModelLock> lock(m.lock);
    const unsigned char wheel[] = {0xB0, 1, 100};
    m.handleMidiMessage(wheel, 3);
}

struct Page {
    // Slot 1: ORIGINAL P1 and P2 with a few notes, a PLAYBACK of P1 over
    // every position (so an edit of ORIGINAL P1 turns every position's FORM
    // state), ORIGINAL P1 in the roll; one pass has drawn it.
    Page() {
        app::Lyrane& m = f.model();
        {
            const std::lock_guard<app::ModelLock> lock(m.lock);
            for (int i = 0; i < 4; ++i) m.addNote(0, 1, model::Note{i * 4.0, 2, 60.0 + i * 2, 0.8});
            for (int i = 0; i < 3; ++i) m.addNote(0, 2, model::Note{i * 2.0, 1, 72.0 - i, 0.6});
        }
        model::FormSegment playback;
        playback.at = 1;
        playback.kind = "playback";
        EXPECT_TRUE(m.setFormSegment(playback));
        act(f.view->getContext(), [](app::Lyrane& model) { model.chooseOriginalPattern(1, false); });
        f.view->refreshPass();
    }

    // What the page shows against what the model answers now.
    void expectPageFollows(const std::string& what) {
        app::Lyrane& m = f.model();
        const std::lock_guard<app::ModelLock> lock(m.lock);
        std::array<int, 16> states = m.formStates();
        for (int& s : states) s = s < 0 ? 0 : s;  // the grid draws -1 as 0 once there are sets
        SeqSection& seq = f.view->getSeqSection();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(seq.setsGrid().formStateAt(i), states[i]) << what << ", P" << i + 1;
        const std::vector<app::Lyrane::RollNote> notes = m.rollNotes();
        const std::vector<DrawnNote>& drawn = seq.rollView().drawnNotes();
        ASSERT_EQ(drawn.size(), notes.size()) << what;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const model::Note& a = drawn[i].note;
            const model::Note& b = notes[i].note;
            EXPECT_TRUE(a.s == b.s && a.l == b.l && a.p == b.p && a.v == b.v && a.r == b.r) << what << ", note " << i;
        }
    }

    Shown modelShows() { return shownBy(f); }

    // The edit, then a pass: the page follows it, and it changed what the
    // page shows (else the case proves nothing).
    void expectFollows(const std::string& what, const Edit& edit) {
        expectPageFollows(what + ", before");
        const Shown before = modelShows();
        edit(f);
        f.view->refreshPass();
        EXPECT_FALSE(modelShows() == before) << what << " changed nothing the page shows: the case proves nothing";
        expectPageFollows(what);
    }

    PageFixture f;
};

TEST(PageFollowsEdits, TheSetsGridAndTheRollFollowEveryWriterOfANote) {
    struct Case {
        const char* what;
        Edit prepare;  // may be empty; a pass follows it
        Edit edit;
    };
    // The TWIST IT fold-out and the CAPTURED tools work on CAPTURED P1.
    const Edit openTwist = acting([](app::Lyrane& m) { m.openTwistPanel(); });
    const Edit twist = [openTwist](PageFixture& f) {
        openTwist(f);
        twistUntilTheNotesMove(f);
    };
    const Edit deleteFirst = acting([](app::Lyrane& m) { m.deleteNote(firstNote(m)); });
    std::string savedProject;
    const Case cases[] = {
        {"draw", {}, acting([](app::Lyrane& m) {
             m.rollPress(14.5, 80, nullptr, false);
             m.endNoteDrag();
         })},
        {"delete", {}, deleteFirst},
        {"move", {}, acting([](app::Lyrane& m) {
             m.rollPress(0, 60, firstNote(m), false);
             m.dragNoteMove(1, 3);
             m.endNoteDrag();
         })},
        {"velocity", {}, acting([](app::Lyrane& m) {
             m.beginVelocityEdit();
             m.dragVelocity(0, 0.2);
             m.endVelocityEdit();
         })},
        {"REPEAT", openTwist, acting([](app::Lyrane& m) { m.setNoteRepeats(3); })},
        {"TWIST IT", openTwist, twistUntilTheNotesMove},
        {"undo", twist, acting([](app::Lyrane& m) { m.pressUndo(); })},
        {"clear", {}, acting([](app::Lyrane& m) { m.clearPatternNotes(); })},
        {"paste", {}, acting([](app::Lyrane& m) { m.copyPattern("orig", 2, "orig", 1); })},
        {"cauldron", {}, acting([](app::Lyrane& m) { m.addIngredient(0); })},
        {"EVOLVE", deleteFirst, actingUnlocked([](app::Lyrane& m) {
             m.loopLo = 1;
             m.loopHi = 4;
             m.evolve();
         })},
        {"open a project",
         [&savedProject, deleteFirst](PageFixture& f) {
             savedProject = read(f.view->getContext(), [](const app::Lyrane& m) { return m.projectText(); });
             deleteFirst(f);
         },
         actingUnlocked([&savedProject](app::Lyrane& m) { m.loadProjectText(savedProject); })},
        {"import a MIDI file", {}, actingUnlocked([](app::Lyrane& m) { m.importMidiFile(threeNoteFile()); })},
        {"record from a MIDI keyboard", acting([](app::Lyrane& m) {
             m.startPlayback();
             m.setRecording(true);
         }),
         playFromMidiKeyboard},
    };
    for (const Case& c : cases) {
        Page page;
        if (c.prepare) {
            c.prepare(page.f);
            page.f.view->refreshPass();
        }
        page.expectFollows(c.what, c.edit);
    }
}

// While the transport only plays, the page reads none of the notes again:
// its steps (with the selection kept on the playing pattern) count no edit,
// so the states stay what the last edit left, even when the notes were
// changed past every road (which no part of the program does).
TEST(PageFollowsEdits, TheTransportsStepsWorkNothingOutAgain) {
    Page page;
    app::Lyrane& m = page.f.model();
    act(page.f.view->getContext(), [](app::Lyrane& model) { model.startPlayback(); });
    page.f.view->refreshPass();
    {
        const std::lock_guard<app::ModelLock> lock(m.lock);
        m.slots[0].original[0]->part.notes.front()->p += 1;
        for (int tick = 0; tick < 48; ++tick) m.clockTick(0.02 * tick);
    }
    EXPECT_TRUE(page.f.view->refreshPass()) << "the steps ask for a pass";
    EXPECT_EQ(page.f.view->getSeqSection().setsGrid().formStateAt(0), 0);
    page.f.hooks.notesChanged();
    page.f.view->refreshPass();
    EXPECT_EQ(page.f.view->getSeqSection().setsGrid().formStateAt(0), 1);
}

// A lane value written into the playing pattern reaches FORM's render of it
// as a note does. With SYNC off the lane panel shows the edited pattern, so
// the write lands in a pattern whose lanes nobody shows: the sets grid must
// follow it all the same.
TEST(PageFollowsEdits, TheSetsGridFollowsLaneValuesWrittenWhereTheLanesAreNotShown) {
    // Playing ORIGINAL P1, whose PLAYBACK fills every position, with P2
    // edited (cued for the end of the pass) and a MOD WHEEL lane; `first`
    // runs before the transport starts.
    const auto playOneShowTwo = [](std::function<void(app::Lyrane&)> first) {
        return acting([first](app::Lyrane& m) {
            m.addLane("knobModWheel");
            m.toggleFollowPlayback();
            first(m);
            m.startPlayback();
            m.chooseOriginalPattern(2, true);
        });
    };
    struct Case {
        const char* what;
        Edit prepare;  // a pass follows it
        Edit edit;
    };
    const Case cases[] = {
        {"a held knob written by the clock",
         playOneShowTwo([](app::Lyrane& m) { m.setParamArmed("knobModWheel", true); }), clockToTheNextStep},
        {"a MIDI knob recorded",
         [playOneShowTwo](PageFixture& f) {
             playOneShowTwo([](app::Lyrane& m) { m.setRecording(true); })(f);
             clockToTheNextStep(f);
         },
         turnTheModWheel},
    };
    for (const Case& c : cases) {
        Page page;
        c.prepare(page.f);
        page.f.view->refreshPass();
        {
            const std::lock_guard<app::ModelLock> lock(page.f.model().lock);
            ASSERT_NE(page.f.model().lanePatternNumber(), page.f.model().play->cursor.pattern) << c.what;
        }
        page.expectFollows(c.what, c.edit);
    }
}

}  // namespace
}  // namespace lr8::gui
