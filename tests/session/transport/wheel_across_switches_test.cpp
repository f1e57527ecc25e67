#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "files/project/project_document.h"
#include "files/sound/sound.h"
#include "support/headless_lyrane.h"
#include "synths/bobby/bobby.h"
#include "synths/brown/brown.h"
#include "synths/millie/millie.h"
#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

// The pitch wheel is the player's: whichever engine plays next, after a sound
// of another engine is picked or another slot is made active, meets the wheel
// where it stands from its first note.

namespace lr8::app {
namespace {

constexpr double kWheelRate = 48000.0;
constexpr int kBass = 0;
constexpr int kChords = 1;

// The recording engine of the session tests with an instrument host per slot
// (the factory's engines) that the audio thread renders in step with the clock.
struct WheelIo : test::RecordingEngineIo {
    explicit WheelIo(const TimerQueue* clock) : test::RecordingEngineIo(clock) {
        for (auto& host : hosts) host = std::make_unique<synths::SlotSynth>(kWheelRate);
    }
    void sendEvent(int slot, const SlotEvent& e) override {
        test::RecordingEngineIo::sendEvent(slot, e);
        if (slot >= 0 && slot < 4) hosts[static_cast<std::size_t>(slot)]->queueEvent(e);
    }
    synths::SlotSynth* slotSynth(int slot) override {
        return slot >= 0 && slot < 4 ? hosts[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    void renderQuantum() {
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        for (auto& host : hosts) host->render(outputs, 2, hostTime);
        hostTime += wa::kQuantumFrames / kWheelRate;
    }

    std::array<std::unique_ptr<synths::SlotSynth>, 4> hosts;
    double hostTime = 0;
};

// The bend an engine holds, -1..1 (bobby, brown) or in semitones (millie): 0
// when centred, above 0 with the wheel up.
double heldBend(const synths::SynthEngine& engine) {
    if (const auto* bobby = dynamic_cast<const synths::Bobby*>(&engine)) return bobby->core()->bendPosition();
    if (const auto* brown = dynamic_cast<const synths::Brown*>(&engine)) return brown->core()->bendTarget();
    const auto& millie = dynamic_cast<const synths::Millie&>(engine);
    return millie.voice(0)->bendSemitones();
}

struct WheelSession : test::HeadlessLyrane {
    WheelSession() : hosted(&queue) {
        queue.advance(1000);
        hosted.hostTime = hosted.currentTime();
        app->io = &hosted;
        app->ensureEngine();
    }
    void pick(int slot, const std::string& engine, const synths::ParamValues& params = {}) {
        files::Sound sound;
        sound.engine = engine;
        sound.params = params;
        app->loadSoundIntoSlot(slot, sound, false);
        settle();
    }
    void wheel(double position) {
        app->setParam("knobPitchBend", position);
        settle();
    }
    void makeActive(int slot) {
        app->setActiveSlot(slot);
        settle();
    }
    // A key pressed now on the active slot; the bend its engine holds as the
    // note starts.
    double bendAtFirstNote() {
        app->noteOn(60, 100);
        hosted.renderQuantum();
        return bendOf(app->activeSlot);
    }
    // The bend held by the engine the slot plays.
    double bendOf(int slot) {
        synths::SlotSynth& host = *hosted.hosts[static_cast<std::size_t>(slot)];
        const std::string id = app->slots[slot].sound.engine;
        for (auto& engine : host.engines()) {
            if (engine->id() == id) return heldBend(*engine);
        }
        ADD_FAILURE() << "no engine " << id;
        return 0;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) hosted.renderQuantum();
    }

    WheelIo hosted;
};

TEST(WheelAcrossSwitches, TheEngineTakingOverPlaysAtTheWheelsPositionFromItsFirstNote) {
    enum class Switch { PickedAgainAfterCentring, PickedWithTheWheelUp, SlotMadeActive, SlotActiveAgainAfterCentring };
    struct Case {
        const char* what;
        Switch how;
        bool wheelUp;  // where the wheel stands when the note plays
    };
    const Case cases[] = {
        {"engine picked again after centring", Switch::PickedAgainAfterCentring, false},
        {"engine picked with the wheel up", Switch::PickedWithTheWheelUp, true},
        {"slot made active with the wheel up", Switch::SlotMadeActive, true},
        {"slot made active again after centring", Switch::SlotActiveAgainAfterCentring, false},
    };
    for (const std::string engine : {"bobby", "brown", "millie"}) {
        const std::string other = engine == "bobby" ? "brown" : "bobby";
        for (const Case& c : cases) {
            SCOPED_TRACE(engine + ": " + c.what);
            WheelSession s;
            s.pick(kBass, engine);
            s.pick(kChords, engine);
            switch (c.how) {
                case Switch::PickedAgainAfterCentring:
                    s.wheel(1);  // the engine bends up
                    s.pick(kBass, other);
                    s.wheel(0);  // centred while another engine plays
                    s.pick(kBass, engine);
                    break;
                case Switch::PickedWithTheWheelUp:
                    s.pick(kBass, other);
                    s.wheel(1);
                    s.pick(kBass, engine);
                    break;
                case Switch::SlotMadeActive:
                    s.wheel(1);
                    s.makeActive(kChords);
                    break;
                case Switch::SlotActiveAgainAfterCentring:
                    s.wheel(1);  // BASS bends up
                    s.makeActive(kChords);
                    s.wheel(0);
                    s.makeActive(kBass);
                    break;
            }
            const double bend = s.bendAtFirstNote();
            if (c.wheelUp) {
                EXPECT_GT(bend, 0.0);
            } else {
                EXPECT_EQ(bend, 0.0);
            }
        }
    }
}

// Wheel up on a slot, another slot made active, the wheel let go: the wheel
// now reaches only the new slot, so the one left must not keep the bend for
// its sequencer part to play.
TEST(WheelAcrossSwitches, TheSlotLeftHoldsNoBendOnceTheWheelIsLetGo) {
    for (const std::string engine : {"bobby", "brown", "millie"}) {
        for (int left = 0; left < 4; ++left) {
            for (const double wheel : {1.0, -0.5}) {
                SCOPED_TRACE(engine + ", slot " + std::to_string(left + 1) + " left, wheel at " +
                             std::to_string(wheel));
                WheelSession s;
                const int next = (left + 1) % 4;
                s.pick(left, engine);
                s.makeActive(left);
                s.wheel(wheel);
                ASSERT_NE(s.bendOf(left), 0.0);
                s.makeActive(next);
                EXPECT_NE(s.bendOf(next), 0.0) << "the slot made active meets the wheel where it stands";
                s.wheel(0);
                EXPECT_EQ(s.bendOf(left), 0.0);
                EXPECT_EQ(s.bendOf(next), 0.0);
            }
        }
    }
}

// Millie keeps its bend in semitones: a range that arrives after the wheel
// (the sound's own, delivered with the switch or a new sound on the same
// engine) must bend by that range at once, not once the wheel moves again.
TEST(WheelAcrossSwitches, MilliePickedWithTheWheelUpBendsByItsOwnSoundsRange) {
    struct Case {
        const char* before;
        synths::ParamValues beforeParams;
        double wheel;
        double semitones;  // millie's "bend_range" 0.25 is 12 semitones each way
    };
    const Case cases[] = {
        {"bobby", {}, 1.0, 12.0},
        {"brown", {}, 1.0, 12.0},
        {"millie", {}, 1.0, 12.0},  // from its factory range of 5 semitones
        {"millie", {{"bend_range", 0.5}}, 1.0, 12.0},
        {"bobby", {}, -1.0, -8191.0 / 8192.0 * 12.0},  // the wheel's lowest is 1 of 16383
        {"brown", {}, 0.5, 4096.0 / 8191.0 * 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " before, wheel at " + std::to_string(c.wheel));
        WheelSession s;
        s.pick(kBass, c.before, c.beforeParams);
        s.wheel(c.wheel);
        s.pick(kBass, "millie", {{"bend_range", 0.25}});
        EXPECT_NEAR(s.bendAtFirstNote(), c.semitones, 1e-9);
    }
}

// The wheel may stand anywhere when the project changes (a controller's wheel
// held): New and a project's open leave every slot centred, the one the
// wheel reached included, whichever slot the project makes active.
TEST(WheelAcrossSwitches, NewAndAProjectsOpenLeaveNoSlotBent) {
    enum class Change { New, OpenWithLeadActive, OpenWithBassActive };
    const std::pair<Change, const char*> changes[] = {
        {Change::New, "New"},
        {Change::OpenWithLeadActive, "open, LEAD active"},
        {Change::OpenWithBassActive, "open, BASS active"},
    };
    for (const std::string engine : {"bobby", "brown", "millie"}) {
        for (const auto& [change, what] : changes) {
            SCOPED_TRACE(engine + ": " + what);
            WheelSession s;
            for (int slot = 0; slot < 4; ++slot) s.pick(slot, engine);
            s.makeActive(kChords);
            s.wheel(1);
            if (change == Change::New) {
                s.app->newSession();
            } else {
                // The project as it stands: every slot plays the engine that was bent.
                files::ProjectDocument document;
                s.app->captureProject(document);
                document.editor.activeSlot = change == Change::OpenWithLeadActive ? test::kLead : kBass;
                s.app->applyProject(document);
            }
            s.settle();
            for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(s.bendOf(slot), 0.0) << "slot " << slot + 1;
            EXPECT_EQ(s.app->findParam("knobPitchBend")->value, 0.0);
        }
    }
}

}  // namespace
}  // namespace lr8::app
