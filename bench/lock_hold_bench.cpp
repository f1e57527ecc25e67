#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/project/project_json.h"
#include "files/project/project_session_value.h"
#include "files/sound/sound_preset.h"
#include "files/style/style_list.h"
#include "mix/audio_engine.h"
#include "mix/engine_bridge.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/random.h"
#include "support/full_project.h"
#include "support/generator_session.h"
#include "support/recording_engine_io.h"

// How long each action of the page holds the model lock on a full project
// (four slots x three sets x sixteen busy patterns, four lanes). The sequencer's
// clock waits on that lock, so every figure here should stay well under 10 ms.
// Each iteration starts from a fresh project; only the locked call is timed.
// The operations that take the lock themselves are timed as whole calls;
// for those that release it for long work, the longest single hold of a call
// is shown beside ("hold_ms", the median call's; "hold_max_ms").
namespace lr8 {
namespace {

namespace fs = std::filesystem;

struct FullSession {
    FullSession() {
        app = std::make_unique<app::Lyrane>(&io, &queue, &storage, nullptr,
                                            makeRandomFunction(std::make_shared<Random>(0, 0)));
        test::fillFullProject(*app);
        app->setLoopRange(1, 16);
        // As in the program, a saved session goes to the saver thread as a
        // value, which it frees there.
        app->sessionSink = [this](json::Value session) { saved.push_back(std::move(session)); };
    }
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    test::RecordingEngineIo io{&queue};
    std::vector<json::Value> saved;
    std::unique_ptr<app::Lyrane> app;
};

// The holds of one call of an operation that takes the lock itself and
// releases it for long work, from the object's probe: from the call's start
// to the first release, between taking it back and the next release, and
// from the last taking back to the call's end unless it ended released.
class HoldTimer {
public:
    using Clock = std::chrono::steady_clock;
    explicit HoldTimer(app::Lyrane& app) : app_(app), heldSince_(Clock::now()) {
        app_.whileUnlocked = [this](bool released) {
            if (released) {
                note();
                ++releases_;
            } else {
                heldSince_ = Clock::now();
            }
            held_ = !released;
        };
    }
    ~HoldTimer() { app_.whileUnlocked = nullptr; }
    // Ends the call; the longest hold, or nothing when the lock was never released.
    std::optional<double> finish() {
        if (held_) note();
        return releases_ > 0 ? std::optional<double>(longest_) : std::nullopt;
    }

private:
    void note() {
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(Clock::now() - heldSince_).count());
    }
    app::Lyrane& app_;
    Clock::time_point heldSince_;
    double longest_ = 0;
    int releases_ = 0;
    bool held_ = true;
};

// A user preset folder of its own, emptied before each round so that the
// library does not grow from one round to the next.
const std::string& presetFolder() {
    static const std::string folder = (fs::temp_directory_path() / "lr8_lock_hold_bench_presets").string();
    return folder;
}

// How the page calls an action: inside one hold of the model lock, or
// without it, for the operations that take it themselves for their steps on
// the model and read or write files with it released. For those the figure is
// the whole call, more than any one hold.
enum class Call { UnderLock, TakesLockItself };

// Times `action` after `prepare` set the scene, both on a fresh full session.
void measureHold(benchmark::State& state, const std::function<void(app::Lyrane&)>& prepare,
                 const std::function<void(app::Lyrane&)>& action, Call call = Call::UnderLock) {
    {
        // One round first, untimed: the figures are those of a program that
        // has run for a while, its heap grown and its tables made.
        auto warm = std::make_unique<FullSession>();
        if (prepare) prepare(*warm->app);
        const std::lock_guard<app::ModelLock> lock(warm->app->lock);
        action(*warm->app);
    }
    std::vector<double> longestHolds;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<FullSession>();
        if (prepare) prepare(*session->app);
        state.ResumeTiming();
        if (call == Call::UnderLock) {
            const std::lock_guard<app::ModelLock> lock(session->app->lock);
            action(*session->app);
        } else {
            HoldTimer holds(*session->app);
            action(*session->app);
            if (const std::optional<double> longest = holds.finish()) longestHolds.push_back(*longest);
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    if (!longestHolds.empty()) {
        // The median call's longest hold, and the longest of all, which a
        // loaded machine stretches when it takes the CPU away mid-hold.
        std::sort(longestHolds.begin(), longestHolds.end());
        state.counters["hold_ms"] = longestHolds[longestHolds.size() / 2];
        state.counters["hold_max_ms"] = longestHolds.back();
    }
}

void openTwist(app::Lyrane& app) { app.openTwistPanel(); }

void twisted(app::Lyrane& app) {
    app.openTwistPanel();
    app.setTwistAmount(70);
}

void withFiveIngredients(app::Lyrane& app) {
    app.openTwistPanel();
    for (int index : {0, 2, 3, 9, 12}) app.addIngredient(index);
}

void withGenerator(app::Lyrane& app) {
    test::openGenerator(app);
    test::switchAllParts(app);
}

void withPresetFolder(app::Lyrane& app) {
    fs::remove_all(presetFolder());
    app.setUserPresetFolder(presetFolder());
}

std::string fullProjectText() {
    FullSession session;
    return session.app->projectText();
}

std::string fullProjectMidi() {
    FullSession session;
    return session.app->renderMidiExport(nullptr);
}

void BM_HoldTwistItOpens(benchmark::State& state) { measureHold(state, nullptr, openTwist); }
BENCHMARK(BM_HoldTwistItOpens)->Unit(benchmark::kMillisecond);

void BM_HoldTwistAgain(benchmark::State& state) {
    measureHold(state, twisted, [](app::Lyrane& app) { app.twistAgain(); });
}
BENCHMARK(BM_HoldTwistAgain)->Unit(benchmark::kMillisecond);

void BM_HoldSurpriseMe(benchmark::State& state) {
    measureHold(state, openTwist, [](app::Lyrane& app) { app.surpriseMe(); });
}
BENCHMARK(BM_HoldSurpriseMe)->Unit(benchmark::kMillisecond);

void BM_HoldTwistUndo(benchmark::State& state) {
    measureHold(
        state,
        [](app::Lyrane& app) {
            twisted(app);
            app.twistAgain();
        },
        [](app::Lyrane& app) { app.undoTwist(); });
}
BENCHMARK(BM_HoldTwistUndo)->Unit(benchmark::kMillisecond);

void BM_HoldEvolve(benchmark::State& state) {
    // The first press only asks for confirmation on worked patterns; the
    // second one evolves.
    measureHold(state, [](app::Lyrane& app) { app.evolve(); }, [](app::Lyrane& app) { app.evolve(); });
}
BENCHMARK(BM_HoldEvolve)->Unit(benchmark::kMillisecond);

model::FormSegment variedSegment() {
    model::FormSegment segment;
    segment.at = 5;
    model::FormVary vary;
    vary.set.groups = {true, true, true};
    vary.set.amount = 70;
    vary.seed = 105;
    vary.energy = {0.5, -0.5, 0.9, -0.9};
    vary.groove = {0.4, -0.4, 0.8, -0.8};
    segment.vary = vary;
    return segment;
}

void BM_FormSegmentWholeCall(benchmark::State& state) {
    measureHold(state, openTwist, [](app::Lyrane& app) { app.setFormSegment(variedSegment()); },
                Call::TakesLockItself);
}
BENCHMARK(BM_FormSegmentWholeCall)->Unit(benchmark::kMillisecond);

// What the page's refresh pass asks next: the positions' states.
void BM_HoldFormStatesAfterForm(benchmark::State& state) {
    measureHold(
        state,
        [](app::Lyrane& app) {
            openTwist(app);
            app.setFormSegment(variedSegment());
        },
        [](app::Lyrane& app) { benchmark::DoNotOptimize(app.formStates()); });
}
BENCHMARK(BM_HoldFormStatesAfterForm)->Unit(benchmark::kMillisecond);

void BM_GenerateWholeCall(benchmark::State& state) {
    measureHold(state, withGenerator, [](app::Lyrane& app) { app.generate(); }, Call::TakesLockItself);
}
BENCHMARK(BM_GenerateWholeCall)->Unit(benchmark::kMillisecond);

void BM_HoldCauldronStir(benchmark::State& state) {
    measureHold(state, withFiveIngredients, [](app::Lyrane& app) { app.stirCauldron(); });
}
BENCHMARK(BM_HoldCauldronStir)->Unit(benchmark::kMillisecond);

void BM_HoldCauldronAdd(benchmark::State& state) {
    measureHold(state, openTwist, [](app::Lyrane& app) { app.addIngredient(3); });
}
BENCHMARK(BM_HoldCauldronAdd)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWholeCall(benchmark::State& state) {
    const std::string text = fullProjectText();
    measureHold(state, nullptr, [&text](app::Lyrane& app) { app.loadProjectText(text); }, Call::TakesLockItself);
}
BENCHMARK(BM_OpenProjectWholeCall)->Unit(benchmark::kMillisecond);

// Open's holds: the defaults the text is read over, the read document put
// in place, the session saved.
void BM_HoldOpenProjectDefaults(benchmark::State& state) {
    measureHold(state, nullptr, [](app::Lyrane& app) {
        files::ProjectDocument defaults;
        app.defaultProject(defaults);
    });
}
BENCHMARK(BM_HoldOpenProjectDefaults)->Unit(benchmark::kMillisecond);

void BM_HoldOpenProjectApply(benchmark::State& state) {
    const std::string text = fullProjectText();
    files::ProjectDocument document;
    {
        FullSession session;
        files::ProjectDocument defaults;
        session.app->defaultProject(defaults);
        files::readProjectText(text, defaults, document);
    }
    const json::Value session = files::projectToSessionValue(document);
    // Only the extensions and the random block are moved out of the
    // document, which the full project leaves empty.
    measureHold(state, nullptr,
                [&document, &session](app::Lyrane& app) { app.putProjectInPlace(document, session, nullptr); });
}
BENCHMARK(BM_HoldOpenProjectApply)->Unit(benchmark::kMillisecond);

void BM_HoldOpenProjectSave(benchmark::State& state) {
    measureHold(state, nullptr, [](app::Lyrane& app) { app.saveSession(); });
}
BENCHMARK(BM_HoldOpenProjectSave)->Unit(benchmark::kMillisecond);

void BM_HoldApplyStyle(benchmark::State& state) {
    const files::Style style = files::factoryStyles().front();
    measureHold(state, nullptr, [&style](app::Lyrane& app) { app.applyStyle(style); });
}
BENCHMARK(BM_HoldApplyStyle)->Unit(benchmark::kMillisecond);

void BM_ImportMidiWholeCall(benchmark::State& state) {
    const std::string bytes = fullProjectMidi();
    measureHold(state, nullptr, [&bytes](app::Lyrane& app) { app.importMidiFile(bytes); }, Call::TakesLockItself);
}
BENCHMARK(BM_ImportMidiWholeCall)->Unit(benchmark::kMillisecond);

void BM_HoldClearAllSlots(benchmark::State& state) {
    app::ClearScope scope;
    scope.original = scope.captured = scope.build = scope.automation = scope.slotSound = scope.drumPatterns = true;
    scope.allSlots = true;
    measureHold(state, nullptr, [&scope](app::Lyrane& app) { app.clearParts(scope); });
}
BENCHMARK(BM_HoldClearAllSlots)->Unit(benchmark::kMillisecond);

void BM_HoldSwitchSound(benchmark::State& state) {
    measureHold(state, nullptr, [](app::Lyrane& app) { app.loadLibrarySound(5); });
}
BENCHMARK(BM_HoldSwitchSound)->Unit(benchmark::kMillisecond);

// As in the program, the slots play through an engine, so a sound switch
// also sets up the slot's synth. Sounds far apart in the library, each
// iteration the next; the longest hold is shown beside.
void BM_HoldSwitchSoundOnTheEngine(benchmark::State& state) {
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::EngineBridge bridge(std::make_shared<mix::AudioEngine>(48000.0, 120.0));
    app::Lyrane app(&bridge, &queue, &storage, nullptr, makeRandomFunction(std::make_shared<Random>(0, 0)));
    test::fillFullProject(app);
    const int sounds = static_cast<int>(files::SoundLibrary::instance().all().size());
    constexpr int kStride = 37;
    int index = 0;
    double longestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            const std::lock_guard<app::ModelLock> lock(app.lock);
            app.loadLibrarySound(index);
        }
        longestMs = std::max(longestMs,
                             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        index = (index + kStride) % sounds;
    }
    state.counters["hold_max_ms"] = longestMs;
}
BENCHMARK(BM_HoldSwitchSoundOnTheEngine)->Unit(benchmark::kMillisecond);

void BM_KeepSoundWholeCall(benchmark::State& state) {
    measureHold(state, withPresetFolder, [](app::Lyrane& app) { app.keepSoundAsPreset(); }, Call::TakesLockItself);
}
BENCHMARK(BM_KeepSoundWholeCall)->Unit(benchmark::kMillisecond);

void BM_ImportPresetWholeCall(benchmark::State& state) {
    std::string text;
    {
        FullSession session;
        text = files::soundPresetText(session.app->slots[1].sound);
    }
    measureHold(state, withPresetFolder, [&text](app::Lyrane& app) { app.importPreset(text); },
                Call::TakesLockItself);
}
BENCHMARK(BM_ImportPresetWholeCall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8
