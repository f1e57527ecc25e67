#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/support/page_fixture.h"
#include "support/clock_ticks.h"
#include "support/recording_engine_io.h"

// A key held down while REC is on, across a clear of the held keys (MIDI all
// notes off or all sound off, PANIC, a switch to another slot and back), let
// go after it, then two more keys: what recording makes of the key-up, and
// what the engine hears. MIDI keys reach the model as the MIDI input passes
// them; computer keys and on-screen keys go through the page.

namespace lr8::gui {
namespace {

using Lines = std::vector<std::string>;

enum class HeldKeysClear { AllNotesOff, AllSoundOff, Panic, SlotSwitch };
enum class RecordingMode { Step, LiveReplace, LiveOverdub };
enum class KeySource { Midi, ComputerKey, OnScreenKey };

constexpr int kTicksHeld = 6;        // a step at division 6
constexpr double kStepHeldMs = 200;  // longer than the short sound a step-recorded key makes

// The page on a live engine that logs what it hears, keeping time by the
// page's timer queue, at 10 s.
struct RecordingPage {
    RecordingPage() {
        io.clock = &f.host->timers;
        f.host->timers.advance(10000);
        const std::lock_guard<app::ModelLock> lock(model().lock);
        model().io = &io;
        model().ensureEngine();
        f.view->setKeyboardOctave(3);  // Z X C play 60 62 64
    }
    app::Lyrane& model() { return f.model(); }

    void midi(std::vector<unsigned char> bytes) {
        const std::lock_guard<app::ModelLock> lock(model().lock);
        model().handleMidiMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
    void keyDown(KeySource source, int note) {
        switch (source) {
            case KeySource::Midi: midi({0x90, static_cast<unsigned char>(note), 100}); break;
            case KeySource::ComputerKey: f.press(computerKey(note)); break;
            case KeySource::OnScreenKey: mouseOnKey(note, true); break;
        }
    }
    void keyUp(KeySource source, int note) {
        switch (source) {
            case KeySource::Midi: midi({0x80, static_cast<unsigned char>(note), 0}); break;
            case KeySource::ComputerKey: f.release(computerKey(note)); break;
            case KeySource::OnScreenKey: mouseOnKey(note, false); break;
        }
    }
    static juce::juce_wchar computerKey(int note) { return note == 60 ? 'z' : note == 62 ? 'x' : 'c'; }
    // The on-screen keyboard tells the page of a key the mouse presses or
    // lets go through its key state, as here.
    void mouseOnKey(int note, bool down) {
        if (down) {
            f.view->getKeyboardState().noteOn(1, note, 1.0f);
        } else {
            f.view->getKeyboardState().noteOff(1, note, 0.0f);
        }
    }

    void clear(HeldKeysClear how) {
        switch (how) {
            case HeldKeysClear::AllNotesOff: midi({0xB0, 123, 0}); break;
            case HeldKeysClear::AllSoundOff: midi({0xB0, 120, 0}); break;
            case HeldKeysClear::Panic: f.view->getTopSection().panic.onClick(); break;
            case HeldKeysClear::SlotSwitch:
                f.view->getTopSection().slotPills[1].onSelect();
                f.view->getTopSection().slotPills[0].onSelect();
                break;
        }
        f.view->refreshPass();
    }
    // REC on in the mode, the transport running for a live take.
    void startRecording(RecordingMode mode) {
        {
            const std::lock_guard<app::ModelLock> lock(model().lock);
            model().recMode = mode == RecordingMode::LiveReplace ? "replace" : "overdub";
            if (mode != RecordingMode::Step) model().startPlayback();
            model().setRecording(true);
        }
        if (mode != RecordingMode::Step) test::runTicks(model(), f.host->timers, 1);
    }
    // A key held as long as the mode needs to hear it: a step of the running
    // transport, or past the short sound of a step-recorded key.
    void hold(RecordingMode mode) {
        if (mode == RecordingMode::Step) {
            f.host->timers.advance(kStepHeldMs);
        } else {
            test::runTicks(model(), f.host->timers, kTicksHeld);
        }
    }

    // Slot 1's note events, played at once ("on 62", "off 62") or timed as
    // the sequencer sends them.
    Lines noteEvents(bool timed) const {
        Lines found;
        for (const std::string& line : io.calls("sendEvent 0 ")) {
            std::istringstream fields(line.substr(std::string("sendEvent 0 ").size()));
            int type = 0, key = 0;
            double value = 0, time = 0;
            fields >> type >> key >> value >> time;
            if ((time != 0) != timed || type > 1) continue;
            found.push_back((type == 0 ? "on " : "off ") + std::to_string(key));
        }
        return found;
    }

    test::RecordingEngineIo io;  // outlives the page, which holds it
    PageFixture f;
};

std::string describe(HeldKeysClear c) {
    switch (c) {
        case HeldKeysClear::AllNotesOff: return "CC 123";
        case HeldKeysClear::AllSoundOff: return "CC 120";
        case HeldKeysClear::Panic: return "PANIC";
        case HeldKeysClear::SlotSwitch: return "slot switch";
    }
    return "";
}
std::string describe(RecordingMode m) {
    switch (m) {
        case RecordingMode::Step: return "step";
        case RecordingMode::LiveReplace: return "live replace";
        case RecordingMode::LiveOverdub: return "live overdub";
    }
    return "";
}
std::string describe(KeySource s) {
    switch (s) {
        case KeySource::Midi: return "MIDI";
        case KeySource::ComputerKey: return "computer key";
        case KeySource::OnScreenKey: return "on-screen key";
    }
    return "";
}

// Whatever cleared the held keys, the key let go after the clear sends the
// engine nothing for the note the clear ended, and recording still takes its
// key-up: the step chord lets go and the step moves on (2, 3, 4), or the live
// take ends with the length held, loses its rec mark and plays on the next
// pass. The keys played after it record and sound as ever.
TEST(KeysAcrossClears, AKeyLetGoAfterAClearEndsItsRecordingAndSendsNothing) {
    for (const HeldKeysClear clear :
         {HeldKeysClear::AllNotesOff, HeldKeysClear::AllSoundOff, HeldKeysClear::Panic, HeldKeysClear::SlotSwitch}) {
        for (const RecordingMode mode : {RecordingMode::Step, RecordingMode::LiveReplace, RecordingMode::LiveOverdub}) {
            for (const KeySource source : {KeySource::Midi, KeySource::ComputerKey, KeySource::OnScreenKey}) {
                SCOPED_TRACE(describe(clear) + ", " + describe(mode) + ", " + describe(source));
                RecordingPage p;
                app::Lyrane& model = p.model();
                p.startRecording(mode);

                p.keyDown(source, 60);
                p.hold(mode);
                p.clear(clear);
                p.io.log.clear();
                p.hold(mode);
                p.keyUp(source, 60);
                EXPECT_EQ(p.noteEvents(false), Lines{}) << "the key-up of the cleared note reached the engine";
                for (const int note : {62, 64}) {
                    p.keyDown(source, note);
                    p.hold(mode);
                    p.keyUp(source, note);
                }
                EXPECT_EQ(p.noteEvents(false), (Lines{"on 62", "off 62", "on 64", "off 64"}));

                const model::Pattern& pattern = *model.slots[0].original[0];
                std::vector<double> starts, pitches;
                for (const model::NotePtr& note : pattern.part.notes) {
                    starts.push_back(note->s);
                    pitches.push_back(note->p);
                    EXPECT_FALSE(note->rec) << "pitch " << note->p << " keeps its rec mark";
                }
                EXPECT_EQ(pitches, (std::vector<double>{60, 62, 64}));
                EXPECT_TRUE(model.stepChord.empty());
                EXPECT_TRUE(model.liveTakes.empty());
                if (mode == RecordingMode::Step) {
                    EXPECT_EQ(starts, (std::vector<double>{0, 1, 2}));
                    EXPECT_EQ(model.selectedStep, 4);
                    continue;
                }
                // Held from tick-in-step 1 of step 1 for two steps, which all notes
                // off ends after one; the next keys a step each.
                EXPECT_EQ(starts, (std::vector<double>{0, 2, 3}));
                EXPECT_EQ(pattern.part.notes[0]->l, clear == HeldKeysClear::AllNotesOff ? 1 : 2);
                p.io.log.clear();
                test::runTicks(model, p.f.host->timers, 16 * kTicksHeld);  // to step 5 of the next pass
                // The sequencer plays the three as recorded.
                EXPECT_EQ(p.noteEvents(true), (Lines{"on 60", "off 60", "on 62", "off 62", "on 64", "off 64"}));
            }
        }
    }
}

// Pitch 60 held by `first`, then (after PANIC when `cleared`) by `second`
// too; `first` goes up, then `second`.
void checkSecondKeyKeepsTheRecording(RecordingMode mode, KeySource first, KeySource second, bool cleared) {
    RecordingPage p;
    app::Lyrane& model = p.model();
    p.startRecording(mode);
    p.keyDown(first, 60);
    p.hold(mode);
    if (cleared) p.clear(HeldKeysClear::Panic);
    p.keyDown(second, 60);
    p.hold(mode);
    const int step = model.selectedStep;
    p.io.log.clear();
    p.keyUp(first, 60);
    EXPECT_EQ(p.noteEvents(false), Lines{}) << "the first key-up ended the note the second key holds";
    EXPECT_EQ(model.selectedStep, step);
    if (mode == RecordingMode::Step) {
        EXPECT_EQ(model.stepChord.size(), 1u) << "the chord let go of the pitch still held";
    } else {
        EXPECT_EQ(model.liveTakes.count(60), 1u) << "the take of the pitch still held ended";
    }

    p.keyUp(second, 60);
    EXPECT_TRUE(model.stepChord.empty());
    EXPECT_TRUE(model.liveTakes.empty());
    const model::SharedNotes& notes = model.slots[0].original[0]->part.notes;
    for (const model::NotePtr& note : notes) EXPECT_FALSE(note->rec) << "pitch " << note->p << " keeps its rec mark";
    if (mode == RecordingMode::Step) {
        EXPECT_EQ(model.selectedStep, step + 1);
    } else {
        EXPECT_EQ(notes.size(), 2u) << "a note for each key's take";
    }
}

// A key pressed since the clear (or, with no clear, a second input) holds
// the same pitch when the first key goes up: that key-up sends the engine
// nothing and leaves the recording to the key that holds the pitch, whose
// take stays open and whose step chord holds; the first key's take ended
// when the second began, so its note plays too. The second key's own key-up
// then ends its take, or lets the chord go and moves the step on.
TEST(KeysAcrossClears, AKeyPressedSinceTheClearKeepsTheRecordingUntilItGoesUp) {
    const std::pair<KeySource, KeySource> keys[] = {{KeySource::Midi, KeySource::ComputerKey},
                                                    {KeySource::ComputerKey, KeySource::Midi},
                                                    {KeySource::OnScreenKey, KeySource::Midi}};
    for (const bool cleared : {true, false}) {
        for (const RecordingMode mode : {RecordingMode::Step, RecordingMode::LiveOverdub}) {
            for (const auto& [first, second] : keys) {
                SCOPED_TRACE(describe(mode) + ": " + describe(first) + (cleared ? " held across PANIC, " : " held, ") +
                             describe(second) + " pressed since");
                checkSecondKeyKeepsTheRecording(mode, first, second, cleared);
            }
        }
    }
}

}  // namespace
}  // namespace lr8::gui
