#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "json/number_text.h"
#include "json/value.h"
#include "model/kinds.h"
#include "model/player/step_player.h"
#include "model/storage/pattern_json.h"
#include "session/lyrane.h"
#include "session/random.h"
#include "support/clock_ticks.h"
#include "support/full_project.h"
#include "support/generator_session.h"
#include "support/headless_lyrane.h"
#include "support/recording_engine_io.h"

// GENERATE, FORM, EVOLVE and Open do their long work on a copy with the model lock
// released, and leave the session exactly as they did when they held it
// throughout: the hashes below are of the state the earlier, always-locked
// code left on the same full project.
namespace lr8 {
namespace {

struct UnlockedWorkSession {
    UnlockedWorkSession() {
        app = std::make_unique<app::Lyrane>(&io, &queue, &storage, nullptr,
                                            makeRandomFunction(std::make_shared<Random>(0, 0)));
        test::fillFullProject(*app);
        app->setLoopRange(1, 16);
        app->sessionSink = [this](json::Value session) { saved = json::stringifyJson(session, 0); };
    }
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    test::RecordingEngineIo io{&queue};
    std::string saved;
    std::unique_ptr<app::Lyrane> app;
};

// FNV-1a of a text, 64 bits: the state of a full project, made short.
std::uint64_t unlockedWorkHash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char b : text) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::string unlockedWorkPatterns(const model::PatternSet& list) {
    std::string out;
    for (const model::PatternPtr& pattern : list) out += json::stringifyJson(model::patternToJson(*pattern, false), 0);
    return out;
}

// Everything the three actions change that a user can see or save: the
// project, the FORM states and undo, the generator's list, the last saved session.
std::string unlockedWorkState(UnlockedWorkSession& session) {
    app::Lyrane& app = *session.app;
    std::string out = app.projectText();
    for (int state : app.formStates()) out += std::to_string(state) + ",";
    out += app.canUndoSetsChange() ? "undo;" : "no undo;";
    if (app.gen) {
        const app::GenState& gen = *app.gen;
        out += gen.status + ";" + std::to_string(gen.selected) + ";" + std::to_string(gen.playing) + ";" +
               json::numberToString(gen.keyRoot) + (gen.minor ? "m;" : ";");
        for (const app::GenEntry& entry : gen.variations) {
            out += json::numberToString(entry.similarity) + (entry.measured ? "+" : "-");
            for (const std::string& line : entry.variation->lines) out += line + "|";
            for (const model::PatternSet& list : entry.variation->slotPatterns) out += unlockedWorkPatterns(list);
            out += unlockedWorkPatterns(entry.variation->drumPatterns);
        }
    }
    return out + session.saved;
}

model::FormSegment unlockedWorkSegment(bool listen) {
    model::FormSegment segment;
    segment.at = 5;
    model::FormVary vary;
    vary.set.groups = {true, true, true};
    vary.set.amount = 70;
    vary.set.listen = listen;
    vary.seed = 105;
    vary.energy = {0.5, -0.5, 0.9, -0.9};
    vary.groove = {0.4, -0.4, 0.8, -0.8};
    segment.vary = vary;
    return segment;
}

std::string unlockedWorkProjectText() {
    UnlockedWorkSession source;
    source.app->setTempo(97);
    return source.app->projectText();
}

// The actions, each on a fresh full project; what each leaves is hashed.
struct UnlockedWorkAction {
    const char* name;
    std::function<void(app::Lyrane&)> prepare;
    std::function<void(app::Lyrane&)> run;
};

const std::vector<UnlockedWorkAction>& unlockedWorkActions() {
    static const std::vector<UnlockedWorkAction> actions = {
        {"GENERATE",
         [](app::Lyrane& app) {
             test::openGenerator(app);
             test::switchAllParts(app);
         },
         [](app::Lyrane& app) { app.generate(); }},
        {"FORM listening", [](app::Lyrane& app) { app.openTwistPanel(); },
         [](app::Lyrane& app) { app.setFormSegment(unlockedWorkSegment(true)); }},
        {"FORM removed",
         [](app::Lyrane& app) {
             app.openTwistPanel();
             app.setFormSegment(unlockedWorkSegment(false));
         },
         [](app::Lyrane& app) { app.removeFormSegment(5); }},
        {"Open", nullptr, [](app::Lyrane& app) { app.loadProjectText(unlockedWorkProjectText()); }},
        // The second press confirms the first where EVOLVE overwrites work.
        {"EVOLVE",
         [](app::Lyrane& app) {
             app.setEnergyPoint(4, 90);
             app.setGroovePoint(6, 20);
         },
         [](app::Lyrane& app) {
             app.evolve();
             app.evolve();
         }},
    };
    return actions;
}

struct UnlockedWorkCase {
    const char* name;
    std::uint64_t state;
};

constexpr UnlockedWorkCase kUnlockedWorkCases[] = {
    {"GENERATE", 0x92318645642f19bfull},     {"FORM listening", 0x2b7e1917060c2f5full},
    {"FORM removed", 0x8925a58dd466a542ull}, {"Open", 0x89ff23f789e07d51ull},
    {"EVOLVE", 0x64d7e33b4b22e7c6ull},
};

// True when another thread can take the lock right now.
bool unlockedWorkLockIsFree(app::ModelLock& lock) {
    return std::async(std::launch::async,
                      [&lock] {
                          if (!lock.try_lock()) return false;
                          lock.unlock();
                          return true;
                      })
        .get();
}

TEST(LongWorkUnlocked, ReleasesTheLockAndLeavesTheSameState) {
    const std::vector<UnlockedWorkAction>& actions = unlockedWorkActions();
    ASSERT_EQ(actions.size(), std::size(kUnlockedWorkCases));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const UnlockedWorkAction& action = actions[i];
        SCOPED_TRACE(action.name);
        UnlockedWorkSession session;
        app::Lyrane& app = *session.app;
        if (action.prepare) {
            const std::lock_guard<app::ModelLock> held(app.lock);
            action.prepare(app);
        }
        int releases = 0;
        int freeWhileReleased = 0;
        app.whileUnlocked = [&](bool released) {
            if (!released) return;
            ++releases;
            if (unlockedWorkLockIsFree(app.lock)) ++freeWhileReleased;
        };
        action.run(app);  // as the page calls it: without holding the lock
        app.whileUnlocked = nullptr;
        EXPECT_GE(releases, 1);
        EXPECT_EQ(freeWhileReleased, releases);
        EXPECT_TRUE(unlockedWorkLockIsFree(app.lock)) << "the lock is given back";
        const std::lock_guard<app::ModelLock> held(app.lock);
        EXPECT_EQ(unlockedWorkHash(unlockedWorkState(session)), kUnlockedWorkCases[i].state)
            << kUnlockedWorkCases[i].name;
    }
}

// A caller that holds the lock around the call (a script step) keeps it
// held throughout, and the action still does the same.
TEST(LongWorkUnlocked, ACallerHoldingTheLockKeepsItHeld) {
    const std::vector<UnlockedWorkAction>& actions = unlockedWorkActions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const UnlockedWorkAction& action = actions[i];
        SCOPED_TRACE(action.name);
        UnlockedWorkSession session;
        app::Lyrane& app = *session.app;
        const std::lock_guard<app::ModelLock> held(app.lock);
        if (action.prepare) action.prepare(app);
        int freeWhileReleased = 0;
        app.whileUnlocked = [&](bool released) {
            if (released && unlockedWorkLockIsFree(app.lock)) ++freeWhileReleased;
        };
        action.run(app);
        app.whileUnlocked = nullptr;
        EXPECT_EQ(freeWhileReleased, 0);
        EXPECT_EQ(unlockedWorkHash(unlockedWorkState(session)), kUnlockedWorkCases[i].state);
    }
}

// Runs `write` under the lock at the moment the action has released it, as
// the MIDI input or the clock would take it then.
void writeWhileUnlocked(app::Lyrane& app, std::function<void()> write) {
    app.whileUnlocked = [&app, write = std::move(write)](bool released) {
        if (!released) return;
        const std::lock_guard<app::ModelLock> held(app.lock);
        write();
    };
}

// A key step-recorded while GENERATE builds its variations comes after the
// idea GENERATE develops: no variation holds it, as none could had GENERATE
// held the lock throughout. Only the melody is generated, so the bass slot's
// own patterns are what the variations copy.
TEST(LongWorkUnlocked, ANoteRecordedWhileGenerateWorksStaysOutOfTheVariations) {
    test::HeadlessLyrane h;
    app::Lyrane& app = *h.app;
    test::drawTwoBarIdea(app);
    test::openGenerator(app);
    app.setGenPart(model::kRoleMelody, true);
    app.setRecording(true);  // stopped: a key goes in at the selected step of the bass's pattern 1
    constexpr double kRecordedPitch = 90;
    writeWhileUnlocked(app, [&app] { app.recordStepNote(static_cast<int>(kRecordedPitch), false, 1); });
    app.generate();
    app.whileUnlocked = nullptr;

    const std::lock_guard<app::ModelLock> held(app.lock);
    const auto holdsRecorded = [](const model::Pattern& pattern) {
        for (const model::NotePtr& note : pattern.part.notes) {
            if (note->p == kRecordedPitch) return true;
        }
        return false;
    };
    ASSERT_TRUE(holdsRecorded(*app.slots[0].original[0])) << "the key was recorded";
    EXPECT_FALSE(holdsRecorded(*app.idea->parts[0].played[0]));
    ASSERT_EQ(app.gen->variations.size(), 8u);
    for (const app::GenEntry& entry : app.gen->variations) {
        for (const model::PatternPtr& pattern : entry.variation->slotPatterns[0]) EXPECT_FALSE(holdsRecorded(*pattern));
    }
}

// The mod wheel moved while FORM renders writes its armed lane into the
// CAPTURED pattern that plays; FORM then replaces that pattern, and the value
// goes with it into the new one, as if it had come right after FORM.
TEST(LongWorkUnlocked, AnAutomationValueWrittenWhileFormWorksSurvivesForm) {
    test::HeadlessLyrane h;
    app::Lyrane& app = *h.app;
    h.queue.advance(10000);
    app.ensureEngine();
    for (int n = 1; n <= 16; ++n) {
        for (double step : {0.0, 3.0, 6.0, 10.0}) app.addNote(0, n, {step, 2, 48.0 + n + step, 0.8});
    }
    app.openTwistPanel();
    ASSERT_TRUE(app.isCapturedView());
    app.addLane("knobModWheel");
    app.setParamArmed("knobModWheel", true);
    app.startPlayback();
    test::runTicks(app, h.queue, 8);
    const double n = app.play->cursor.pattern;
    const std::optional<std::size_t> step = model::stepIndex(app.play->cursor.step);
    ASSERT_TRUE(step);
    app::SlotSets& sets = *app.slots[0].sets;
    const model::PatternPtr before = sets.captured[static_cast<std::size_t>(n) - 1];

    writeWhileUnlocked(app, [&app] {
        const unsigned char wheelUp[] = {0xB0, 1, 127};
        app.handleMidiMessage(wheelUp, 3);
    });
    model::FormSegment varied = unlockedWorkSegment(false);
    varied.at = 1;
    ASSERT_TRUE(app.setFormSegment(varied));
    app.whileUnlocked = nullptr;

    const std::lock_guard<app::ModelLock> held(app.lock);
    model::Pattern& now = *sets.captured[static_cast<std::size_t>(n) - 1];
    ASSERT_NE(&now, before.get()) << "FORM replaced the pattern that plays";
    const model::AutomationPoints* lane = now.findAutomationLane("knobModWheel");
    ASSERT_NE(lane, nullptr);
    EXPECT_TRUE((*lane)[*step].set);
    EXPECT_EQ((*lane)[*step].value, 1.0);
}

// A note that goes into the slot's ORIGINAL while FORM renders is an input
// of the render: FORM renders again with it, and the FORM states find
// CAPTURED as FORM renders it now.
TEST(LongWorkUnlocked, ANoteAddedToOriginalWhileFormWorksIsInFormsRender) {
    test::HeadlessLyrane h;
    app::Lyrane& app = *h.app;
    for (int n = 1; n <= 16; ++n) app.addNote(0, n, {0, 2, 48.0 + n, 0.8});
    app.openTwistPanel();
    constexpr double kAddedPitch = 90;
    writeWhileUnlocked(app, [&app] { app.addNote(0, 1, {8, 1, kAddedPitch, 0.8}); });
    model::FormSegment playback;
    playback.at = 1;
    playback.kind = "playback";
    ASSERT_TRUE(app.setFormSegment(playback));
    app.whileUnlocked = nullptr;

    const std::lock_guard<app::ModelLock> held(app.lock);
    const model::Pattern& first = *app.slots[0].sets->captured[0];
    const bool rendered = std::any_of(first.part.notes.begin(), first.part.notes.end(),
                                      [](const model::NotePtr& note) { return note->p == kAddedPitch; });
    EXPECT_TRUE(rendered);
    EXPECT_EQ(app.formStates()[0], 0);
}

}  // namespace
}  // namespace lr8
